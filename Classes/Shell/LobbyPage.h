#pragma once

#include "Views/Page.h"

// The lobby page. Still a minimal stand-in: a bare page kept in the main scene's cache, with no
// scene file, buttons, top bar or rewards.
class LobbyPage : public Page {
public:
    bool init() override;
    void initChildren() override {}
    void onButtonClicked(engine::ui::Widget*, CustomButtonEvent) override {}
    void setUpButtonsAndInitVar(engine::Node*) override {}
    void reload() override {}
};
