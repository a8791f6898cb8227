#pragma once

#include "Popups/PopupLayer.h"

// The shop of an older design; only its build operation exists and nothing calls it.
// Still a minimal stand-in: no views and no offers.
class ShopPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(ShopPopup)

    ShopPopup() = default;
    ~ShopPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // Without its scene file the popup is empty.
    void initChildren() override { loadSceneRoot("shopPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }
};
