#pragma once

#include "Match/MatchTypes.h"
#include "engine/base/Value.h"

class ActiveGame;
class GameBoard;
class Player;

// Plays one bot seat of a Ludo match on the device. It never draws a number or moves a token:
// after a random pause it presses the seat's dice button on the board page, or answers the
// token and number questions through the same page operations a tap reaches. Every answer is a
// once-timer on the scheduler, keyed by kind with the bot as target, that does nothing when it
// falls due after the turn has passed or timed out, or the match has stopped.
//
// The seat that owns it deletes it; the seat, the match and the page outlive it.
class GameBot {
public:
    static constexpr const char* kDiceKey = "replyDiceRoll";
    static constexpr const char* kNumberKey = "replyNumberSelection";
    static constexpr const char* kTokenKey = "replyTokenSelection";

    GameBot() = default;
    GameBot(const GameBot&) = delete;
    GameBot& operator=(const GameBot&) = delete;
    // Cancels every callback the scheduler still holds for this bot.
    virtual ~GameBot();

    virtual GameBotType getType() const { return _type; }
    virtual void setType(GameBotType type) { _type = type; }

    void init(Player* player, ActiveGame* game, GameBoard* board);

    // Presses the dice 1.0 to 2.9 s later.
    void replyDiceRoll();
    // Picks one of numbers (two or more) for token and answers 1.0 to 4.8 s later.
    void replyNumberSelection(const engine::ValueVector& numbers, int token);
    // Picks one of the movable tokens (two or more) and answers 1.0 to 4.8 s later.
    void replyTokenSelection(const engine::ValueVector& tokens);

    // The choices themselves, drawn now (the random type draws here too).
    int chooseNumber(const engine::ValueVector& numbers, int token);
    int chooseToken(const engine::ValueVector& tokens);

    // Checks on one token number t of the bot's seat. Distances are plain differences of board
    // indices: the seam after field 52 is not taken into account.
    bool checkIfPieceHighRateAndAtRisk(int t) const;
    int checkIfCanKillAPiece(int t) const;
    int getNumberThatWillTakeToStar(int t) const;
    int checkIfOppFearMove(int t) const;
    void updateCachedOppTokenPoints();
    engine::ValueVector findKeepSafePiece(const engine::ValueVector& tokens) const;

    const engine::ValueVector& getOpponentPoints() const { return _opponentPoints; }

private:
    // The answer runs only while the match goes on and the turn is still the bot's and running.
    bool stillMyTurn() const;
    LudoColor color() const;

    Player* _player = nullptr;
    ActiveGame* _game = nullptr;
    GameBoard* _board = nullptr;
    GameBotType _type = BOT_RANDOM;
    engine::ValueVector _opponentPoints;
};
