#pragma once

#include "Views/Page.h"

// The Ludo board page. Still a minimal stand-in: a bare transient page with no board, no nodes
// and no match on it.
class GameBoard : public Page {
public:
    GameBoard() { recreateOnOpen = true; }
    bool init() override { return engine::Layer::init(); }
    void initChildren() override {}
    void onButtonClicked(engine::ui::Widget*, CustomButtonEvent) override {}
    void setUpButtonsAndInitVar(engine::Node*) override {}
    void reload() override {}
};
