#pragma once

#include <string>

#include "Popups/PopupLayer.h"

class Packet;

namespace engine {
class Ref;
namespace ui {
class Text;
class TextField;
}  // namespace ui
}  // namespace engine

// A word-game match with a friend: create one by choosing an island, or join one by typing the
// friend's code, looked up on the game server ("RF") every 2 s until an answer comes. Stubborn:
// the back key never closes it; the openers decide whether a tap on the dim does. UI thread only.
class FriendMatchPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(FriendMatchPopup)

    FriendMatchPopup() { stubborn = true; }
    ~FriendMatchPopup() override;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;
    // Off the screen, with nothing pending: an answer lost with the connection must not leave the
    // final join dead for the rest of the process.
    void hideComplete();

    // Back to the first view.
    void initialize();
    void setToDefault();
    // The code-entry view with an empty code.
    void openEnterCode();
    // The checking view showing title (when not empty); with send set, looks code up.
    void openCheckingFriendConnection(const std::string& title, bool send, const std::string& code);
    // Sends "RF" with the code now and again every 2 s while the request is pending.
    void requestRoomFind(const std::string& code);
    // Takes over the caller's reference to the packet and releases it; null only ends the wait.
    void onRoomFindResult(Packet* packet);
    void onTextFieldEvent(engine::Ref* sender, int type);
    // Up above the keyboard by 1.5 back heights, or back to (0, 0), under the move tag.
    void togglePopupPosition(bool up);
    void toggleBuyButton(bool show);
    void setMessageToChoiceLvl4(const std::string& message);

    bool isPending() const { return pending; }

    static constexpr int kMoveTag = 10;
    static constexpr float kResendSeconds = 2.f;
    static constexpr const char* kCoinsNotice =
        "You don't have enough coins to join the match. Buy coins and type nvite code again.";

private:
    void resetFinalJoinButton();

    engine::Node* choiceLvl1 = nullptr;
    engine::Node* choiceLvl2 = nullptr;
    engine::Node* choiceLvl3 = nullptr;
    engine::Node* choiceLvl4 = nullptr;
    engine::ui::TextField* codeField = nullptr;
    engine::ui::Text* errorText = nullptr;
    engine::ui::Text* connectionText = nullptr;
    float backHeight = 0.f;
    bool pending = false;
};
