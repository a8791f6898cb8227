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
class Animation;
class Event;
class FiniteTimeAction;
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

// What the Ludo board pages (the live GameBoard, the older AbstractGamePage and the room page)
// do alike, on the scene "maingame.csb": the look-ups by colour, the field map, the token and
// panel set-up, the panel and dice views, the board rotation, the centre message and the back
// key, the token choice and number tooltip, walks, stacks and captures, results, the undo offer,
// speech bubbles and gift flights. A page differs from the others only where its `looks` say so
// or where it overrides a hook; the room page uses only part of it.
//
// Every node is looked up by name and a missing one is skipped, so a page whose scene did not
// load is empty and every call on it is harmless. A colour from outside is checked once: an
// operation given a colour outside 1 to 4 does nothing.
//
// UI thread only.
class BoardPageBase : public Page {
public:
    ~BoardPageBase() override;
    BoardPageBase(const BoardPageBase&) = delete;
    BoardPageBase& operator=(const BoardPageBase&) = delete;

    void reload() override;
    // The back-key handler (see addBackKeyListener).
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode key, engine::Event* event);

    // --- queries
    engine::Node* getBoardNode() const;
    engine::Node* getPlayerNode(LudoColor color) const;
    engine::ui::Button* getDiceButton(LudoColor color) const;

    // --- layout
    void rotateBoard(LudoColor color);
    void setNameAndChangeColor(engine::Node* panel, const std::string& name, LudoColor color);
    void setPlayerInfo(Player* player);
    void setToDefaultSearching(const std::string& title, const std::string& text);
    void hidePlayer(LudoColor color);
    void toggleBoard(bool show);

    // --- panel views
    void setRollAndNameView(engine::Node* panel, bool showName);
    void setPlayerViewState(LudoColor color, bool active, bool canRoll);
    void removeListeners();

    // --- status display
    void showLoudMessage(const std::string& title, const std::string& message, bool showShare,
                         const std::function<void()>& callback);
    void closeLoudMessage();
    void updateTimer(Player* player);
    void updateUI(ActiveGame* game);
    void hideAllTimer();
    void turnPointer(LudoColor color, bool hide);
    void showTurnPointer(LudoColor color);
    void hideAllTurnPointer(LudoColor color);

    // --- dice
    void rollDice(LudoColor color, int number);
    // The spin while the server rolls; a page that never asks the server does nothing.
    virtual void rollDiceInfinite(LudoColor color);
    void makeAllDiceToNormal();
    void playerDiceRoll(LudoColor color, bool interactive);
    void playerDiceRollAgain(LudoColor color, bool enable);
    void setDiceButtonOpacity(engine::Node* button, int opacity);
    void wobbleImage(LudoColor color);
    void updateRolledNumber(Player* player);
    // The paid offer to take the roll back; its buttons answer with "UDR" and "eventUndoResponse".
    void showUndoDiceRoll(LudoColor color, int number, int cost, const std::string& message);
    void hideUndoDiceRoll();

    // --- status display shared by both pages
    void updateTurns(LudoColor color, int missed);
    void setResult(LudoColor color, int rank, int coins, int crowns);
    void onPlayerLeft(LudoColor color);
    void showChat(LudoColor color, const std::string& text);
    void setChatLayerDirty();
    void giftSendAnimation(LudoColor from, LudoColor to, const std::string& giftId);

    // --- token choice
    void highlightPieces(LudoColor color, const engine::ValueVector& tokens, bool interactive);
    void togglePieces(LudoColor color, const engine::ValueVector& tokens, bool interactive);
    void unhighlightPieces(LudoColor color);
    // Marks a token selectable (tappable only when interactive, its arrow only then) or takes
    // the mark off and disables it.
    virtual void enablePiece(engine::ui::Widget* button, LudoColor color, bool enable, bool interactive);
    void toggleAllPieces(bool visible, int players);
    virtual void onTokenSelected(int token, LudoColor color);
    void showToolTip(LudoColor color, const engine::ValueVector& numbers, int token, bool interactive);
    void hideTooltip(bool publish, int number, int token);
    void hideNumberSelectionTooltip();
    virtual void onNumberSelection(int number, int token);
    void playEmitterAnimation();

    // --- token movement and stacking
    // Walks the token along the fields; at the end the capture check, or "eventTokenMovementDone".
    void movePiece(LudoColor color, const engine::ValueVector& fields, int token, bool fast);
    // Re-stacks both fields; returns the names of the tokens on fieldB.
    engine::ValueVector checkBoxOccupancy(int fieldA, int fieldB);
    void checkPieceResize(const engine::ValueVector& names, int field);
    bool checkConflict(const engine::ValueVector& occupants, LudoColor mover, int field,
                       const engine::ValueMap& payload);
    void applyKill(LudoColor victimColor, int victimToken, const std::string& victimName,
                   const engine::ValueMap& payload);
    void movePieceToHome(LudoColor color, int token);
    void hidePiece(LudoColor color, int token);
    void updatePiecesInGoal(LudoColor color, int count, engine::Node* node);
    void updateZIndexOfFields();
    // Every token placed from the players' pieces; stopAll stops every action of a token, not
    // only its selection bounce.
    void updateAllPieces(const std::map<LudoColor, Player*>& players, bool stopAll);

    // --- members other parts of the match read
    ChatLayer* chatLayer = nullptr;
    engine::RefPtr<GameHud> gameHud;
    LudoColor boardRotation = Color::RED;
    engine::Node* rootNode = nullptr;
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

protected:
    // Where the two pages part ways; each page sets its own in its constructor.
    struct Looks {
        float turnBounce = 20.f;                // how far a turn arrow bounces
        bool tintDiceOnRoll = true;             // a roll first takes any grey off the dice
        bool blockButtons = true;               // the speech bubbles carry a "blockBtn"
        bool settleTokensOnTurn = true;         // rotating stops a token's selection bounce
        bool callbackNeedsOkButton = false;     // the centre message keeps a callback only with "loudOkBtn"
        bool namesHideWithoutStrip = true;      // rolled numbers hide the names even without a strip
        bool tintTimer = true;                  // a timer ring turns red under 20 percent
        bool giftsInPassAndPlay = false;        // gift buttons show in pass-and-play too
        bool logPictureCallback = true;         // the picture's arrival is logged too
        bool hideDisablesNumbers = true;        // closing the tooltip disables its number buttons
        bool rollAgainDisables = false;         // a repeat roll without the dice disables it
        bool strayRollColourIgnored = true;     // a roll look or arrow for no seat changes nothing
        std::string pictureLogPrefix = "Game Loading profile: ";  // the picture request's log line
        std::string numberSuffix = "Btn";       // the tooltip's number buttons: "num" + n + this
        float tooltipHalfWidth = 120.f;         // how near an edge the tooltip may stand
        bool choiceResetsTooltip = true;        // highlightPieces forgets the tooltip's colour and token
        bool emptyWalkReports = false;          // an empty path still ends a move (on field 0)
        bool stacksFollowRotation = true;       // stacks spread along y when the board stands sideways
        bool homeStopsAll = false;              // a token sent home stops every action, not only its bounce
        bool sendsChoices = true;               // taps on the tooltip, numbers and tokens also go to the server
        std::string tokenKey = "TK";            // the token in the choice events
        std::string numberKey = "NM";           // the number in the number-choice event
        bool tokenChoiceHasColour = true;       // the token-choice event carries the colour too
        bool rollSound = true;                  // a roll plays "diceroll.mp3"
        bool rollTagsDice = true;               // a roll leaves its face in the dice's tag
        bool sixRollsAgain = false;             // after a six the dice button is enabled again
        bool greyAfterRoll = false;             // a finished roll tints the dice button light grey, not dims it
        bool namesWithHearts = true;            // the hearts show and hide with the name and level
        bool tokensStackByBase = true;          // set-up gives each token the z-order of its base
        bool hidesLeftMarks = true;             // set-up hides the "Left" marks
        std::string arrowFrame = "turn.png";    // the token arrows' picture
        int arrowZ = 999;                       // their z-order on a token
        float arrowGlobalZ = 0.f;               // and their global z-order
        // Telemetry of the undo answers: group and details.
        struct Count {
            std::string group;
            std::string first;
            std::string second;
            std::string third;
        };
        Count undoNo{StatCounter::Activity, "ludo_undo_res", "no", ""};
        Count undoYes{StatCounter::Activity, "ludo_undo_res", "yes", "success"};
        Count undoNoGems{StatCounter::Activity, "ludo_undo_res", "yes", "nogems"};
    };

    BoardPageBase();

    // Shows the frame on a sprite, or as the three pictures of a button; unknown frames leave it.
    static void showFrame(engine::Node* node, const std::string& frame);
    static void sendGameMessage(const std::string& uri, const engine::ValueMap& payload);

    // Registers onKeyReleased for the back key, owned by this page.
    void addBackKeyListener();
    // The top bar for a Ludo match, added at z 100; null when it cannot be built.
    void addGameHud();
    // The four arrows (looks.arrowFrame), held by the page and in no parent yet.
    void makePieceArrows();
    // The chat and gift layer at z 100, closed; null when it cannot be built.
    ChatLayer* addChatLayer();
    void setUpEmitter(engine::Node* root);
    // The tooltip, hidden; its number buttons ("num" + 1 to 6 + looks.numberSuffix) wired and tagged.
    void setUpTooltip(engine::Node* root);
    void setUpLoudMessage(engine::Node* root);
    // Moves "debug" from the scene onto the page, at (half the width, 20); returns it.
    engine::Node* moveDebugLabel(engine::Node* root);
    // Tokens (wired, disabled, tagged, stacked by their bases), turn arrows and "Left" marks hidden.
    void setUpTokensAndMarks(engine::Node* root);
    void buildFieldViews(engine::Node* root);
    void setUpPanels(engine::Node* root);
    // The button rows both pages share; false when the name is none of them.
    bool onSharedButton(engine::ui::Widget* button);
    // The dice tap: online the roll goes to the server and spins, offline it rolls here.
    virtual void onDiceTapped(engine::ui::Widget* button);
    // Ends a spin on the number: 12 frames, scale back to 1.0 in 0.65 s, then the result.
    void finishDiceSpin(engine::ui::Button* button, engine::Sprite* dice, LudoColor color, int number);
    // Dims the button (when there is one) and publishes the dice result; see looks.sixRollsAgain
    // and looks.greyAfterRoll.
    engine::FiniteTimeAction* diceResultStep(engine::ui::Button* button, LudoColor color, int number);
    engine::ui::Widget* wiredButton(engine::ui::Widget* button);
    // The arrow of a token's number (its tag 1 to 4); null for any other tag.
    engine::Sprite* arrowOf(engine::ui::Widget* token) const;
    // Marks a selectable token: its ring pulses in the colour (a running pulse first stopped when
    // `restartPulse`) and, with `withArrow`, its arrow hangs bouncing over it.
    void markPiece(engine::ui::Widget* token, LudoColor color, bool withArrow, bool restartPulse);
    // Takes the mark off: the ring solid in the colour, the arrow off the token.
    void unmarkPiece(engine::ui::Widget* token, LudoColor color);

    // How the roll looks close the tooltip.
    virtual void closeTooltipForRoll();
    static void countUndo(const Looks::Count& count);

    Looks looks;
    // The local dice: six stands twice.
    static constexpr int kFaceTable[7] = {1, 2, 3, 4, 5, 6, 6};
    // Selection bounce of a token and anything else that must be stopped on its own.
    static constexpr int kSelectionActionTag = 999;
};
