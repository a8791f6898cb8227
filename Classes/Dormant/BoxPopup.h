#pragma once

#include "Popups/PopupLayer.h"

// The chest popup, from which the chest-opening popup opens; nothing in the running game opens it.
// Still a minimal stand-in: no box count and no way on to the chest-opening popup.
class BoxPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(BoxPopup)

    BoxPopup() = default;
    ~BoxPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // Without its scene file the popup is empty.
    void initChildren() override { loadSceneRoot("boxPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }

    // Fills the box-count text; nothing to fill without the scene.
    void initialize() {}
};
