/*
 * Keeps the rules of one match: who sits where, whose turn it is, when the match starts and ends,
 * and who wins what. Seats are created first and filled through setPlayerInfo; update then runs
 * the countdown, gives red the first turn and drives the active seat. Finishing and leaving both
 * pass through setRank, which ends the match once a single seat is unsettled, and
 * findAndSetRankOfLast then places that seat. Prizes are worked out in _setRank, the one place
 * that credits the device's user, so the match id must be set before ranks are given.
 */
#include "Match/ActiveGame.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/UserLocalStorage.h"
#include "Match/BoardHelper.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

constexpr float kRedCountdownSeconds = 2.0f;
// One round of the four colours.
constexpr int kMaxTurnSteps = 4;
// The places of a match of four (the result screen has a row for each).
constexpr int kMaxRank = 4;

}  // namespace

// The seats are made while _gameType still has its default of Ludo, so a table of two gets red and
// yellow here.
ActiveGame::ActiveGame(const PageExtra& extra) : _currGameExtra(extra), _playerPopulation(extra.players) {
    populatePlayers(_playerPopulation);
}

ActiveGame::ActiveGame() = default;

// A count other than 2, 3 or 4 adds no seats.
void ActiveGame::populatePlayers(int count) {
    std::vector<LudoColor> colors;
    if (count == 4) {
        colors = {Color::RED, Color::GREEN, Color::YELLOW, Color::BLUE};
    } else if (count == 3) {
        colors = {Color::RED, Color::GREEN, Color::YELLOW};
    } else if (count == 2) {
        colors = {Color::RED, secondSeatColor()};
    }
    for (LudoColor color : colors) {
        // A seat that exists is kept with its state, so a second call only fills gaps.
        if (_players.count(color)) continue;
        RefPtr<Player> seat = RefPtr<Player>::adopt(new (std::nothrow) Player(color, _gameType));
        if (seat) _players[color] = seat;
    }
}

Player* ActiveGame::getPlayerByColor(LudoColor color) const {
    auto it = _players.find(color);
    return it != _players.end() ? it->second.get() : nullptr;
}

std::map<LudoColor, Player*> ActiveGame::getAllPlayers() const {
    std::map<LudoColor, Player*> seats;
    for (const auto& seat : _players) seats.emplace(seat.first, seat.second.get());
    return seats;
}

Player* ActiveGame::getPlayerByIndex(int index) const {
    if (_playerPopulation == 2) {
        if (index != Color::RED && index != secondSeatColor()) return nullptr;
    }
    return getPlayerByColor(index);
}

Player* ActiveGame::getMyPlayer() const {
    for (const auto& seat : _players) {
        if (seat.second->isUser()) return seat.second.get();
    }
    return nullptr;
}

// The map is ordered by colour, so seats are offered from red upwards; a seat freed by
// removePlayer is offered again.
LudoColor ActiveGame::getNextColor() const {
    for (const auto& seat : _players) {
        if (!seat.second->getPlaying()) return seat.first;
    }
    return Color::NONE;
}

LudoColor ActiveGame::chooseMyColor() const {
    // The two colours of a table of two are not neighbours (1 and 3, or 1 and 4), so the second is
    // named outright instead of drawn from a range.
    if (_playerPopulation == 2) {
        return Globals::getRand(0, 2) == 0 ? Color::RED : secondSeatColor();
    }
    return static_cast<LudoColor>(Globals::getRand(Color::RED, Color::RED + _playerPopulation));
}

void ActiveGame::setPlayerInfo(LudoColor color, const ValueMap& info) {
    Player* seat = getPlayerByColor(color);
    if (!seat) return;
    seat->initInfo(info);
    // The seat stays the colour it is filed under, whatever colour the map names.
    seat->setPlayerColor(color);
    seat->setPlaying(true);
    // Listed once per colour: information that arrives twice for a seat must not raise the ready
    // count, which isAllPlayerReady compares with the population.
    if (std::find(_readyColors.begin(), _readyColors.end(), color) == _readyColors.end()) _readyColors.push_back(color);
    if (seat->getTurnsMissed() > 2) seat->setStateTime(5.0f);
    auto rank = info.find("RK");
    if (rank != info.end()) {
        // Four seats have four places; an unranked seat says 0 or -1.
        const int place = rank->second.asInt();
        if (place >= 1 && place <= kMaxRank) {
            // Goes through setRank, not the seat's own setter, because a restored rank can end the
            // match: at a table of four the third settled seat sets GAME_ENDED.
            setRank(seat, place);
        } else if (place != 0 && place != -1) {
            log("match: rank %s for colour %d dropped", rank->second.getDescription().c_str(), color);
        }
    }
}

// The seat itself stays in the map; it merely stops counting as ready and becomes free for
// getNextColor.
void ActiveGame::removePlayer(LudoColor color) {
    Player* seat = getPlayerByColor(color);
    if (!seat) return;
    seat->setPlaying(false);
    auto it = std::find(_readyColors.begin(), _readyColors.end(), color);
    if (it != _readyColors.end()) _readyColors.erase(it);
}

bool ActiveGame::isBlocked(LudoColor color) const {
    return std::find(_blockedColors.begin(), _blockedColors.end(), color) != _blockedColors.end();
}

void ActiveGame::reconnectPlayer(LudoColor color, const ValueMap& info) {
    Player* seat = getPlayerByColor(color);
    if (!seat) return;
    auto timeLeft = info.find("TL");
    if (timeLeft != info.end()) {
        // More than the turn's limit, or less than nothing, is no time a turn can have left.
        const int seconds = timeLeft->second.asInt();
        if (seconds >= 0 && static_cast<float>(seconds) <= seat->getTimeLimit()) {
            seat->setTimeLeft(seconds);
        } else {
            log("match: time left %s for colour %d dropped", timeLeft->second.getDescription().c_str(), color);
        }
    }
    auto rolled = info.find("DR");
    // Without a list of rolls the numbers the seat already has are left alone; they are cleared
    // only when there is something to replace them.
    if (rolled == info.end() || rolled->second.getType() != Value::Type::VECTOR) return;
    seat->clearRolledNumbers();
    seat->clearPreKilledNumbers();
    auto undone = info.find("UN");
    // With the undo flag, the first two sixes go back as rolled numbers and the rest as pre-killed
    // ones. Rolls of six, six, four give two rolled sixes and a pre-killed four; with six, six,
    // six the third six is pre-killed.
    if (undone != info.end() && undone->second.asBool()) {
        int sixesPlaced = 0;
        for (const Value& n : rolled->second.asValueVector()) {
            if (n.asInt() == DiceNumber::SIX && sixesPlaced < 2) {
                seat->updateRolledNumbers(n.asInt(), false);
                ++sixesPlaced;
            } else {
                seat->updatePrekilledNumber(n.asInt());
            }
        }
        // The user's own seat gets one more rolled six on top of those restored above; other seats
        // do not.
        if (seat->isUser()) seat->updateRolledNumbers(DiceNumber::SIX, false);
        return;
    }
    for (const Value& n : rolled->second.asValueVector()) seat->updateRolledNumbers(n.asInt(), false);
}

// Worked on colour numbers 1 to 4. In Ludo for two, red 1 goes to 3 and 3 + 2 = 5 passes blue, so
// the turn returns to red. With three seats, 3 + 1 = 4 exceeds the population and wraps to red as
// well.
int ActiveGame::getNext(int color) const {
    if (_playerPopulation == 2) {
        if (_gameType == Game::SNAKES_LADDERS) return color == Color::RED ? Color::BLUE : Color::RED;
        return color + 2 > Color::BLUE ? Color::RED : color + 2;
    }
    return color + 1 > _playerPopulation ? Color::RED : color + 1;
}

Player* ActiveGame::getSwitchTurnToNext() {
    int color = _activePlayerIndex;
    // Four steps come back round to the seat that started, so the last seat still playing gets the
    // turn again. The active index is written only once a seat is found, which leaves it untouched
    // when none is.
    for (int step = 0; step < kMaxTurnSteps; ++step) {
        color = getNext(color);
        Player* seat = getPlayerByIndex(color);
        if (seat && !seat->isGameOver() && !seat->hasGameLeft()) {
            _activePlayerIndex = color;
            seat->toggleTurn(true);
            return seat;
        }
    }
    return nullptr;
}

void ActiveGame::setPlayerTurn(LudoColor color, PlayerState state) {
    // The index is stored even if the colour has no seat; getActivePlayer then gives null and
    // updatePlayers does nothing.
    _activePlayerIndex = color;
    Player* seat = getPlayerByColor(color);
    if (!seat) return;
    seat->toggleTurn(true);
    // Token selection is switched on after the turn itself has been started, not instead of it.
    if (state == PLAYER_TOKEN_SELECTION) seat->toggleTurnForTokenSelection(true);
}

void ActiveGame::setState(GameState state, bool restartTimer) {
    _state = state;
    if (restartTimer) _stateTime = 0.f;
}

void ActiveGame::update(float dt) {
    _stateTime += dt;
    if (_state == GAME_COUNTDOWN) {
        const Player* me = getMyPlayer();
        // Only a user seated as red, who moves first, gets the two seconds. For everybody else the
        // limit is 0, so the match starts on the first update with a positive dt.
        const float countdown = me && me->getPlayerColor() == Color::RED ? kRedCountdownSeconds : 0.f;
        if (_stateTime > countdown) {
            // The clock restarts with the running state. The active seat's own timer first
            // advances on the next update, since the running branch is not entered in this one.
            setState(GAME_RUNNING, true);
            _activePlayerIndex = Color::RED;
            if (Player* red = getPlayerByColor(Color::RED)) red->toggleTurn(true);
        }
    } else if (_state == GAME_RUNNING) {
        updatePlayers(dt);
    }
}

void ActiveGame::updatePlayers(float dt) {
    if (Player* active = getActivePlayer()) active->update(dt);
}

float ActiveGame::getGiftCostMultiplier() const {
    if (getCurrGameMode() == Mode::PRIVATE_TABLE) return 0.5f;
    // A match without a fee tier (offline play) costs nothing: asking the store for tier 0, which
    // the server's table lacks, would swap that whole table for the shipped fees.
    if (_currGameExtra.roomType == Room::NONE) return 0.2f;
    const std::int64_t cost = ConfigController::sharedController()->getRoomCost(_currGameExtra.roomType);
    if (cost <= 0) return 0.2f;
    // A fee of 5000 gives 0.5 and 10000 gives 1; from 25000 upwards the result stays at 2.5.
    return std::min(static_cast<float>(static_cast<double>(cost) / 10000.0), 2.5f);
}

void ActiveGame::initGameId() {
    _gameStartTime = Globals::secondNow();
    User* user = UserController::sharedController()->getCurrentUser();
    // Without a user the start time is already new but the id keeps its earlier value.
    if (!user) return;
    _gameId = user->getPid() + std::to_string(_gameStartTime);
}

std::string ActiveGame::getGameIdentity() const {
    std::string identity = std::to_string(_playerPopulation);
    if (getCurrGameVariation() == Variant::FAST) identity += "fast";
    identity += _gameType == Game::SNAKES_LADDERS ? "ss" : "ludo";
    if (getCurrGameMode() == Mode::PRIVATE_TABLE) identity += "private";
    return identity;
}

std::string ActiveGame::gamePlayersInfo() const {
    int bots = 0;
    int localHumans = 0;
    for (const auto& seat : _players) {
        if (seat.second->getPlayerType() == PLAYER_BOT) ++bots;
        if (seat.second->getPlayerType() == PLAYER_LOCAL_HUMAN) ++localHumans;
    }
    return "b" + std::to_string(bots) + "h" + std::to_string(localHumans);
}

int ActiveGame::getAvailableRank(bool worst) const {
    // Indexed by rank itself, so slot 0 is unused. An unranked seat's -1 is filtered out below
    // before it can index the array.
    bool taken[5] = {false, false, false, false, false};
    for (const auto& seat : _players) {
        const int rank = seat.second->getRank();
        if (rank >= 1 && rank <= 4) taken[rank] = true;
    }
    // Places end at the population: at a table of three with rank 1 taken, the best free rank is 2
    // and the worst is 3.
    const int highest = std::min(_playerPopulation, 4);
    if (worst) {
        for (int rank = highest; rank >= 1; --rank) {
            if (!taken[rank]) return rank;
        }
    } else {
        for (int rank = 1; rank <= highest; ++rank) {
            if (!taken[rank]) return rank;
        }
    }
    return -1;
}

// The rank is written before the count, so the seat just ranked counts as settled. A seat counts
// once, whether it is over, has left or merely holds a rank.
void ActiveGame::setRank(Player* seat, int rank) {
    if (!seat) return;
    _setRank(seat, rank);
    int settled = 0;
    for (const auto& other : _players) {
        const Player* p = other.second.get();
        if (p->isGameOver() || p->hasGameLeft() || p->getRank() != -1) ++settled;
    }
    // One seat short of the population means the outcome is decided: three settled of four, or one
    // of two. The test is for equality, so ranking the last seat later does not restart the state
    // clock.
    if (settled + 1 == _playerPopulation) setState(GAME_ENDED, true);
}

void ActiveGame::setRank(LudoColor color) {
    Player* seat = getPlayerByColor(color);
    // A seat is ranked once: ranking it again would free its place for a second prize.
    if (!seat || seat->getRank() != -1) return;
    setRank(seat, getAvailableRank(false));
    // The call above may have ended the match, which leaves one seat without a place.
    if (isGameEnd()) findAndSetRankOfLast();
}

bool ActiveGame::playerLeft(LudoColor color) {
    Player* seat = getPlayerByColor(color);
    if (!seat || seat->hasGameLeft()) return false;
    // A seat that has finished keeps its place and its prize.
    if (seat->isGameOver() || seat->getRank() != -1) {
        seat->setPlayerState(PLAYER_LEFT);
        return false;
    }
    // Leavers fill the table from the bottom. At a table of four where nobody finishes, they get
    // 4, 3 and 2 in turn; the third ends the match and the remaining seat is given 1.
    const int rank = getAvailableRank(true);
    seat->setPlayerState(PLAYER_LEFT);
    setRank(seat, rank);
    if (!isGameEnd()) return false;
    findAndSetRankOfLast();
    return true;
}

// Expects at most one unranked seat, because the rank is chosen once before the loop. With every
// seat ranked it changes nothing. It calls _setRank directly, so the match state and its clock are
// not touched again.
void ActiveGame::findAndSetRankOfLast() {
    const int rank = getAvailableRank(true);
    for (auto& seat : _players) {
        if (seat.second->getRank() == -1) _setRank(seat.second.get(), rank);
    }
}

void ActiveGame::_setRank(Player* seat, int rank) {
    if (!seat) return;
    const GameEndRewards prize = BoardHelper::getGameReward(getCurrGameMode(), getCurrGameVariation(),
                                                            _currGameExtra.roomType, _playerPopulation);
    seat->setRank(rank);
    bool second = false;
    // Second place is paid only at tables of three or four; first place is paid at each size.
    // Other ranks leave here with the rank set and no prize.
    if ((_playerPopulation == 3 || _playerPopulation == 4) && rank == 2) {
        second = true;
    } else if (rank != 1) {
        return;
    }
    const int coins = second ? prize.secondCoins : prize.firstCoins;
    const int crowns = second ? prize.secondCrowns : prize.firstCrowns;
    seat->setCoinWin(coins);
    seat->setCrownWin(crowns);

    // Every winning seat shows its prize, but only the device's user has an account to credit.
    if (!seat->isUser()) return;
    User* user = UserController::sharedController()->getCurrentUser();
    if (!user) return;
    UserLocalStorage* store = UserLocalStorage::getInstance();
    if (store->isRewardFlushed(_gameId)) return;
    AnalyticsController::sharedController()->count(StatCounter::Economy, coins, second ? "second" : "first",
                                                   getGameIdentity(), gamePlayersInfo(), "", "");
    // Marked before the coins and crowns are added, so that a further call for this match id stops
    // at the check above and does not pay twice.
    store->setRewardFlushed(_gameId);
    user->updateCoinCount(coins, true);
    user->updateXP(crowns, true);
}

ValueMapIntKey ActiveGame::getGameEndReport() const {
    ValueMapIntKey report;
    // A prize key is present only when the amount is above zero, so readers must allow for its
    // absence.
    auto lineOf = [](const Player* seat) {
        ValueMap line;
        line["color"] = seat->getPlayerColor();
        line["name"] = seat->getName();
        if (seat->getCoinWin() > 0) line["coinWin"] = seat->getCoinWin();
        if (seat->getCrownWin() > 0) line["crownWin"] = seat->getCrownWin();
        return Value(line);
    };
    // Keyed by rank, yet no seat may be lost: a seat without a rank of its own (none yet, or
    // one an earlier seat holds) takes the next free key, after every seat with one.
    std::vector<const Player*> unplaced;
    for (const auto& entry : _players) {
        const Player* seat = entry.second.get();
        const int rank = seat->getRank();
        if (rank >= 1 && rank <= kMaxRank && report.find(rank) == report.end()) {
            report[rank] = lineOf(seat);
        } else {
            unplaced.push_back(seat);
        }
    }
    // Suppose red, green, yellow and blue hold ranks 1, -1, 1 and 3. Red and blue take keys 1 and
    // 3 in the first pass; green then gets 2 and yellow gets 4.
    int key = 1;
    for (const Player* seat : unplaced) {
        while (report.find(key) != report.end()) ++key;
        report[key] = lineOf(seat);
    }
    // Each call of this method also counts the result in the analytics, so it is not a plain
    // getter.
    if (const Player* me = getMyPlayer()) {
        const std::string won =
            "cr_" + std::to_string(me->getCrownWin()) + "_co_" + std::to_string(me->getCoinWin());
        AnalyticsController::sharedController()->count(StatCounter::Game, me->getRank(), won, getGameIdentity(),
                                                       gamePlayersInfo(), "", "");
    }
    return report;
}
