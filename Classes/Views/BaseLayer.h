#pragma once

#include "Core/Constants.h"
#include "engine/2d/Layer.h"

namespace engine::ui {
class Widget;
}

// Base of every full-screen layer of the game: pages, top bars, popups.
//
// Its creator constructs it, runs init(), sets its parameters, then calls initChildren() once;
// initChildren() loads the layer's scene file and hands the loaded root to
// setUpButtonsAndInitVar(), which finds the named nodes and registers the buttons. Every
// registered button reports to onButtonClicked(), which tells buttons apart by name and tag.
class BaseLayer : public engine::Layer {
public:
    bool init() override = 0;
    virtual void initChildren() = 0;
    virtual void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) = 0;
    virtual void setUpButtonsAndInitVar(engine::Node* root) = 0;
};
