#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "Match/MatchTypes.h"
#include "Match/PageExtra.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

class ActiveChat;
class ActiveGame;
class GameBoard;
class IPacket;
class Player;
class PWScrollData;

// A game message that waits until the match can act on it.
struct PendingServerAction {
    engine::Value payload;
    std::string uri;
};

// The one conductor of a Ludo match: it owns the match model and the match chat, keeps the
// board page that shows the match, listens to the page's events on the bus and runs the turn
// cycle: extra rolls, the third six, automatic moves, waiting for a choice, the bots' answers,
// time-outs, departures, captures, goals, the hand-over, and the end of the match.
//
// A node outside the scene graph that enters itself, so that its per-frame update and timers
// run. UI thread only; the bus delivers synchronously, so a handler that publishes runs the
// receiving handler to its end before it goes on.
class BoardController : public engine::Node {
public:
    static BoardController* sharedController() { return Singleton<BoardController>::get(); }
    static void reset() { Singleton<BoardController>::reset(); }

    bool init() override;

    // --- set-up
    // A new board page (autoreleased by the engine, one reference held here); null when it
    // cannot be made. The page held so far is let go.
    GameBoard* createGameBoard();
    GameBoard* getGameBoard() const { return _gameBoard.get(); }
    // The board page is on screen: starts a match for its parameters.
    void boardReady(const PageExtra& extra);
    void initNewGame(const PageExtra& extra, bool searching);
    // The offline start popup's seats: "1".."n" to player maps.
    void setPlayers(const engine::ValueMap& players);
    // Fills one seat; the countdown starts once every seat is taken.
    void setNewPlayer(LudoColor color, const engine::ValueMap& player);
    void fetchNextBot(float dt);
    void updateSearchingMessage(float dt);
    void retryJoin(float dt);
    // Drops the match model, the chat and the page reference.
    void resetGame();
    void initListeners();
    void removeListeners();
    void gameInCountDown();
    void gameFindMatches();
    void gameInRunning();
    std::int64_t getLastGameStartTime() const { return _lastGameStartTime; }
    void update(float dt) override;

    // --- turn control
    void playerTurnDiceRoll(engine::Value value);
    void playerTurnDiceResult(engine::Value value);
    void playerUndoRollResponse(engine::Value value);
    void highlightAndWait(Player* player, const engine::ValueVector& movable);
    void playerTokenSelectedEvent(engine::Value value);
    void playerTokenSelected(engine::Value value, bool fast);
    void checkAutoMove(Player* player, const engine::ValueVector& unused, int token);
    void playerTooltipNumberSelectedEvent(engine::Value value);
    void playerTooltipNumberSelected(engine::Value value, bool fast);
    void onHideTooltip(engine::Value value);
    void tokenMovementComplete(engine::Value value);
    void onTokenMovementComplete(engine::Value value, bool continueTurn);
    void onPieceKilled(engine::Value value);
    void onPieceGoalReached(engine::Value value);
    void switchTurn(bool forced);
    void onBreakTurnSwitchBreakOver(float dt);
    void playerTimeUp(engine::Value value);
    void playerTimeUpInternal(LudoColor color);
    void playerLeft(LudoColor color);

    // --- game messages (numbered sends; the received messages and their queue slot in here)
    // Sends a game message of a live match; nothing in any other match.
    void sendPacket(const std::string& uri, const engine::ValueMap& payload, bool numbered);
    // Every incoming game-route message: checks its number, then handles it at once or queues it
    // (dice, undo, token and next-turn messages). The caller keeps the envelope.
    void onPacketReceive(IPacket* packet);
    void pushToPendingActions(const std::string& uri, const engine::Value& payload);
    // Applies the oldest pending action; true when one was taken.
    bool tryPendingAction();
    void eraseTopPendingServerAction();
    const std::deque<PendingServerAction>& getPendingActions() const { return _pendingActions; }
    int getNextTurnIndex() const { return _nextTurnIndex; }

    // --- resynchronisation with the server (listeners of the connection's events)
    // Asks the server for the whole room ("RE"); repeats every 5 s, five times a run at most.
    void tryReconnect(engine::Value value);
    void tryReconnectWithDelay(float dt);
    void reconnectStart(engine::Value attempt);
    void bulkUpdate(std::int64_t millisecondsAway);
    // Rebuilds the match model and the page from the server's answer ("REA").
    void reconnect(const engine::ValueMap& answer);
    bool isReconnecting() const { return _isReconnecting; }
    int getReconnectAttempts() const { return _reconnectAttempts; }
    int getLastReceivedSeq() const { return _lastReceivedSeq; }
    int getSentSeq() const { return _sentSeq; }
    const PageExtra& getPageExtra() const { return _pageExtra; }

    // --- match end, exit and social
    void gameOver(const std::string& text);
    void quitGame();
    void gameExit();
    std::string getGameExitWarnMessage() const;
    // A match model exists in state 3, 7 or 8.
    bool isGameRunning() const;
    // A match model exists in state 5.
    bool isGameInResultScreen() const;
    ActiveGame* getActiveGame() const { return _activeGame.get(); }
    ActiveChat* getActiveChat() const { return _activeChat.get(); }
    // The match's chat lines; null without a chat (pass-and-play).
    std::vector<PWScrollData*>* getAllChats() const;
    void blockChat(LudoColor color);
    void sendMyChatMessage(const std::string& text);
    void onNewChatReceieved(LudoColor color, const std::string& text);
    void sendGift(LudoColor to, const std::string& giftId);
    void onGiftReceive(LudoColor from, LudoColor to, const std::string& giftId);
    void shareInvite(const std::string& source);

    // The seat of a colour from a payload or a message: an int 1 to 4 that names a seat of the
    // match, else null (with a log line).
    Player* seatOf(const engine::Value& color, const char* what) const;
    // The colour of a seat index from the server: an int 0 to 3 that names a seat of the match,
    // else 0 (with a log line). The key form reads the text keys "0".."3" of a player list.
    LudoColor colorOfSeatIndex(const engine::Value& index, const char* what) const;
    LudoColor colorOfSeatKey(const std::string& key, const char* what) const;

protected:
    BoardController();
    ~BoardController() override;

private:
    friend class Singleton<BoardController>;

    void playerTokenSelectedImpl(const engine::Value& value, bool fast);
    void playerTooltipNumberSelectedImpl(const engine::Value& value, bool fast);
    // Starts the walk of token by number n; the active seat's walk sets state 7.
    void moveToken(Player* player, int token, int n, bool fast);
    // The extra roll after a capture or a goal: the unspent numbers wait for after it.
    void grantExtraRoll(Player* active);
    // Stops the per-frame update and every timer of the controller.
    void stopSchedules();
    bool isActive(const Player* player) const;
    Variation variation() const;
    void setState(GameState state);
    void onRoomJoinAck(const engine::ValueMap& payload);
    void onUserJoin(const engine::ValueMap& payload);
    void onLeftMessage(const engine::ValueMap& payload);
    // A seat went before the first turn: the match searches again for it.
    void backToSearching();
    // The user's turn stands still: its dice shown but not rollable, its tokens unmarked.
    void lockUsersTurn();

    engine::RefPtr<GameBoard> _gameBoard;
    engine::RefPtr<ActiveGame> _activeGame;
    engine::ValueMap _bots;
    engine::RefPtr<ActiveChat> _activeChat;
    PageExtra _pageExtra;
    int _nextTurnIndex = -1;
    int _lastReceivedSeq = 0;
    int _sentSeq = 1;
    // Oldest first; a long run of messages drains from the front at a constant cost each.
    std::deque<PendingServerAction> _pendingActions;
    float _searchingTime = 0.f;
    std::int64_t _lastGameStartTime = 0;
    bool _isReconnecting = false;
    int _reconnectAttempts = 0;
    bool _isJoinPending = false;
};
