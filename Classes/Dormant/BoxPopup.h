#pragma once

#include "Popups/PopupLayer.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

// How many mystery boxes the player holds, how to get more, and the way on to opening one
// ("boxPopup.csb"). Opened only by PopupController::openBoxPopup, which the running game never
// calls. The texts come from the UI experiment "BoxPopup": "popupText" (with "%COUNT%") and
// "infoText". UI thread only.
class BoxPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(BoxPopup)

    BoxPopup() = default;
    ~BoxPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // No tablet placement for this one.
    void initChildren() override { loadSceneRoot("boxPopup.csb", TabletPlacement::KEEP); }
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override { slideIn(kSlideIn, Easing::NONE); }
    void hide() override { slideOut(); }

    // Fills the header and the count with the number of boxes held; without "popupText" (or a
    // user) both keep what they show.
    void initialize();

private:
    engine::ui::Text* headerText = nullptr;
    engine::ui::Text* countText = nullptr;
};
