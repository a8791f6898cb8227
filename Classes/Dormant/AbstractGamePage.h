#pragma once

#include <array>
#include <map>
#include <string>

#include "Views/BoardPageBase.h"

namespace engine::ui {
class Text;
}

// The older Ludo board page, on the same scene and the same shared code as the live GameBoard.
// No screen opens it: a caller builds it as the main scene builds its pages (construction,
// init, the PageExtra copied in, initChildren) and drives it through its operations; it answers
// with game messages and the bus events of the live page.
//
// Where it differs from the live page: its own backdrop and scaling, a chat layer in every mode,
// no chat-setting listener, reconnecting layer, dice spinner or chat blocking; number buttons
// "num1" to "num6" and a narrower tooltip that keeps its colour and token when tokens are marked;
// its own floating notice and victim choice; stacks always spread across the screen; a token sent
// home stops all it does; a plainer dice (no grey tint, an endless spin that keeps its size, a
// silent reveal); shorter turn-arrow bounces, an untinted timer ring and its own undo counts.
//
// UI thread only.
class AbstractGamePage : public BoardPageBase {
public:
    AbstractGamePage();
    ~AbstractGamePage() override;
    AbstractGamePage(const AbstractGamePage&) = delete;
    AbstractGamePage& operator=(const AbstractGamePage&) = delete;

    // --- life cycle
    bool init() override;
    void initChildren() override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    // The back key, for as long as the page lives.
    void initListeners();

    // --- layout
    void displayMatching();
    void printDebug(const std::string& text);

    // --- status display
    void onGameBegin();
    void showFloatingMessage(engine::Value message, bool autoHide);
    void hideFloatingMessage();
    void toggleChat(bool show);

    // --- tokens
    using BoardPageBase::updateAllPieces;
    // Every token placed from the players' pieces, each stopping every action first.
    void updateAllPieces(const std::map<LudoColor, Player*>& players);
    // Fills the container's "killButtonColor" + 1, 2, ... with the victims newest first (the
    // colour whose name sorts last first); a tap on one captures that victim. The caller shows
    // the container.
    void setKillView(engine::Node* container, const std::map<LudoColor, engine::Value>& victims,
                     const engine::ValueMap& payload);

    // --- dice and turns
    void rollDiceInfinite(LudoColor color) override;
    // With finish set ends the endless spin on the number; otherwise a full roll (rollDice).
    void showDiceResult(LudoColor color, int number, bool finish);
    using BoardPageBase::setPlayerViewState;
    void setPlayerViewState(LudoColor color, bool unused, bool active, bool canRoll);

    // --- the page's own names for the shared state
    LudoColor& myColor = boardRotation;
    std::array<engine::RefPtr<engine::Sprite>, 4>& turnArrows = pieceArrows;
    std::map<std::string, int>& tokenFields = pieceBoxes;
    std::map<LudoColor, engine::Node*>& speechBubbles = speechNodes;
    std::map<LudoColor, engine::ProgressTimer*>& turnTimers = roundTimers;
    int& selectedToken = tooltipToken;

    engine::ui::Text* debugText = nullptr;
    engine::Node* floatingMessageNode = nullptr;

protected:
    // The roll looks only hide the tooltip.
    void closeTooltipForRoll() override;
};
