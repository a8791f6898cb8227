#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Match/MatchTypes.h"
#include "Match/PageExtra.h"
#include "Match/Player.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// The model of one match: how it was opened, the seats by colour, whose turn it is, the match
// state and clock, the match id, and the ranks and prizes at the end. Created and deleted by
// its controller; it owns its seats.
class ActiveGame : public engine::Ref {
public:
    explicit ActiveGame(const PageExtra& extra);
    // An empty model: no seats, an empty opening.
    ActiveGame();
    ActiveGame(const ActiveGame&) = delete;
    ActiveGame& operator=(const ActiveGame&) = delete;
    ~ActiveGame() override = default;

    virtual PageExtra getCurrGameExtra() const { return _currGameExtra; }
    virtual void setCurrGameExtra(const PageExtra& extra) { _currGameExtra = extra; }
    virtual const std::string& getGameId() const { return _gameId; }
    virtual void setGameId(const std::string& id) { _gameId = id; }
    virtual std::int64_t getGameStartTime() const { return _gameStartTime; }
    virtual void setGameStartTime(std::int64_t seconds) { _gameStartTime = seconds; }
    virtual int getActivePlayerIndex() const { return _activePlayerIndex; }
    virtual void setActivePlayerIndex(int color) { _activePlayerIndex = color; }
    virtual int getRound() const { return _round; }
    virtual void setRound(int round) { _round = round; }

    // 4 seats: colours 1-4; 3: 1-3; 2: red and yellow (red and blue in Snakes-and-Ladders).
    void populatePlayers(int count);

    Player* getPlayerByColor(LudoColor color) const;
    // With two seats only the seated colours answer.
    Player* getPlayerByIndex(int index) const;
    Player* getActivePlayer() const { return getPlayerByIndex(_activePlayerIndex); }
    // The seat of the device's user, or null.
    Player* getMyPlayer() const;
    // Colour to seat; the seats stay owned by the match.
    std::map<LudoColor, Player*> getAllPlayers() const;
    // The first colour whose seat is not playing yet; 0 when all are.
    LudoColor getNextColor() const;
    LudoColor chooseMyColor() const;
    void setPlayerInfo(LudoColor color, const engine::ValueMap& info);
    void removePlayer(LudoColor color);
    bool isAllPlayerReady() const { return getReadyPlayerCount() == _playerPopulation; }
    int getReadyPlayerCount() const { return static_cast<int>(_readyColors.size()); }
    void setPlayerPopulation(int count) { _playerPopulation = count; }
    int getPlayerPopulation() const { return _playerPopulation; }
    // Mutes a colour's chat and gifts for this match.
    void blockUser(LudoColor color) { _blockedColors.push_back(color); }
    bool isBlocked(LudoColor color) const;
    // Restores a seat's turn after a resynchronisation ("TL", "DR", "UN").
    void reconnectPlayer(LudoColor color, const engine::ValueMap& info);

    // The colour after the given one in turn order.
    int getNext(int color) const;
    // Hands the turn to the next seat that has neither finished nor left and returns it; after a
    // whole round without one, returns null and changes nothing.
    Player* getSwitchTurnToNext();
    void setPlayerTurn(LudoColor color, PlayerState state);

    void setState(GameState state, bool restartTimer);
    GameState getState() const { return _state; }
    bool isGameEnd() const { return _state == GAME_ENDED; }
    GameType getGameType() const { return _gameType; }
    // The match clock: ends the countdown, then runs the active seat's turn timer.
    void update(float dt);
    void updatePlayers(float dt);

    BattleMode getCurrGameMode() const { return _currGameExtra.battleMode; }
    Variation getCurrGameVariation() const { return _currGameExtra.variation; }
    bool isLive() const { return Mode::isLive(getCurrGameMode()); }
    bool isOffline() const { return getCurrGameMode() == Mode::PASS_AND_PLAY; }
    float getGiftCostMultiplier() const;

    // Start time now; the id is the user's player id followed by that time.
    void initGameId();
    // Analytics labels: "4ludo", "2fastludo", "4ludoprivate", "2ss"; "b3h0".
    std::string getGameIdentity() const;
    std::string gamePlayersInfo() const;

    // The best (or, with worst, the last) rank no seat holds yet; -1 when none is free.
    int getAvailableRank(bool worst) const;
    void setRank(Player* seat, int rank);
    // A seat has finished: it takes the best free rank.
    void setRank(LudoColor color);
    // A seat left: the worst free rank. True when that ended the match.
    bool playerLeft(LudoColor color);
    void findAndSetRankOfLast();
    // Rank and prize of one seat; the device's user is credited once per match id.
    void _setRank(Player* seat, int rank);
    // Rank -> {"color", "name", "coinWin", "crownWin"}: every seat; one whose rank is missing or
    // already taken goes under the next free key from 1.
    engine::ValueMapIntKey getGameEndReport() const;

protected:
    // The colour facing red at a table of two.
    LudoColor secondSeatColor() const {
        return _gameType == Game::SNAKES_LADDERS ? Color::BLUE : Color::YELLOW;
    }

    GameState _state = GAME_STOPPED;
    GameType _gameType = Game::LUDO;
    float _stateTime = 0.f;
    PageExtra _currGameExtra;
    std::string _gameId;
    std::int64_t _gameStartTime = 0;
    int _activePlayerIndex = Color::NONE;
    int _round = 0;
    std::map<LudoColor, engine::RefPtr<Player>> _players;
    std::vector<LudoColor> _readyColors;
    int _playerPopulation = 0;
    std::vector<LudoColor> _blockedColors;
};
