#pragma once

#include "Views/Page.h"

// The Snakes-and-Ladders board page. Still a minimal stand-in: a bare page with no board and no
// match on it; its controller marks it transient.
class SaanpSeedhiPage : public Page {
public:
    bool init() override { return engine::Layer::init(); }
    void initChildren() override {}
    void onButtonClicked(engine::ui::Widget*, CustomButtonEvent) override {}
    void setUpButtonsAndInitVar(engine::Node*) override {}
    void reload() override {}
};
