#pragma once

#include <string>

#include "Popups/PopupLayer.h"

namespace engine::ui {
class Widget;
}  // namespace engine::ui

// Tells the player that the game goes on in another application ("gameMovePopup.csb"): its
// "linkBtn" opens the link of the user record, read at the tap, and leaves the popup open. The
// link comes from the server, so only "https" and "market" links are opened. Stubborn: only its
// close button closes it, and that closes every level. UI thread only.
class NewAppPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(NewAppPopup)

    NewAppPopup() { stubborn = true; }
    ~NewAppPopup() override = default;

    bool init() override;
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    void initialize() {}

    // True for a link whose scheme is "https" or "market", in any case.
    static bool isOpenableLink(const std::string& link);

private:
    engine::Node* root = nullptr;
};
