#pragma once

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
namespace ui {
class Button;
class Widget;
}  // namespace ui
}  // namespace engine

class ChatLayer;
class GameHud;
class Player;
class SaanpSeedhiGame;

// The Snakes-and-Ladders board page: a passive view of one match against the bot. SSController
// builds it (createSaanpSeedhiPage), drives it through the operations below and listens on the
// event bus for what the page has shown:
//   "eventPlayerDiceResult" (a dice animation ended), "eventTokenMovementDone" (a walk ended),
//   "eventUndoResponse" (the user answered the paid undo offer).
// The bot presses the page's own dice button (getDiceButton + onButtonClicked), so its roll
// takes the same road as a touch.
//
// Nodes are looked up by name and every look-up is checked: a page whose scene did not load is
// empty and every operation, tap and back key on it is harmless.
//
// UI thread only.
class SaanpSeedhiPage : public Page {
public:
    SaanpSeedhiPage();
    ~SaanpSeedhiPage() override;
    SaanpSeedhiPage(const SaanpSeedhiPage&) = delete;
    SaanpSeedhiPage& operator=(const SaanpSeedhiPage&) = delete;

    // --- life cycle
    bool init() override;
    // The back key; every other key is ignored.
    void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event);
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    // Nothing: the page is built anew for every match.
    void reload() override;
    void initListeners();
    void removeListeners();

    // --- layout and panels
    engine::Node* getBoardNode() const;
    engine::Node* getPlayerNode(LudoColor color) const;
    // Nothing: the board shows no searching state.
    void setToDefaultSearching(const std::string& title, const std::string& text);
    // Swaps red's and blue's sides when the user plays blue, so the user's seat stays at the bottom.
    void rotateBoard(LudoColor myColour);
    void setNameAndChangeColor(engine::Node* panel, const std::string& newName, LudoColor color);
    void setPlayerInfo(Player* player);

    // --- dice, turn display and undo offer
    engine::ui::Button* getDiceButton(LudoColor color) const;
    void rollDice(LudoColor color, int number);
    void setDiceButtonOpacity(engine::Node* button, int opacity);
    void setPlayerViewState(LudoColor color, bool unused, bool active, bool enableDice);
    void playerDiceRoll(LudoColor color, bool enableDice);
    void playerDiceRollAgain(LudoColor color, bool enableDice);
    void setRollAndNameView(engine::Node* panel, bool showName);
    void updateRolledNumber(Player* player);
    void wobbleImage(LudoColor color);
    void turnPointer(LudoColor color, bool hideAll);
    void showTurnPointer(LudoColor color);
    void hideAllTurnPointer(LudoColor color);
    // Per frame while a turn runs: the active seat's timer ring.
    void updateUI(SaanpSeedhiGame* game);
    void updateTimer(Player* player);
    void hideAllTimer();
    void updateTurns(LudoColor color, int missed);
    void showUndoDiceRoll(LudoColor color, int result, int cost, const std::string& message);
    void hideUndoDiceRoll();
    // Nothing: the single token of this mode is never highlighted.
    void unhighlightPieces(LudoColor color);
    void togglePieces(LudoColor color, const engine::ValueVector& tokens, bool enable);

    // --- token movement
    // Walks the token through path (box numbers) and reports "eventTokenMovementDone" with the
    // last box of path as "final" and roll unchanged.
    void movePiece(LudoColor color, const engine::ValueVector& path, int token, bool fast, int roll);
    // -1 stands for no box. Returns the token names standing in newBox.
    engine::ValueVector checkBoxOccupancy(int oldBox, int newBox);
    void checkPieceResize(const engine::ValueVector& names, int box);
    void movePieceToHome(LudoColor color, int token);
    void updateAllPieces(const std::map<LudoColor, Player*>& players);

    // --- messages, chat, gifts and fireworks
    void showLoudMessage(const std::string& title, const std::string& text, bool showShare,
                         const std::function<void()>& callback);
    void closeLoudMessage();
    void showFloatingMessage(engine::Value text, bool autoHide);
    void hideFloatingMessage();
    void showChat(LudoColor color, const std::string& text);
    void setChatLayerDirty();
    void toggleChat(bool show);
    void chatSettingToggle(engine::Value value);
    void onGameBegin();
    void giftSendAnimation(LudoColor from, LudoColor to, const std::string& giftId);
    void playEmitterAnimation();

    // --- fields
    // A child of the page, or null.
    ChatLayer* chatLayer = nullptr;
    engine::RefPtr<GameHud> gameHud;
    engine::Node* undoDiceRollNode = nullptr;
    engine::Node* rootNode = nullptr;
    engine::Node* floatingMessageNode = nullptr;
    engine::Node* loudMessageNode = nullptr;
    // Box number 1 to 100 -> its box node.
    std::map<int, std::unique_ptr<FieldView>> fieldViews;
    // Each ring is a child of its panel and holds its own reference to the panel's "roundTimer"
    // sprite.
    std::map<LudoColor, engine::ProgressTimer*> turnTimers;
    std::map<LudoColor, engine::Node*> speechBubbles;
    // Token node name -> the box it stands on; 0 off the board.
    std::map<std::string, int> tokenFields;
    LudoColor myColor = Color::RED;
    engine::RefPtr<engine::ParticleSystem> emitter;
    engine::Node* emitterHolder = nullptr;
};
