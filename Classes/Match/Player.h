#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "Match/MatchTypes.h"
#include "Match/Piece.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

class GameBot;
class SaanpSeedhiBot;

// One seat of a match: who plays it, its turn state and timer, the dice numbers it still has to
// spend, its rank and winnings, and its four tokens (numbered 1 to 4). Owned directly by the
// match model; it owns its tokens and its bot.
class Player : public engine::Ref {
public:
    // The last-seconds warning: the whole second left changed, and the previous one was 1 to 9.
    static bool isWarningSecond(int secondsLeft, int previousSecond) {
        return secondsLeft != previousSecond && previousSecond >= 1 && previousSecond <= 9;
    }
    Player(LudoColor color, GameType gameType);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player() override;

    virtual int getLevel() const { return _level; }
    virtual void setLevel(int level) { _level = level; }
    virtual int getRank() const { return _rank; }
    virtual void setRank(int rank) { _rank = rank; }
    virtual int getCrownWin() const { return _crownWin; }
    virtual void setCrownWin(int crowns) { _crownWin = crowns; }
    virtual int getCoinWin() const { return _coinWin; }
    virtual void setCoinWin(int coins) { _coinWin = coins; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getProfilePicPath() const { return _profilePicPath; }
    virtual void setProfilePicPath(const std::string& path) { _profilePicPath = path; }
    virtual PlayerType getPlayerType() const { return _playerType; }
    virtual void setPlayerType(PlayerType type) { _playerType = type; }
    virtual PlayerState getPlayerState() const { return _playerState; }
    virtual void setPlayerState(PlayerState state) { _playerState = state; }
    virtual LudoColor getPlayerColor() const { return _playerColor; }
    virtual void setPlayerColor(LudoColor color) { _playerColor = color; }
    virtual bool getPlaying() const { return _playing; }
    virtual void setPlaying(bool playing) { _playing = playing; }
    virtual float getStateTime() const { return _stateTime; }
    virtual void setStateTime(float seconds);
    virtual int getTurnsMissed() const { return _turnsMissed; }
    virtual void setTurnsMissed(int turns) { _turnsMissed = turns; }
    virtual int getContinousMovement() const { return _continousMovement; }
    virtual void setContinousMovement(int value) { _continousMovement = value; }

    GameType getGameType() const { return _gameType; }

    // Fills the seat from a player map ("NM", "PC", "LV", "color", "PT", "TM", "TKS"); only the
    // keys present are applied.
    void initInfo(const engine::ValueMap& info);
    // Token 1 to 4, or null.
    Piece* getPieceByIndex(int number) const;

    bool isBot() const { return _playerType == PLAYER_BOT; }
    bool isHuman() const { return _playerType == PLAYER_LOCAL_HUMAN || _playerType == PLAYER_USER; }
    bool isUser() const { return _playerType == PLAYER_USER; }
    bool isGameOver() const { return _playerState == PLAYER_FINISHED; }
    bool hasGameLeft() const { return _playerState == PLAYER_LEFT; }

    // The seat owns the bot from here on (a previous one is deleted).
    void setGameBot(GameBot* bot);
    void setGameBot(SaanpSeedhiBot* bot);
    GameBot* getLogicHandler() const { return _gameBot.get(); }

    // Turn state.
    void toggleTurn(bool on);
    void reActivate();
    void toggleTurnForTokenSelection(bool on);
    void rollAgain();
    // A bot seat asks its bot to press the dice; other seats do nothing.
    void rollDice();
    // The turn timer; run every frame for the active seat.
    void update(float dt);

    float getTimeLimit() const;
    float getTimeLeft() const { return getTimeLimit() - _stateTime; }
    // 0 outside a dice or token turn.
    float getTimeLeftPercent() const;
    void setTimeLeft(int seconds);

    // Dice numbers of this turn: the rolled ones not yet spent, and the ones kept back after a
    // capture or a goal. Only the faces 1 to 6 are added.
    void updateRolledNumbers(int number, bool clearFirst);
    void updatePrekilledNumber(int number);
    void clearRolledNumbers() { _rolledNumbers.clear(); }
    void clearPreKilledNumbers() { _preKilledNumbers.clear(); }
    void moveRolledNumbersToPreKill();
    // The rolled numbers followed by the pre-killed ones.
    engine::ValueVector getAllRolledNumbers() const;
    bool isRolledNumberEmpty() const { return _rolledNumbers.empty() && _preKilledNumbers.empty(); }
    bool checkHasRolledNumber(int number) const;
    // The first such number of the rolled list, else of the pre-killed list.
    void removeRolledNumber(int number);
    const engine::ValueVector& getRolledNumbers() const { return _rolledNumbers; }
    const engine::ValueVector& getPreKilledNumbers() const { return _preKilledNumbers; }

    bool checkTripleSix() const;
    // Removes the last run of three sixes from the rolled numbers.
    void truncateTripleSix();
    void incrementUndoRolls() { ++_undoCount; }
    // The gem price of the next paid undo; -1 when there is no price list, in which case the
    // paid undo is not available.
    int getUndoRollCost() const;

    // Board indices a token passes, one per step.
    engine::ValueVector getPath(int token, int count, Variation variation) const;
    // The dice numbers this token may use.
    engine::ValueVector getOptionsForPiece(int token, Variation variation) const;
    // Token numbers that can use at least one of the numbers.
    engine::ValueVector getMovablePieces() const;
    // Lands a token; false only when it reached the goal.
    bool applyPieceMovement(int token, int index);
    // A captured token goes back to its yard.
    void setToRetrival(int token);
    bool isPieceAtHome(int token) const;
    int getPiecesInGoal() const;
    // The tokens' places as text, for analytics.
    std::string getStatus() const;

    // Snakes-and-Ladders: the seat's one token is token 1, its board index a box (0 off the board,
    // 1 to 100). Without a token 1 the checks answer false and the paths are empty.
    // A roll of n (1 to 6) may be moved: onto the board only with a 1 or a 6, and never past 100.
    bool checkSaanpSeedhiMovement(int n) const;
    // The boxes passed one step at a time; an entering roll counts from 0.
    engine::ValueVector getSaanpSeedhiPath(int n) const;
    // [top] when the token stands on a ladder foot, else empty.
    engine::ValueVector checkLadderMovement() const;
    // [tail] when the token stands on a snake head, else empty.
    engine::ValueVector checkSnakeMovement() const;
    // Rests the token on box and records it in this turn's history. Box 100 finishes the seat and
    // publishes "eventReachedSSEnd" (handled before this returns); false only then.
    bool applySSPieceMovement(int box);
    void resetCurrentMovement() { _currentMovement.clear(); }
    // The boxes the token came to rest on this turn, in order.
    const engine::ValueVector& getCurrentMovement() const { return _currentMovement; }
    // The turn began off the board (its first move, always a 6, started from 0).
    bool shouldReturnToHome() const;
    // The way back to where the turn began: the history reversed (in place) followed by that box.
    engine::ValueVector getRetrivePath();

private:
    static bool contains(const engine::ValueVector& numbers, int number);
    // A face of a die; a number past 6 is logged as dropped.
    bool isDiceNumber(int number) const;
    // Where the last run of three sixes of the rolled numbers starts; their count when none.
    std::size_t lastTripleSix() const;
    // Restarts the turn clock at the given elapsed time, with no warning pending.
    void restartClock(float elapsed);
    int wholeSecondsLeft() const;

    GameType _gameType;
    int _level = 1;
    int _rank = -1;
    int _crownWin = 0;
    int _coinWin = 0;
    std::string _name = "Dummy 1";
    std::string _profilePicPath;
    PlayerType _playerType = PLAYER_LOCAL_HUMAN;
    PlayerState _playerState = PLAYER_IDLE;
    LudoColor _playerColor;
    bool _playing = false;
    float _stateTime = 0.f;
    int _turnsMissed = 0;
    int _continousMovement = 0;
    engine::ValueVector _rolledNumbers;
    engine::ValueVector _preKilledNumbers;
    std::array<engine::RefPtr<Piece>, 4> _pieces;
    std::unique_ptr<GameBot> _gameBot;
    std::unique_ptr<SaanpSeedhiBot> _ssBot;
    int _undoCount = 0;
    int _lastWarnedSecond = 0;
    engine::ValueVector _currentMovement;
};
