#pragma once

#include "Views/Page.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/ui/Widget.h"

namespace engine {
class Event;
}  // namespace engine

class User;

// The home screen ("lobbyScene.csb"): the match buttons (classic 2 and 4 players, fast Ludo,
// private tables, Snakes-and-Ladders, pass-and-play), the tab strip, the social-login button,
// the ticker, and the top bar it takes over from HudController on every entry.
//
// Built once per LobbyController (initChildren); its bus and key listeners and its per-frame
// update live only between entering and leaving, so a page entered again never holds two
// copies. Buttons with tag 1 (tab buttons) and 2 (the two classic match buttons) have their own
// press animation; the others use the shared press handling. UI thread only.
class LobbyPage : public Page {
public:
    ENGINE_CREATE_FUNC(LobbyPage)

    static constexpr int kTabTag = 1;
    static constexpr int kMatchButtonTag = 2;

    LobbyPage() = default;
    ~LobbyPage() override;

    void onEnter() override;
    void onExit() override;
    void update(float delta) override;
    bool init() override;
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event);
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void reload() override {}

    void initListeners();
    void buttonTouchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void setViewDefault() {}

    // --- the chest, the ticker, friend rewards, invites, the social login and the ban notice
    // The view that fits the countdown: "view1" ready (with the "collect" loop), "view2" counting.
    void checkBonusView(engine::Value value);
    void setHourlyBonusText();
    // "Get FREE <bonus> coins every <period>" on the ticker while the chest counts down.
    void showChestWarningMessage();
    // The value's text rises and fades on the ticker; an empty text does nothing.
    void showBroadcastMessage(engine::Value value);
    // The next friend-reward notice; its "THANKS" asks for the following one 0.5 s later.
    void checkSpecialRewardDispense(float seconds);
    // Opens the private table of a stored invite code once, then forgets the code.
    void checkInviteRoomId(engine::Value value);
    // Keeps the social identity and restarts softly after the current delivery; a payload that
    // is not a map counts as a failure.
    void onFacebookLoginSuccess(engine::Value value);
    void onFacebookLoginFailed(engine::Value value);
    // Stubborn: only its own buttons act, and "Support" leaves it open.
    void showBanNotice();

    engine::ActionTimeline* getTimeline() const { return timeline.get(); }

    // --- operations of the friend and room panels, which the lobby's scene file does not hold:
    // each acts on a node set from outside and does nothing while that node is unset.
    // Shows or hides the friend node.
    void toggleFriendNode(bool show);
    // Hides the focus button; shows the social-login button while the social login is not
    // connected.
    void showOneOfTheFocusBtn();
    // "panel1" to "panel3" of the panel container: their "island<i>" and "entryfee" grow to 0.9
    // in 0.15 s, or drop to scale 0.
    void animatePanel(bool show);
    // "button1" to "button4" of the room-button container: the fee as tag, "Entry: <fee>" and
    // "Win: <prize>" (twice the fee for 2 players, three times otherwise).
    void setRoomButton(int players);
    void setFriendNode(engine::Node* node) { friendNode = node; }
    void setFocusButton(engine::Node* node) { focusButton = node; }
    void setPanelContainer(engine::Node* node) { panelContainer = node; }
    void setRoomButtonContainer(engine::Node* node) { roomButtonContainer = node; }

private:
    // The offline guard: true (and the "disconnected" variant counted) when there is no
    // connection, in which case the action stops.
    bool refusedOffline(const std::string& d1, const std::string& d2);
    void claimChest();
    void playClassic(engine::ui::Widget* button, int players, const char* counter, const char* detail);

    User* currentUser = nullptr;
    engine::RefPtr<engine::ActionTimeline> timeline;
    engine::Node* chestWarning = nullptr;
    engine::Node* chestReady = nullptr;
    engine::Node* chestCountdown = nullptr;
    engine::Node* countdownText = nullptr;
    engine::Node* otherGames = nullptr;
    engine::ui::Widget* fbLoginBtn = nullptr;
    engine::RefPtr<engine::Node> friendNode;
    engine::RefPtr<engine::Node> focusButton;
    engine::RefPtr<engine::Node> panelContainer;
    engine::RefPtr<engine::Node> roomButtonContainer;
};
