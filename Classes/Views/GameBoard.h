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

    // --- layout
    void updateAllPieces(const std::map<LudoColor, Player*>& players, bool stopAll);

    // --- listeners (the back key and the chat setting, while the page is on screen)
    void initListeners();
    void chatSettingToggle(engine::Value value);

    // --- status display
    void onGameBegin();
    void updateTurns(LudoColor color, int missed);
    void showFloatingMessage(engine::Value text, bool autoHide);
    void showReconnectingLayer(const std::string& message);
    void hideReconnectingLayer();
    void showChat(LudoColor color, const std::string& text);
    void setChatLayerDirty();
    void giftSendAnimation(LudoColor from, LudoColor to, const std::string& giftId);
    void onPlayerLeft(LudoColor color);
    void setResult(LudoColor color, int rank, int coins, int crowns);

    // --- dice
    void rollDiceInfinite(LudoColor color) override;
    void showDiceResult(LudoColor color, int number, bool spinning);
    void hideDiceSpinnerNode();
    void showUndoDiceRoll(LudoColor color, int number, int cost, const std::string& message);
    void hideUndoDiceRoll();

    // --- token choice
    void highlightPieces(LudoColor color, const engine::ValueVector& tokens, bool interactive);
    void enablePiece(engine::ui::Widget* button, LudoColor color, bool enable, bool interactive) override;
    void onTokenSelected(int token, LudoColor color) override;
    void showToolTip(LudoColor color, const engine::ValueVector& numbers, int token, bool interactive);
    void onNumberSelection(int number, int token) override;

    // --- token movement
    void movePiece(LudoColor color, const engine::ValueVector& fields, int token, bool fast);
    engine::ValueVector checkBoxOccupancy(int fieldA, int fieldB);
    void checkPieceResize(const engine::ValueVector& names, int field);
    bool checkConflict(const engine::ValueVector& occupants, LudoColor mover, int field,
                       const engine::ValueMap& payload);
    void applyKill(LudoColor victimColor, int victimToken, const std::string& victimName,
                   const engine::ValueMap& payload);
    void movePieceToHome(LudoColor color, int token);
    void hidePiece(LudoColor color, int token);

    // --- members other parts of the match read (the shared ones are in BoardPageBase)
    engine::Node* reconnectingLayer = nullptr;
    engine::Node* diceSpinnerNode = nullptr;
};
