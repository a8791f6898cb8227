/*
 * Chooses and delivers a bot seat's answers. Each reply method draws its choice at once, waits on
 * a scheduler timer, and asks stillMyTurn again before it touches the board page. The smart type
 * runs through a list of checks in order of priority, the other picks at random. The distance
 * checks read _opponentPoints, which chooseToken refreshes through updateCachedOppTokenPoints
 * before it uses them; checkIfOppFearMove looks at the opponents' tokens directly.
 */
#include "Match/GameBot.h"

#include <algorithm>
#include <cstdint>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Match/ActiveGame.h"
#include "Match/BoardHelper.h"
#include "Match/Player.h"
#include "Views/GameBoard.h"
#include "engine/ui/Button.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"

using namespace engine;

namespace {

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }

// 1.0 s plus step seconds for each of 0 to 19 draws.
float replyDelay(float step) { return 1.0f + step * static_cast<float>(Globals::getRand(0, 20)); }

bool holds(const ValueVector& values, int n) {
    return std::any_of(values.begin(), values.end(), [n](const Value& v) { return v.asInt() == n; });
}

// Starts from 0, so an empty list gives 0.
int largest(const ValueVector& numbers) {
    int best = 0;
    for (const Value& n : numbers) best = std::max(best, n.asInt());
    return best;
}

// The list must not be empty; both choosers rule that out before they call this.
const Value& randomEntry(const ValueVector& values) {
    return values[static_cast<std::size_t>(Globals::getRand(0, static_cast<long>(values.size())))];
}

bool onBoardAwayFromHome(const Piece* piece) { return piece && !piece->isHome() && !piece->isOnGoal(); }

// Distances are taken in 64 bits, so no pair of fields can overflow them; only a distance a
// die can show is a number to look for.
bool isDieFace(std::int64_t n) { return n >= DiceNumber::ONE && n <= DiceNumber::SIX; }

}  // namespace

// The timer callbacks capture this, so one left pending would run on a deleted bot.
GameBot::~GameBot() { scheduler()->unscheduleAllForTarget(this); }

void GameBot::init(Player* player, ActiveGame* game, GameBoard* board) {
    _player = player;
    _game = game;
    _board = board;
}

LudoColor GameBot::color() const { return _player ? _player->getPlayerColor() : Color::NONE; }

bool GameBot::stillMyTurn() const {
    if (!_game || !_player || _game->getState() == GAME_STOPPED) return false;
    // A seat whose timer ran out stays the active one through the hand-over pause, but its turn
    // is over: an answer landing then would move for it in the next player's turn.
    const PlayerState state = _player->getPlayerState();
    if (state != PLAYER_DICE_ROLL && state != PLAYER_TOKEN_SELECTION) return false;
    // The seats are compared by colour, so a match without an active player, or with another
    // seat's turn, drops the answer.
    const Player* active = _game->getActivePlayer();
    return active && active->getPlayerColor() == color();
}

void GameBot::replyDiceRoll() {
    scheduler()->scheduleOnce(
        [this](float) {
            // The button is looked up when the timer fires, not when it is set, so the press goes
            // to whatever button the page has by then.
            if (!stillMyTurn() || !_board) return;
            if (ui::Button* dice = _board->getDiceButton(color())) _board->onButtonClicked(dice, 0);
        },
        this, replyDelay(0.1f), kDiceKey);
}

void GameBot::replyNumberSelection(const ValueVector& numbers, int token) {
    if (numbers.empty()) return;
    // The choice is fixed before the pause and captured by value, so the timer needs neither the
    // list nor a second draw.
    const int number = chooseNumber(numbers, token);
    scheduler()->scheduleOnce(
        [this, number, token](float) {
            if (stillMyTurn() && _board) _board->onNumberSelection(number, token);
        },
        this, replyDelay(0.2f), kNumberKey);
}

void GameBot::replyTokenSelection(const ValueVector& tokens) {
    if (tokens.empty()) return;
    const int token = chooseToken(tokens);
    scheduler()->scheduleOnce(
        [this, token](float) {
            if (stillMyTurn() && _board) _board->onTokenSelected(token, color());
        },
        this, replyDelay(0.2f), kTokenKey);
}

// Order for the smart type: a number that reaches an opponent, then the largest number if the
// token is at risk or an opponent can kill it, then a number that ends on a star, and otherwise
// the largest. Returns -1 only for an empty list.
int GameBot::chooseNumber(const ValueVector& numbers, int token) {
    if (numbers.empty()) return -1;
    if (_type != BOT_SMART) return randomEntry(numbers).asInt();
    const int kill = checkIfCanKillAPiece(token);
    if (kill != -1) return kill;
    const int max = largest(numbers);
    if (checkIfPieceHighRateAndAtRisk(token)) return max;
    if (checkIfOppFearMove(token) == 9) return max;
    const int star = getNumberThatWillTakeToStar(token);
    return star != -1 ? star : max;
}

// Each pass goes through all tokens for one reason before the next reason is tried, so an
// endangered high-valued token beats a possible kill, whatever their places in the list. Within a
// pass the first match wins.
int GameBot::chooseToken(const ValueVector& tokens) {
    if (tokens.empty()) return -1;
    if (_type != BOT_SMART) return randomEntry(tokens).asInt();
    updateCachedOppTokenPoints();
    for (const Value& t : tokens) {
        if (checkIfPieceHighRateAndAtRisk(t.asInt())) return t.asInt();
    }
    for (const Value& t : tokens) {
        if (checkIfCanKillAPiece(t.asInt()) != -1) return t.asInt();
    }
    for (const Value& t : tokens) {
        if (checkIfOppFearMove(t.asInt()) == 9) return t.asInt();
    }
    for (const Value& t : tokens) {
        if (_player && _player->isPieceAtHome(t.asInt())) return t.asInt();
    }
    for (const Value& t : tokens) {
        if (getNumberThatWillTakeToStar(t.asInt()) != -1) return t.asInt();
    }
    // Last resort before a random pick: the lowest-valued token that is neither in this list nor
    // on its own colour's globe. Tokens in the list have an opponent a short way ahead and are
    // held back.
    const ValueVector safe = findKeepSafePiece(tokens);
    const LudoColor c = color();
    int best = -1;
    int bestValue = 0;
    for (const Value& t : tokens) {
        const Piece* piece = _player ? _player->getPieceByIndex(t.asInt()) : nullptr;
        if (!piece || holds(safe, t.asInt()) || piece->isSelfGlobe(c)) continue;
        const int value = piece->getValuePoint(c);
        // The -1 test lets the first candidate in whatever its value. The strict comparison keeps
        // the earlier token on a tie.
        if (best == -1 || value < bestValue) {
            best = t.asInt();
            bestValue = value;
        }
    }
    if (best != -1) return best;
    return randomEntry(tokens).asInt();
}

// Rebuilt from nothing each time, so tokens that have moved leave no old entries. Tokens at home
// or on the goal are left out, as they can neither hit nor be hit. Without a match the list stays
// empty.
void GameBot::updateCachedOppTokenPoints() {
    _opponentPoints.clear();
    if (!_game) return;
    for (const auto& seat : _game->getAllPlayers()) {
        if (seat.first == color()) continue;
        for (int t = 1; t <= 4; ++t) {
            const Piece* piece = seat.second->getPieceByIndex(t);
            if (onBoardAwayFromHome(piece)) _opponentPoints.emplace_back(piece->getGlobalBoxIndex());
        }
    }
}

bool GameBot::checkIfPieceHighRateAndAtRisk(int t) const {
    const Piece* piece = _player ? _player->getPieceByIndex(t) : nullptr;
    const LudoColor c = color();
    if (!piece || !piece->isHighValued(c) || piece->isOnStar() || piece->isOnGlobe() || piece->isOnWinnerRoad()) {
        return false;
    }
    const std::int64_t x = piece->getGlobalBoxIndex();
    return std::any_of(_opponentPoints.begin(), _opponentPoints.end(), [x](const Value& o) {
        // Positive when the opponent stands behind. For a token on 20, an opponent on 14 is 6
        // behind and counts; one on 13 is 7 behind, beyond a single die, and does not.
        const std::int64_t behind = x - o.asInt();
        return behind >= 1 && behind <= 6;
    });
}

// Returns the rolled number that lands exactly on an opponent, or -1. A token on 10 with an
// opponent on 14 needs a rolled 4. With several targets the first in the cached list decides.
int GameBot::checkIfCanKillAPiece(int t) const {
    const Piece* piece = _player ? _player->getPieceByIndex(t) : nullptr;
    if (!piece || piece->isOnWinnerRoad()) return -1;
    const std::int64_t x = piece->getGlobalBoxIndex();
    for (const Value& o : _opponentPoints) {
        const std::int64_t n = o.asInt() - x;
        if (isDieFace(n) && _player->checkHasRolledNumber(static_cast<int>(n))) return static_cast<int>(n);
    }
    return -1;
}

int GameBot::getNumberThatWillTakeToStar(int t) const {
    const Piece* piece = _player ? _player->getPieceByIndex(t) : nullptr;
    if (!piece || piece->isOnWinnerRoad()) return -1;
    const std::int64_t x = piece->getGlobalBoxIndex();
    for (const Value& n : _player->getAllRolledNumbers()) {
        const std::int64_t to = x + n.asInt();
        // The range test comes first so that the cast to int cannot cut a larger sum. From 18 a
        // rolled 4 gives 22, a star, and 4 is returned.
        if (to >= 1 && to <= BoardHelper::TRACK_LENGTH && BoardHelper::isOnStar(static_cast<int>(to))) return n.asInt();
    }
    return -1;
}

// The results are codes, not distances: 9 when some opponent's token can kill this one where it
// stands, 10 when none can or the token is missing. Both choosers test for 9.
int GameBot::checkIfOppFearMove(int t) const {
    const Piece* piece = _player ? _player->getPieceByIndex(t) : nullptr;
    if (!piece || !_game) return 10;
    const LudoColor c = color();
    const int x = piece->getGlobalBoxIndex();
    for (const auto& seat : _game->getAllPlayers()) {
        if (seat.first == c) continue;
        for (int n = 1; n <= 4; ++n) {
            const Piece* other = seat.second->getPieceByIndex(n);
            if (onBoardAwayFromHome(other) && other->canKill(c, x)) return 9;
        }
    }
    return 10;
}

ValueVector GameBot::findKeepSafePiece(const ValueVector& tokens) const {
    ValueVector safe;
    for (const Value& t : tokens) {
        if (holds(safe, t.asInt())) continue;
        const Piece* piece = _player ? _player->getPieceByIndex(t.asInt()) : nullptr;
        if (!piece || piece->isOnWinnerRoad()) continue;
        const std::int64_t x = piece->getGlobalBoxIndex();
        const bool chased = std::any_of(_opponentPoints.begin(), _opponentPoints.end(), [x](const Value& o) {
            // An opponent 1 to 8 fields ahead counts: for a token on 10 that is 11 to 18, and 19
            // no longer does.
            return x < o.asInt() && o.asInt() < x + 9;
        });
        if (chased) safe.push_back(t);
    }
    return safe;
}
