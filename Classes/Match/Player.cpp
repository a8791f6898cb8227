/*
 * Runs one seat's turn for both Ludo and Snakes-and-Ladders. The constructor leaves the token
 * slots empty, and initInfo fills them, so token lookups give null before it. toggleTurn opens a
 * turn, update runs its clock, and the rolled and pre-killed lists hold the numbers still to
 * spend. Questions such as getOptionsForPiece and getPath leave the seat as it is;
 * applyPieceMovement and applySSPieceMovement then move the token. State changes are made before
 * the matching event is published, so a handler that reads the seat finds it up to date.
 */
#include "Match/Player.h"

#include <algorithm>
#include <cstddef>
#include <new>

#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "Match/BoardHelper.h"
#include "Match/GameBot.h"
#include "Profile/ConfigController.h"
#include "SnakesLadders/SaanpSeedhiBot.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

constexpr const char* kWarningSound = "warning.mp3";
constexpr int kSix = DiceNumber::SIX;
// The third missed turn takes a seat out of the match: no count goes past it.
constexpr int kMostTurnsMissed = 3;

// Where a token leaves the shared track for its home column.
int turnOffPoint(LudoColor color, Variation variation) {
    return variation == Variant::FAST ? BoardHelper::getOriginPoint(color) : BoardHelper::preGoalPathPoint(color);
}

bool isOnTrack(const Piece* piece) {
    return piece->isOnGlobe() || piece->isOnStar() || piece->isOut();
}

// The token at slot i, numbered i + 1, in the yard.
RefPtr<Piece> newPiece(std::size_t i) {
    // A failed allocation gives a null slot instead of an exception, which is why users of _pieces
    // test for null.
    return RefPtr<Piece>::adopt(new (std::nothrow) Piece(static_cast<int>(i) + 1));
}

}  // namespace

Player::Player(LudoColor color, GameType gameType) : _gameType(gameType), _playerColor(color) {}

// Defined here because the header only forward-declares the two bot classes, and unique_ptr needs
// the complete types to delete them.
Player::~Player() = default;

void Player::setStateTime(float seconds) { restartClock(seconds); }

void Player::initInfo(const ValueMap& info) {
    auto it = info.find("NM");
    if (it != info.end()) _name = it->second.asString();
    it = info.find("PC");
    if (it != info.end()) _profilePicPath = it->second.asString();
    it = info.find("LV");
    if (it != info.end()) _level = it->second.asInt();
    // The colour has to be applied before the tokens below, because their field check and derived
    // state both depend on it.
    it = info.find("color");
    if (it != info.end()) _playerColor = it->second.asInt();
    it = info.find("PT");
    if (it != info.end()) _playerType = static_cast<PlayerType>(it->second.asInt());
    it = info.find("TM");
    if (it != info.end()) {
        const int missed = it->second.asInt();
        if (missed >= 0 && missed <= kMostTurnsMissed) {
            // Only 0 to 3 is accepted; for any other value the seat keeps the count it had.
            _turnsMissed = missed;
        } else {
            log("match: missed turns %s for colour %d dropped", it->second.getDescription().c_str(), _playerColor);
        }
    }

    it = info.find("TKS");
    // Without a token list the seat starts afresh: existing tokens are replaced by new ones in the
    // yard. With a list, existing tokens are kept and only empty slots are filled.
    if (it == info.end()) {
        for (std::size_t i = 0; i < _pieces.size(); ++i) _pieces[i] = newPiece(i);
        return;
    }

    // A seat always has its four tokens: the ones the map does not list wait in the yard.
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        if (!_pieces[i]) _pieces[i] = newPiece(i);
    }
    // Keys are the token number minus one; anything else would name a token the seat has not got.
    static const char* const kTokenKeys[] = {"0", "1", "2", "3"};
    const ValueMap& tokens = it->second.asValueMap();
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        auto entry = tokens.find(kTokenKeys[i]);
        if (entry == tokens.end() || !_pieces[i]) continue;
        const ValueMap& token = entry->second.asValueMap();
        auto gi = token.find("GI");
        // A token entry without "GI" counts as index 0, the yard. That index passes the field
        // check, so the log line below uses gi only when it was found.
        const int index = gi != token.end() ? gi->second.asInt() : 0;
        // A field off the colour's road would walk the token nowhere: it keeps its place.
        if (_gameType == Game::LUDO && !Piece::isFieldOf(_playerColor, index)) {
            log("match: field %s of token %zu of colour %d dropped", gi->second.getDescription().c_str(), i + 1,
                _playerColor);
            continue;
        }
        _pieces[i]->applyGlobalIndexWithStateCheck(_playerColor, index);
    }
}

Piece* Player::getPieceByIndex(int number) const {
    // Tokens are numbered from 1 and slots from 0, so token 4 is slot 3; 0, 5 or a negative number
    // gives null.
    if (number < 1 || number > static_cast<int>(_pieces.size())) return nullptr;
    return _pieces[static_cast<std::size_t>(number - 1)].get();
}

void Player::setGameBot(GameBot* bot) {
    // Resetting a unique_ptr to the pointer it already holds would delete the bot and leave a
    // dangling pointer, so the same bot is ignored.
    if (bot != _gameBot.get()) _gameBot.reset(bot);
}

void Player::setGameBot(SaanpSeedhiBot* bot) {
    if (bot != _ssBot.get()) _ssBot.reset(bot);
}

void Player::toggleTurn(bool on) {
    // Switching a turn off changes nothing here; only the start of a turn is handled.
    if (!on) return;
    _playerState = PLAYER_DICE_ROLL;
    // Both lists are emptied before the event goes out, so numbers left from the previous turn
    // cannot be spent in this one.
    _rolledNumbers.clear();
    _preKilledNumbers.clear();
    restartClock(0.f);
    ValueMap payload;
    payload["color"] = _playerColor;
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_PLAYER_TURN_DICE_ROLL, Value(payload));
}

// Gives the seat a fresh dice turn but, unlike toggleTurn, keeps the collected numbers and
// publishes nothing.
void Player::reActivate() {
    _playerState = PLAYER_DICE_ROLL;
    restartClock(0.f);
}

void Player::toggleTurnForTokenSelection(bool /*on*/) {
    // The number lists stay untouched, since the options for each token are worked out from them.
    // Choosing a token gets a full time limit of its own.
    _playerState = PLAYER_TOKEN_SELECTION;
    restartClock(0.f);
}

void Player::rollAgain() {
    // The clock restarts for any seat; the roll that follows acts only for a bot, so another seat
    // just gains time.
    restartClock(0.f);
    rollDice();
}

void Player::rollDice() {
    if (!isBot()) return;
    if (_gameType == Game::LUDO) {
        if (_gameBot) _gameBot->replyDiceRoll();
    } else if (_gameType == Game::SNAKES_LADDERS) {
        if (_ssBot) _ssBot->replyDiceRoll();
    }
}

void Player::update(float dt) {
    // The clock also advances while the seat is idle, but then it can neither warn nor run out.
    _stateTime += dt;
    if (_playerState == PLAYER_IDLE) return;
    if (_stateTime > getTimeLimit()) {
        // Going idle before publishing keeps the next frame from reporting the same timeout again.
        // Nothing is changed after the publish, so a state set by a handler stands.
        _playerState = PLAYER_IDLE;
        restartClock(0.f);
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_PLAYER_TIME_UP, Value::Null);
        return;
    }
    const int secondsLeft = wholeSecondsLeft();
    // With a limit of 30, at 20.5 seconds elapsed the clock shows 9, and at 21.1 it shows 8, so
    // the sound plays. The change from 10 to 9 is silent, because the previous second has to be 1
    // to 9.
    if (isWarningSecond(secondsLeft, _lastWarnedSecond)) {
        SoundController::sharedController()->playSound(kWarningSound);
    }
    _lastWarnedSecond = secondsLeft;
}

float Player::getTimeLimit() const { return _playerType == PLAYER_REMOTE ? 32.0f : 30.0f; }

float Player::getTimeLeftPercent() const {
    if (_playerState != PLAYER_DICE_ROLL && _playerState != PLAYER_TOKEN_SELECTION) return 0.f;
    const float limit = getTimeLimit();
    // With 7.5 of 30 seconds used, this gives 22.5 / 30 * 100 = 75.
    return (limit - _stateTime) / limit * 100.f;
}

// The clock stores elapsed time, so the remaining time is converted: 12 seconds left of 30 becomes
// 18 elapsed.
void Player::setTimeLeft(int seconds) { restartClock(getTimeLimit() - static_cast<float>(seconds)); }

void Player::restartClock(float elapsed) {
    _stateTime = elapsed;
    // Nothing is pending for the second the clock shows now, so the next frame warns only when a
    // whole second of the new count has passed.
    _lastWarnedSecond = wholeSecondsLeft();
}

// The cast cuts off the fraction, so 9.9 seconds left counts as 9.
int Player::wholeSecondsLeft() const { return static_cast<int>(getTimeLimit() - _stateTime); }

bool Player::isDiceNumber(int number) const {
    if (number >= DiceNumber::ONE && number <= DiceNumber::SIX) return true;
    // Below 1 means no number; above 6 is no face of a die.
    if (number > DiceNumber::SIX) log("match: dice number %d for colour %d dropped", number, _playerColor);
    return false;
}

void Player::updateRolledNumbers(int number, bool clearFirst) {
    if (clearFirst) _rolledNumbers.clear();
    if (isDiceNumber(number)) _rolledNumbers.emplace_back(number);
}

void Player::updatePrekilledNumber(int number) {
    if (isDiceNumber(number)) _preKilledNumbers.emplace_back(number);
}

void Player::moveRolledNumbersToPreKill() {
    // Appended, so numbers kept back earlier in the turn stay in front of the newly moved ones.
    _preKilledNumbers.insert(_preKilledNumbers.end(), _rolledNumbers.begin(), _rolledNumbers.end());
    _rolledNumbers.clear();
}

ValueVector Player::getAllRolledNumbers() const {
    // Works on a copy, so a caller can walk the result while the seat's own lists change.
    ValueVector all = _rolledNumbers;
    all.insert(all.end(), _preKilledNumbers.begin(), _preKilledNumbers.end());
    return all;
}

bool Player::contains(const ValueVector& numbers, int number) {
    for (const Value& n : numbers) {
        if (n.asInt() == number) return true;
    }
    return false;
}

bool Player::checkHasRolledNumber(int number) const {
    return contains(_rolledNumbers, number) || contains(_preKilledNumbers, number);
}

void Player::removeRolledNumber(int number) {
    for (ValueVector* list : {&_rolledNumbers, &_preKilledNumbers}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->asInt() == number) {
                list->erase(it);
                // One call spends one number: of two rolled fives, the second stays. Leaving at
                // once also avoids using the iterator that erase has invalidated.
                return;
            }
        }
    }
}

std::size_t Player::lastTripleSix() const {
    // Searches from the end, with i one past the run being tested; stopping at 3 keeps i - 3 from
    // wrapping below zero. For 6, 6, 6, 6 the answer is 1, not 0.
    for (std::size_t i = _rolledNumbers.size(); i >= 3; --i) {
        if (_rolledNumbers[i - 1].asInt() == kSix && _rolledNumbers[i - 2].asInt() == kSix &&
            _rolledNumbers[i - 3].asInt() == kSix) {
            return i - 3;
        }
    }
    return _rolledNumbers.size();
}

bool Player::checkTripleSix() const { return lastTripleSix() < _rolledNumbers.size(); }

void Player::truncateTripleSix() {
    const std::size_t at = lastTripleSix();
    if (at == _rolledNumbers.size()) return;
    const auto first = _rolledNumbers.begin() + static_cast<std::ptrdiff_t>(at);
    // 6, 6, 6, 2 becomes 2, and 6, 6, 6, 6 keeps its first six. Numbers around the run stay in
    // order.
    _rolledNumbers.erase(first, first + 3);
}

int Player::getUndoRollCost() const {
    const ValueVector& costs = ConfigController::sharedController()->getRollCosts();
    if (costs.empty()) return -1;
    const std::size_t last = costs.size() - 1;
    const std::size_t at = _undoCount < 0 ? 0 : static_cast<std::size_t>(_undoCount);
    // Undos beyond the end of the list go on costing its last price: with three prices, a count of
    // 5 uses the third. A negative count uses the first.
    return costs[at < last ? at : last].asInt();
}

ValueVector Player::getPath(int token, int count, Variation variation) const {
    ValueVector path;
    const Piece* piece = getPieceByIndex(token);
    if (!piece) return path;
    // Leaving the yard is a single step onto the origin, whatever count says.
    if (piece->isHome()) {
        path.emplace_back(BoardHelper::getOriginPoint(_playerColor));
        return path;
    }
    const int turnOff = turnOffPoint(_playerColor, variation);
    const int roadEnd = BoardHelper::getPieceEndPoint(_playerColor);
    int at = piece->getGlobalBoxIndex();
    // Once the token is in its home column, this flag keeps indices above the track length from
    // wrapping back to 1.
    bool road = piece->isOnWinnerRoad();
    // The walk ends at the goal even when count would go further: there is no field beyond it.
    for (int step = 0; step < count && !BoardHelper::isOnGoal(at); ++step) {
        // The turn-off is tested before the plain step, otherwise the token would start another
        // lap. A token one field short of it with count 2 passes the turn-off and then the first
        // column field.
        if (at == turnOff) {
            at = BoardHelper::getGoalPathOrigin(_playerColor);
            road = true;
        } else if (at == roadEnd) {
            at = BoardHelper::GOAL_INDEX;
        } else {
            ++at;
            if (at > BoardHelper::TRACK_LENGTH && !road) at = 1;
        }
        path.emplace_back(at);
    }
    return path;
}

ValueVector Player::getOptionsForPiece(int token, Variation /*variation*/) const {
    ValueVector options;
    const Piece* piece = getPieceByIndex(token);
    const ValueVector numbers = getAllRolledNumbers();
    if (!piece || numbers.empty() || piece->isOnGoal()) return options;
    if (piece->isHome()) {
        // A six is offered once, however many were rolled, because any one of them brings the
        // token out.
        if (contains(numbers, kSix)) options.emplace_back(kSix);
        return options;
    }
    if (piece->isOnWinnerRoad()) {
        const int end = BoardHelper::getPieceEndPoint(_playerColor);
        for (const Value& n : numbers) {
            // The goal is one step beyond the column's last field, hence the - 1. A token two
            // fields before that last field can use 1, 2 or 3; a higher number would overshoot the
            // goal.
            if (end >= piece->getGlobalBoxIndex() + n.asInt() - 1) options.push_back(n);
        }
        return options;
    }
    if (isOnTrack(piece)) options = numbers;
    return options;
}

ValueVector Player::getMovablePieces() const {
    ValueVector movable;
    for (int token = 1; token <= static_cast<int>(_pieces.size()); ++token) {
        // The options do not depend on the variation.
        if (!getOptionsForPiece(token, Variant::CLASSIC).empty()) movable.emplace_back(token);
    }
    return movable;
}

bool Player::applyPieceMovement(int token, int index) {
    Piece* piece = getPieceByIndex(token);
    if (!piece) return true;
    // Index and state are set together, because the later checks read the state and the path
    // starts from the index.
    piece->setGlobalBoxIndex(index);
    piece->setState(BoardHelper::getLandingState(_playerColor, index));
    if (!piece->isOnGoal()) return true;
    // The token that has just landed is already counted here, so the fourth arrival finishes the
    // seat before the event is published.
    if (getPiecesInGoal() == static_cast<int>(_pieces.size())) _playerState = PLAYER_FINISHED;
    ValueMap payload;
    payload["color"] = _playerColor;
    payload["index"] = token;
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_PIECE_GOAL_REACHED, Value(payload));
    return false;
}

void Player::setToRetrival(int token) {
    Piece* piece = getPieceByIndex(token);
    if (!piece) return;
    piece->setState(PIECE_HOME);
    // The yard is index 0 together with the home state; getPath and getOptionsForPiece recognise
    // it by the state.
    piece->setGlobalBoxIndex(0);
}

bool Player::isPieceAtHome(int token) const {
    const Piece* piece = getPieceByIndex(token);
    return piece && piece->isHome();
}

int Player::getPiecesInGoal() const {
    int inGoal = 0;
    for (const RefPtr<Piece>& piece : _pieces) {
        if (piece && piece->isOnGoal()) ++inGoal;
    }
    return inGoal;
}

std::string Player::getStatus() const {
    if (_gameType == Game::SNAKES_LADDERS) {
        const Piece* first = getPieceByIndex(1);
        return first ? std::to_string(first->getGlobalBoxIndex()) : std::string();
    }
    std::string status;
    for (const RefPtr<Piece>& piece : _pieces) {
        // Each index is followed by a colon, the last one too, as in "0:14:0:27:".
        if (piece) status += std::to_string(piece->getGlobalBoxIndex()) + ":";
    }
    return status;
}

namespace {

constexpr int kLastBox = 100;

}  // namespace

bool Player::checkSaanpSeedhiMovement(int n) const {
    const Piece* token = getPieceByIndex(1);
    // The number comes off the bus: anything that is no face of a die moves nothing.
    if (!token || n < DiceNumber::ONE || n > DiceNumber::SIX) return false;
    const int box = token->getGlobalBoxIndex();
    if (box == 0) return n == DiceNumber::SIX || n == DiceNumber::ONE;
    // The last box needs an exact roll: from 98 a 2 is allowed, while a 3 is refused and the token
    // stays.
    return box + n <= kLastBox;
}

ValueVector Player::getSaanpSeedhiPath(int n) const {
    ValueVector path;
    const Piece* token = getPieceByIndex(1);
    if (!token) return path;
    const int box = token->getGlobalBoxIndex();
    // From box 14 a roll of 3 gives 15, 16, 17. Box 100 is not checked here, so ask
    // checkSaanpSeedhiMovement first.
    for (int step = 1; step <= n; ++step) path.emplace_back(box + step);
    return path;
}

ValueVector Player::checkLadderMovement() const {
    ValueVector path;
    const Piece* token = getPieceByIndex(1);
    // Looks at the box the token rests on now, so the roll has to be applied before asking.
    if (token && BoardHelper::isLadderBase(token->getGlobalBoxIndex())) {
        path.emplace_back(BoardHelper::getLadderReach(token->getGlobalBoxIndex()));
    }
    return path;
}

ValueVector Player::checkSnakeMovement() const {
    ValueVector path;
    const Piece* token = getPieceByIndex(1);
    // Like the ladder check, this reads the current box and only reports the jump;
    // applySSPieceMovement carries it out.
    if (token && BoardHelper::isSnakeMouth(token->getGlobalBoxIndex())) {
        path.emplace_back(BoardHelper::getSnakeBase(token->getGlobalBoxIndex()));
    }
    return path;
}

bool Player::applySSPieceMovement(int box) {
    Piece* token = getPieceByIndex(1);
    if (!token) return true;
    // Recorded before the last-box test, so the history also holds the winning move.
    _currentMovement.emplace_back(box);
    token->setGlobalBoxIndex(box);
    if (box != kLastBox) return true;
    _playerState = PLAYER_FINISHED;
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_SS_REACHED_END, Value(_playerColor));
    return false;
}

bool Player::shouldReturnToHome() const {
    if (_currentMovement.empty()) return false;
    // The first move is taken as a six: a first rest on 6 means a start at 0, so true, while 20
    // means a start at 14, so false. Ask before getRetrivePath, which reverses the history.
    return _currentMovement.front().asInt() - DiceNumber::SIX < 1;
}

ValueVector Player::getRetrivePath() {
    if (_currentMovement.empty()) return ValueVector();
    const int start = _currentMovement.front().asInt() - DiceNumber::SIX;
    // A history of 20, 26, 29 becomes 29, 26, 20, 14. Since the stored list itself changes, call
    // this once per turn and clear it with resetCurrentMovement before recording new moves.
    std::reverse(_currentMovement.begin(), _currentMovement.end());
    _currentMovement.emplace_back(start);
    return _currentMovement;
}
