#pragma once

#include <string>

#include "Popups/PopupLayer.h"
#include "engine/base/Value.h"

// Still a minimal stand-in of the result screen: a stubborn level that shows nothing yet. It
// lacks its scene ("gameEnd.csb"), the rank title, the reward block, the rows and the home and
// share buttons; the board page's back key leaves the result.
class GameEndPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(GameEndPopup)

    GameEndPopup() { stubborn = true; }

    bool init() override { return engine::Layer::init(); }
    void initChildren() override {}
    void onButtonClicked(engine::ui::Widget*, CustomButtonEvent) override {}
    void setUpButtonsAndInitVar(engine::Node*) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }

    void initialize(const std::string&, int, int, int, const engine::ValueMapIntKey&) {}
    void initialize(const engine::ValueMapIntKey&) {}
};
