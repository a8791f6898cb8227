#pragma once

#include <cstdint>
#include <string>

#include "Popups/PopupLayer.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/base/Value.h"

class ActiveGame;
class HudLayer;
class Reward;


// The end of a two-player match with a rematch exchange ("multigameResult.csb" and its
// "entry", "buttons" and "altbuttons" animations): fireworks and the reward for a win, then one
// of two button sets, and the two players' rematch wishes in speech bubbles. It brings its own
// dim (black 190, swallowing, not closing on a tap) and shows and hides itself outside the
// popup stack. No screen creates it or supplies its result, reward, top bar, fireworks parent
// or blinking node; they are protected members. UI thread only.
class MultiModeGameResult : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(MultiModeGameResult)

    // The result kind of a won match; the others matter only where told.
    using Result = int;
    static constexpr Result WON = 1;

    // Button-set states.
    static constexpr int BUTTONS_NONE = 0;
    static constexpr int BUTTONS_USUAL = 1;
    static constexpr int BUTTONS_ALT = 2;

    static constexpr const char* kRematchBtn = "rematchBtn";
    static constexpr const char* kHomeBtn = "homeBtn";
    static constexpr const char* kPlayAgainBtn = "playAgainBtn";
    static constexpr const char* kHomeAltBtn = "homeBtnAlt";
    static constexpr const char* kEntryAnimation = "entry";
    static constexpr const char* kButtonsAnimation = "buttons";
    static constexpr const char* kAltButtonsAnimation = "altbuttons";
    static constexpr int kFireworkParticles = 100;

    MultiModeGameResult();
    ~MultiModeGameResult() override;

    bool init() override { return engine::Layer::init(); }
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    // Visible, then the entry animation.
    void show() override;
    // Invisible at once.
    void hide() override { setVisible(false); }

    void initialize(ActiveGame* /*game*/) {}
    void setFirstGame(bool first) { firstGame = first; }
    void initListeners();
    // Drops every listener of this screen, the opponent's wishes included.
    void removeListeners();
    void onEntryAnimDone();
    void onShowButtonsDone();
    void onShowAltButtonDone();
    // The opponent's bubble or the player's; an empty text hides it.
    void setComment(const std::string& text, bool opponent);
    // A text payload shows in the opponent's bubble; anything else is ignored.
    void oppAskedRematch(engine::Value wish);
    // The player's wish; the answer comes as the custom event "rematch_ack" or "rematch".
    void requestRematch();
    void toggleButton(const std::string& name, bool enabled);
    static void setAmountInBtn(engine::Node* node, std::int64_t amount);
    static void setCountInText(engine::Node* node, int count);
    static void setReward(engine::Node* node, int coins, int xp);
    // The crowns of a result on a word island (1 to 3).
    static int getXPReward(Result result, int island);

    int getButtonState() const { return buttonState; }

protected:
    Result resultKind = 0;
    // Handed to the top bar once; the screen forgets it then.
    engine::RefPtr<Reward> reward;
    engine::RefPtr<HudLayer> hudLayer;
    engine::Node* fireworksParent = nullptr;
    engine::Node* blinkingNode = nullptr;

private:
    engine::Node* rootNode() { return getChildByName("rootNode"); }

    engine::RefPtr<engine::ActionTimeline> timeline;
    bool firstGame = false;
    int buttonState = BUTTONS_NONE;
};
