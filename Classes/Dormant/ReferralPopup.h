#pragma once

#include "Network/Packet.h"
#include "Popups/PopupLayer.h"
#include "engine/base/Ref.h"

// Shares the player's referral code or redeems a friend's; nothing in the running game opens it.
// Still a minimal stand-in: it keeps the view and the answer it is handed; no code, share or redeem.
class ReferralPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(ReferralPopup)

    ReferralPopup() = default;
    ~ReferralPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // Without its scene file the popup is empty.
    void initChildren() override { loadSceneRoot("referralPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }

    // The view to open: SHARE, or any other value the redeem view.
    using Mode = int;
    static constexpr Mode SHARE = 0;
    static constexpr Mode REDEEM = 1;

    void initialize(Mode givenMode) { mode = givenMode; }
    // The server's answer to a redeemed code ("RCS"), kept.
    void onRedeemResponse(Packet* packet) { lastResponse = packet; }
    Mode getMode() const { return mode; }
    Packet* getLastResponse() const { return lastResponse.get(); }

private:
    Mode mode = SHARE;
    engine::RefPtr<Packet> lastResponse;
};
