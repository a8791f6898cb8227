#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Core/Constants.h"
#include "Match/MatchTypes.h"
#include "Views/FieldView.h"
#include "Views/Page.h"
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
// are checked once: an operation given a colour outside 1 to 4 does nothing.
//
// UI thread only.
class GameBoard : public Page {
public:
    GameBoard();
    ~GameBoard() override;
    GameBoard(const GameBoard&) = delete;
    GameBoard& operator=(const GameBoard&) = delete;

    // --- life cycle
    bool init() override;
    void initChildren() override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void reload() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    // The back-key handler (registered by initListeners while the page is on screen).
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event);

    // --- queries
    engine::Node* getBoardNode() const;
    engine::Node* getPlayerNode(LudoColor color) const;
    engine::ui::Button* getDiceButton(LudoColor color) const;

    // --- layout
    void rotateBoard(LudoColor color);
    void setPlayerInfo(Player* player);
    void setNameAndChangeColor(engine::Node* panel, const std::string& name, LudoColor color);
    void updateAllPieces(const std::map<LudoColor, Player*>& players, bool stopAll);
    void setToDefaultSearching(const std::string& title, const std::string& text);
    void hidePlayer(LudoColor color);
    void toggleBoard(bool show);

    // --- panel views
    void setRollAndNameView(engine::Node* panel, bool showName);
    void setPlayerViewState(LudoColor color, bool active, bool canRoll);

    // --- listeners
    void initListeners();
    void removeListeners();
    void chatSettingToggle(engine::Value value);

    // --- status display
    void showLoudMessage(const std::string& title, const std::string& message, bool showShare,
                         const std::function<void()>& callback);
    void closeLoudMessage();
    void onGameBegin();
    void updateTimer(Player* player);
    void updateUI(ActiveGame* game);
    void hideAllTimer();
    void turnPointer(LudoColor color, bool hide);
    void showTurnPointer(LudoColor color);
    void hideAllTurnPointer(LudoColor color);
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
    void rollDice(LudoColor color, int number);
    void rollDiceInfinite(LudoColor color);
    void showDiceResult(LudoColor color, int number, bool spinning);
    void makeAllDiceToNormal();
    void playerDiceRoll(LudoColor color, bool interactive);
    void playerDiceRollAgain(LudoColor color, bool enable);
    void setDiceButtonOpacity(engine::Node* button, int opacity);
    void hideDiceSpinnerNode();
    void wobbleImage(LudoColor color);
    void updateRolledNumber(Player* player);
    void showUndoDiceRoll(LudoColor color, int number, int cost, const std::string& message);
    void hideUndoDiceRoll();

    // --- token choice
    void highlightPieces(LudoColor color, const engine::ValueVector& tokens, bool interactive);
    void togglePieces(LudoColor color, const engine::ValueVector& tokens, bool interactive);
    void unhighlightPieces(LudoColor color);
    void enablePiece(engine::ui::Widget* button, LudoColor color, bool enable, bool interactive);
    void toggleAllPieces(bool visible, int players);
    void onTokenSelected(int token, LudoColor color);
    void showToolTip(LudoColor color, const engine::ValueVector& numbers, int token, bool interactive);
    void hideTooltip(bool publish, int number, int token);
    void hideNumberSelectionTooltip();
    void onNumberSelection(int number, int token);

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
    void playEmitterAnimation();
    void updatePiecesInGoal(LudoColor color, int count, engine::Node* node);
    void updateZIndexOfFields();

    // --- members other parts of the match read
    ChatLayer* chatLayer = nullptr;
    engine::RefPtr<GameHud> gameHud;
    LudoColor boardRotation = Color::RED;
    engine::Node* rootNode = nullptr;
    engine::Node* reconnectingLayer = nullptr;
    // One arrow per token number 1 to 4 (index token - 1).
    std::array<engine::RefPtr<engine::Sprite>, 4> pieceArrows;
    // Token node name -> the track or home-column field it stands on; tokens at home are absent.
    std::map<std::string, int> pieceBoxes;
    std::map<LudoColor, engine::Node*> speechNodes;
    engine::ui::Widget* tooltipInverseButton = nullptr;
    std::map<LudoColor, engine::ProgressTimer*> roundTimers;
    engine::Node* tooltipNode = nullptr;
    engine::Node* undoDiceRollNode = nullptr;
    std::map<int, std::unique_ptr<FieldView>> fieldViews;
    int tooltipToken = -1;
    engine::RefPtr<engine::ParticleSystem> emitter;
    engine::Node* emitterHolder = nullptr;
    engine::Node* loudMessageNode = nullptr;
    std::function<void()> loudMessageCallback;
    engine::Node* diceSpinnerNode = nullptr;
};
