#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Core/Constants.h"
#include "Match/MatchTypes.h"
#include "Views/FieldView.h"
#include "Views/BoardPageBase.h"
#include "engine/2d/Node.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {
class Event;
class ParticleSystem;
class ProgressTimer;
class Sprite;
namespace ui {
class Button;
class Widget;
}  // namespace ui
}  // namespace engine

class ActiveGame;
class ChatLayer;
class GameHud;
class Player;

// The Ludo board page: a passive view of one match. BoardController builds it
// (createGameBoard), drives it through the operations below and listens on the event bus for
// what the player did and for what the page's animations have shown:
//   "eventPlayerDiceResult", "eventPlayerTokenSelected", "eventPlayerNumberSelected",
//   "eventHideToolTip", "eventTokenMovementDone", "eventPieceKilled", "eventUndoResponse".
// Bots press the page's own buttons (getDiceButton + onButtonClicked) or call onTokenSelected /
// onNumberSelection, so a bot's move takes the same road as a touch.
//
// Nodes are looked up once, at set-up; every operation skips a node that is missing, so a page
// whose scene did not load is empty and every call on it is harmless. Seat colours from outside
// are checked once: an operation given a colour outside 1 to 4 does nothing. What it shares with
// the older board page is in BoardPageBase.
//
// UI thread only.
class GameBoard : public BoardPageBase {
public:
    GameBoard();
    ~GameBoard() override;
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    // --- life cycle
    bool init() override;
    void initChildren() override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;

    // --- listeners (the back key and the chat setting, while the page is on screen)
    void initListeners();
    void chatSettingToggle(engine::Value value);

    // --- status display
    void onGameBegin();
    void showFloatingMessage(engine::Value text, bool autoHide);
    void showReconnectingLayer(const std::string& message);
    void hideReconnectingLayer();

    // --- dice
    void rollDiceInfinite(LudoColor color) override;
    void showDiceResult(LudoColor color, int number, bool spinning);
    void hideDiceSpinnerNode();

    // --- token choice
    void enablePiece(engine::ui::Widget* button, LudoColor color, bool enable, bool interactive) override;

    // --- members other parts of the match read (the shared ones are in BoardPageBase)
    engine::Node* reconnectingLayer = nullptr;
    engine::Node* diceSpinnerNode = nullptr;
};
