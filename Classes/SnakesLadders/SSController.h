#pragma once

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
class Player;
class PWScrollData;
class SaanpSeedhiGame;
class SaanpSeedhiPage;

// The controller of a Snakes-and-Ladders match against the bot. It owns the board page of the
// current opening, the match model, the bot profiles and the match chat, and plays the match from
// the moment the page is shown until the user leaves it. The match is entirely local: nothing is
// sent to or read from the game server, whose lost connection only ends the match.
//
// It drives the page through the page's operations and hears back on the event bus: the turn's
// start and time-out from the seats, the dice result, the end of each token walk and the answer to
// the paid undo offer from the page, box 100 from the seat's token, and the server connection's
// reconnect attempts. Every handler ignores a payload that lacks its keys or names no seat.
//
// An engine node that is never added to a scene: it enters itself when made, so its timers (the
// bot arrival, the turn break) and its per-frame update run. It lives until reset(); the soft
// restart leaves it, and the next onBoardReady starts clean. UI thread only.
class SSController : public engine::Node {
public:
    static SSController* sharedController() { return Singleton<SSController>::get(); }
    static void reset() { Singleton<SSController>::reset(); }

    // --- set-up
    // Builds the page for a new opening (null when it cannot be made). The page is never kept for
    // reuse: every opening gets a new one, and the one before is let go.
    SaanpSeedhiPage* createSaanpSeedhiPage();
    // Starts a match on the page just shown: the user's seat at once, the bot's a second later.
    void onBoardReady(PageExtra extra);
    void initNewGame(const PageExtra& extra, bool searching);
    // Seats a player; once both seats are filled the countdown starts and the bot is made.
    void setNewPlayer(LudoColor color, const engine::ValueMap& info);
    // The 1.0 s timer that seats the bot.
    void fetchNextBot(float dt);
    void update(float dt) override;
    void gameInCountDown();
    void gameInRunning();
    void gameFindMatches();
    void initListeners();
    void removeListeners();

    // --- queries of the page, the top bar and the chat panel
    ActiveGame* getActiveGame() const { return _game.get(); }
    // The chat lines of the match; null without a match chat.
    std::vector<PWScrollData*>* getAllChats() const;
    // The match has ended (its result is shown).
    bool isGameInResultScreen() const;
    // What the back key's exit question says.
    std::string getGameExitWarnMessage() const;
    SaanpSeedhiPage* getPage() const { return _page.get(); }

    // --- leaving
    // Drops the match, its chat and the page; the listeners go and the stored room id is cleared.
    void resetGame();
    // Leaves for the lobby, which opens on the next pass of the UI thread queue. The entry fee
    // already paid stays paid.
    void gameExit();

    // --- chat and gifts of the chat panel (local: nothing answers and nothing is sent)
    void sendMyChatMessage(const std::string& text);
    // Charged to the user at the match's multiplier when the gift is configured, then flown.
    void sendGift(LudoColor to, const std::string& giftId);
    // The receiving side for another seat's line or gift; nothing in this mode calls them.
    void onNewChatReceieved(LudoColor color, const std::string& text);
    void onGiftReceive(LudoColor from, LudoColor to, const std::string& giftId);

    // --- the turn cycle (bus handlers and their steps)
    void playerTurnDiceRoll(engine::Value value);
    void playerTurnDiceResult(engine::Value value);
    void playerTimeUp(engine::Value value);
    void playerTimeUpInternal(LudoColor color);
    void playerLeft(LudoColor color);
    void tokenMovementComplete(engine::Value value);
    void onTokenMovementComplete(engine::Value value, bool flag);
    // Starts the climb or the slide from where the token rests; false when there is none.
    bool checkExtraMoves(Player* seat, int roll);
    // Hands the turn over after the 0.5 s break (without it when instant is set).
    void switchTurn(bool instant);
    void onBreakTurnSwitchBreakOver(float dt);
    void playerUndoRollResponse(engine::Value value);
    // Cancels a third six: the token goes back to where the turn began.
    void onTripleSix(Player* seat);
    void onPlayerReachedEnd(engine::Value value);
    // Ends the match and shows its result.
    void gameOver(const std::string& message);
    // A reconnect attempt of the server connection; from the third on the match cannot go on.
    void reconnectStart(engine::Value attempts);

private:
    friend class Singleton<SSController>;
    SSController();
    ~SSController() override;

    // The seat is played on this device (the user, or a local player).
    static bool isHumanSeat(const Player* seat);
    SaanpSeedhiGame* ssGame() const;
    void stopMatchTimers();

    engine::RefPtr<SaanpSeedhiPage> _page;
    engine::RefPtr<ActiveGame> _game;
    // Bot profiles by colour as decimal text ("1" to "4").
    engine::ValueMap _bots;
    // Never set in this mode.
    int _pendingNextColor = -1;
    engine::RefPtr<ActiveChat> _chat;
};
