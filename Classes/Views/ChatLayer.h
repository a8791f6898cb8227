#pragma once

#include "Match/MatchTypes.h"
#include "Views/BaseLayer.h"

// Still a minimal stand-in of the chat and gift panel: it only opens and closes (visibility) and
// keeps the game type, the stale flag and the gift recipient; it has no scene, no chat list, no
// gift panel and sends nothing.
class ChatLayer : public BaseLayer {
public:
    ENGINE_CREATE_FUNC(ChatLayer)

    bool init() override { return engine::Layer::init(); }
    void initChildren() override {}
    void onButtonClicked(engine::ui::Widget*, CustomButtonEvent) override {}
    void setUpButtonsAndInitVar(engine::Node*) override {}

    void setGameType(GameType type) { _gameType = type; }
    void toggle(bool show) { setVisible(show); }
    void openChatBox() { toggle(true); _dirty = false; }
    void openGiftBox(LudoColor recipient) { toggle(true); _recipient = recipient; }
    bool isOpen() const { return isVisible(); }
    void setDirty() { _dirty = true; }

private:
    GameType _gameType = Game::LUDO;
    bool _dirty = true;
    LudoColor _recipient = Color::NONE;
};
