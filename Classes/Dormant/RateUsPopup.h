#pragma once

#include "Popups/PopupLayer.h"

// The rating popup; the store page took its place, so only its build operation exists.
// Still a minimal stand-in: no views.
class RateUsPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(RateUsPopup)

    RateUsPopup() = default;
    ~RateUsPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // Without its scene file the popup is empty.
    void initChildren() override { loadSceneRoot("rateUsPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }

    void initialize() {}
};
