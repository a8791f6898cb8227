#pragma once

#include "Views/BaseLayer.h"

class Reward;

// The lobby's top bar. Still a minimal stand-in: no scene, counters, buttons or fly-in; it only
// credits a handed reward at once.
class HudLayer : public BaseLayer {
public:
    ENGINE_CREATE_FUNC(HudLayer)

    bool init() override { return engine::Layer::init(); }
    void initChildren() override {}
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}

    // Credits the reward's coins and gems to the current user without reporting them (the
    // server granted them itself; crowns are not the bar's), then releases the reference the
    // caller handed over with it.
    void dispenseHudChange(Reward* reward);
};
