#pragma once

#include "Match/MatchTypes.h"
#include "Match/PageExtra.h"
#include "Views/BaseLayer.h"
#include "engine/base/Value.h"

// Still a minimal stand-in of the game top bar: it only keeps the extras and game type it was
// set up with; it has no scene, no groups, no reward box and shows no floating message.
class GameHud : public BaseLayer {
public:
    ENGINE_CREATE_FUNC(GameHud)

    bool init() override { return engine::Layer::init(); }
    void initChildren() override {}
    void onButtonClicked(engine::ui::Widget*, CustomButtonEvent) override {}
    void setUpButtonsAndInitVar(engine::Node*) override {}

    void initialize(PageExtra extra, GameType type) { _extra = extra; _gameType = type; }
    void showFloatingMessage(engine::Value, bool) {}

private:
    PageExtra _extra;
    GameType _gameType = Game::LUDO;
};
