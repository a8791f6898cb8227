#pragma once

#include <string>

#include "Popups/PopupLayer.h"

class Packet;

namespace engine {
class Ref;
}  // namespace engine
namespace engine::ui {
class Text;
class TextField;
class Widget;
}  // namespace engine::ui

// The referral popup ("referralPopup.csb"): the share view shows the player's own code and
// reward with share buttons; the redeem view sends a friend's code ("us"/"RC") and, when the
// server accepts it ("RCS" without error), closes, marks the install referral claimed and
// offers the reward in a message box whose "Collect" queues it for the top bar.
//
// Opened only by PopupController::openReferralPopup, which the running game never calls. The
// share texts are filled once, when built. The connection owns a received answer: the popup
// only reads it. UI thread only.
class ReferralPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(ReferralPopup)

    // The view to open: SHARE, or any other value the redeem view.
    using Mode = int;
    static constexpr Mode SHARE = 0;
    static constexpr Mode REDEEM = 1;

    // The redeem view's slide above the keyboard.
    static constexpr int kMoveTag = 10;
    // How far the claimed notice sits below its place in the scene.
    static constexpr float kClaimedDrop = 20.f;

    ReferralPopup() = default;
    ~ReferralPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override { slideOut(); }

    void initialize(Mode mode);
    // The user's code, and the reward in place of "XXXX" of the share message.
    void setRefCodeAndMessage();
    // true: the redeem view; false: the share view.
    void toggleDisplay(bool redeem);
    // A text shows as the error in place of the main message; empty shows the main message.
    void toggleError(const std::string& text);
    void togglePopupPosition(bool up);
    void onTextFieldEvent(engine::Ref* sender, int eventType);
    // The redeem button usable again, its spinner stopped and hidden.
    void redeemBtnEnable();
    // The redeem button waiting, its spinner turning.
    void redeemBtnSpinner();
    void requestRedeem(const std::string& code);
    void shareReferralOnWhatsapp();
    // A redeem answer ("RCS"); any other packet only makes the redeem button usable again.
    void onRedeemResponse(Packet* packet);

    Mode getMode() const { return mode; }

private:
    engine::ui::Widget* redeemButton() const;
    void closeKeyboard();

    Mode mode = SHARE;
    engine::Node* shareView = nullptr;
    engine::Node* redeemView = nullptr;
    engine::ui::Text* mainMessage = nullptr;
    engine::ui::Text* errorMessage = nullptr;
    engine::ui::TextField* codeField = nullptr;
    // The main message's y in the scene, taken once, for the claimed notice.
    float mainMessageY = 0.f;
    bool mainMessageYTaken = false;
};
