/*
 * Runs the turns of a match, from the roll to the hand-over. playerTurnDiceRoll starts a roll,
 * playerTurnDiceResult decides what it allows, and a token and number choice leads to moveToken.
 * When the piece has landed, onTokenMovementComplete plays on with the numbers left or calls
 * switchTurn; captures and goals earn another roll through grantExtraRoll. A live match takes its
 * next seat from _nextTurnIndex, while other matches let ActiveGame pick it. Event payloads are
 * checked for their keys before use, and the handlers work on the model even without a board.
 */
#include "Match/BoardController.h"

#include <climits>

#include "Bridges/AlertViewInterface.h"
#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardControllerInternal.h"
#include "Match/GameBot.h"
#include "Match/Player.h"
#include "Popups/PopupController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Views/GameBoard.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/Button.h"

using namespace engine;
using namespace board_controller_detail;

namespace {

constexpr float kHandOverPause = 0.5f;
// Roughly 50 looks a second at most, so a live turn starts soon after the server names the player.
constexpr float kNextTurnPoll = 0.02f;
constexpr int kVibrationMs = 600;

// at() does not tolerate a missing key, so callers must have run hasAll() on the payload first.
int intAt(const ValueMap& map, const char* key) { return map.at(key).asInt(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Turn control

Player* BoardController::seatOf(const Value& color, const char* what) const {
    // Turns an outside colour into a seat. The range is checked before the lookup, and null tells
    // the caller to drop the event; what only names the event in the log.
    if (!_activeGame) return nullptr;
    if (!isWholeNumber(color) || color.asLong() < Color::RED || color.asLong() > Color::BLUE) {
        log("match: %s for colour %s dropped", what, color.getDescription().c_str());
        return nullptr;
    }
    Player* seat = _activeGame->getPlayerByIndex(color.asInt());
    if (!seat) log("match: %s for colour %d, which has no seat, dropped", what, color.asInt());
    return seat;
}

bool BoardController::isActive(const Player* player) const {
    // Compares identity, not colour. A null player is never active, even when the match has no
    // active seat either.
    return player && _activeGame && player == _activeGame->getActivePlayer();
}

Variation BoardController::variation() const {
    return _activeGame ? _activeGame->getCurrGameVariation() : Variant::CLASSIC;
}

void BoardController::setState(GameState state) {
    if (_activeGame) _activeGame->setState(state, true);
}

void BoardController::playerTurnDiceRoll(Value) {
    if (!_activeGame) return;
    ActiveGame* game = _activeGame.get();
    // Read before the count goes up below. Round 0 lasts until red rolls, so the block can be
    // entered for an earlier seat as well.
    const int round = game->getRound();
    if (round == 0) {
        if (_gameBoard) {
            _gameBoard->closeLoudMessage();
            _gameBoard->onGameBegin();
        }
        User* user = UserController::sharedController()->getCurrentUser();
        UserLocalStorage* store = UserLocalStorage::getInstance();
        // For a live match the stored id marks the fee as taken, so a second entry or a rejoin
        // does not charge it again.
        if (user && !store->isDeltaFlushed(game->getGameId())) {
            const Player* me = game->getMyPlayer();
            // Only the client whose own seat is red reports the start, which gives one count for a
            // match instead of one from each participant.
            if (me && me->getPlayerColor() == Color::RED) countEvent(StatCounter::Game, "start", game->getGameIdentity());
            // Widened before the sign changes, so negating the amount cannot overflow an int.
            user->updateCoinCount(-static_cast<std::int64_t>(game->getCurrGameExtra().amount), true);
            if (game->isLive()) {
                if (game->getCurrGameMode() == Mode::ONLINE) {
                    // The counter key carries the table size: four players give "4ludo", two give
                    // "2ludo".
                    const std::string kind = std::to_string(game->getCurrGameExtra().players) + "ludo";
                    store->setGameCount(kind, store->getGameCount(kind) + 1);
                }
                store->setDeltaFlushed(game->getGameId());
            }
            store->setRewardFlushed("");
        }
    }
    Player* active = game->getActivePlayer();
    if (!active) return;
    // Numbers set aside by grantExtraRoll belong to the earlier turn and must not reach into this
    // one.
    active->clearPreKilledNumbers();
    const LudoColor color = active->getPlayerColor();
    // Red's roll opens a new round: 0 becomes 1 at red's first turn and 2 at the next, while other
    // seats leave the count alone.
    if (color == Color::RED) game->setRound(round < INT_MAX ? round + 1 : round);  // the count stops at its end
    if (_gameBoard) {
        _gameBoard->wobbleImage(color);
        _gameBoard->playerDiceRoll(color, active->isHuman());
    }
    if (active->isHuman()) {
        if (_gameBoard) _gameBoard->showTurnPointer(color);
        SoundController::sharedController()->playSound("yourTurn.mp3");
        if (UserController::sharedController()->isVibrationOn()) AlertViewInterface::getInstance()->vibrate(kVibrationMs);
    } else {
        SoundController::sharedController()->playSound("opponentTurn.mp3");
        if (_gameBoard) _gameBoard->hideAllTurnPointer(Color::RED);
    }
    // Last, so the round and the board are already set for this seat when the model rolls.
    active->rollDice();
}

// Decides how a turn goes on after a roll. No movable token passes the turn, a six earns another
// roll, a third six in a row forfeits the turn, a single movable token plays itself, and several
// wait for a choice.
void BoardController::playerTurnDiceResult(Value value) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"number", "color"})) return;
    Player* player = seatOf(payload.at("color"), "dice result");
    if (!player) return;
    const LudoColor color = player->getPlayerColor();
    const bool active = isActive(player);
    if (_gameBoard) _gameBoard->updateRolledNumber(player);

    // The paid undo needs a price: without one the user's third six goes as anyone's does.
    if (active && player->checkTripleSix() && player->isUser() && !_activeGame->isOffline() &&
        player->getUndoRollCost() != -1) {
        if (_gameBoard) _gameBoard->showUndoDiceRoll(color, DiceNumber::SIX, player->getUndoRollCost(), kUndoOfferText);
        countEvent("showundo", "");
        // The turn rests here, without a hand-over, until playerUndoRollResponse brings the user's
        // answer.
        return;
    }
    const ValueVector movable = player->getMovablePieces();
    // Checked before the six: a six that no token can use ends the turn instead of earning another
    // roll.
    if (movable.empty()) {
        switchTurn(false);
        return;
    }
    // Sixes are collected before anything moves. After 6 and then 3 the seat holds both numbers,
    // and only the 3 gets past this block to start the token choice.
    if (intAt(payload, "number") == DiceNumber::SIX) {
        if (player->checkTripleSix()) {
            player->truncateTripleSix();
            if (_gameBoard) _gameBoard->updateRolledNumber(player);
            if (active) switchTurn(false);
        } else if (active) {
            player->rollAgain();
            if (_gameBoard) _gameBoard->playerDiceRollAgain(color, player->isHuman());
        }
        return;
    }
    // A lone token moves even for a seat that is no longer active, since checkAutoMove then plays
    // it fast. Highlighting needs the active seat, as it waits for an answer.
    if (movable.size() == 1) {
        checkAutoMove(player, {}, movable.front().asInt());
    } else if (active) {
        highlightAndWait(player, movable);
    }
}

void BoardController::playerUndoRollResponse(Value value) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"result", "undo", "color"})) return;
    // The offer closes for any complete answer, even one for a seat whose turn is over; only the
    // effects below need the active seat.
    if (_gameBoard) _gameBoard->hideUndoDiceRoll();
    Player* active = _activeGame->getActivePlayer();
    if (!active || !isWholeNumber(payload.at("color")) || payload.at("color").asInt() != active->getPlayerColor()) {
        return;
    }
    const LudoColor color = active->getPlayerColor();
    // Undo taken: the rolled number is withdrawn and the same turn rolls again, so no token moves
    // and no hand-over happens.
    if (payload.at("undo").asBool()) {
        active->incrementUndoRolls();
        active->removeRolledNumber(intAt(payload, "result"));
        if (_gameBoard) {
            _gameBoard->updateRolledNumber(active);
            _gameBoard->playerDiceRollAgain(color, active->isHuman());
        }
        return;
    }
    // Undo refused: the triple six is cut, but numbers that remain may still be played. The path
    // without an offer passes the turn at once.
    active->truncateTripleSix();
    if (_gameBoard) _gameBoard->updateRolledNumber(active);
    if (active->getAllRolledNumbers().empty()) {
        switchTurn(false);
        return;
    }
    const ValueVector movable = active->getMovablePieces();
    if (movable.empty()) {
        switchTurn(false);
    } else if (movable.size() == 1) {
        checkAutoMove(active, {}, movable.front().asInt());
    } else {
        highlightAndWait(active, movable);
    }
}

void BoardController::highlightAndWait(Player* player, const ValueVector& movable) {
    if (!player) return;
    if (_gameBoard) _gameBoard->highlightPieces(player->getPlayerColor(), movable, player->isHuman());
    // A bot has nobody to tap for it, so its logic is asked directly. For other seats the choice
    // arrives later as a token event.
    if (player->isBot()) {
        if (GameBot* bot = player->getLogicHandler()) bot->replyTokenSelection(movable);
    }
}

// The event form carries just one Value, so it settles on normal speed; direct callers choose the
// speed themselves.
void BoardController::playerTokenSelectedEvent(Value value) { playerTokenSelectedImpl(value, false); }

void BoardController::playerTokenSelected(Value value, bool fast) { playerTokenSelectedImpl(value, fast); }

// Spends one number on one token. Callers must have made sure that the seat holds the number and
// the token exists. The model's position changes only in onTokenMovementComplete, once the board
// reports the landing.
void BoardController::moveToken(Player* player, int token, int n, bool fast) {
    const ValueVector path = player->getPath(token, n, variation());
    player->removeRolledNumber(n);
    // Only the active seat's move holds up the match; a late move of another seat must not disturb
    // the state of the current turn.
    if (isActive(player)) setState(GAME_TOKEN_MOVING);
    if (_gameBoard) _gameBoard->movePiece(player->getPlayerColor(), path, token, fast);
}

void BoardController::playerTokenSelectedImpl(const Value& value, bool fast) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"TK", "color"})) return;
    Player* player = seatOf(payload.at("color"), "token choice");
    Player* active = _activeGame->getActivePlayer();
    if (!player || !active) return;
    const int token = intAt(payload, "TK");
    if (!player->getPieceByIndex(token)) return;
    const ValueVector numbers = player->getAllRolledNumbers();
    // With one number held there is nothing to choose, but the token may still be unable to use
    // it, for example if it would overshoot.
    if (numbers.size() == 1) {
        const int n = numbers.front().asInt();
        // A token that cannot use the number stays where it is.
        bool fits = false;
        for (const Value& option : player->getOptionsForPiece(token, variation())) fits = fits || option.asInt() == n;
        if (fits) moveToken(player, token, n, fast);
        return;
    }
    if (numbers.empty()) return;
    // Reached only with two or more numbers. Holding 6 and 3, a token in its yard takes the 6
    // right away, while one on the track goes on to checkAutoMove and may need the chooser.
    if (player->isPieceAtHome(token)) {
        // A token leaves its yard with a six, without a number chooser.
        if (player->checkHasRolledNumber(DiceNumber::SIX)) moveToken(player, token, DiceNumber::SIX, fast);
        return;
    }
    if (isActive(player)) checkAutoMove(active, {}, token);
}

// Plays the token if just one number fits it and asks if several do. With 6 and 3 held and both
// usable, the chooser opens; if only the 3 fits, the token moves 3 without asking.
void BoardController::checkAutoMove(Player* player, const ValueVector&, int token) {
    if (!_activeGame || !player || !player->getPieceByIndex(token)) return;
    const ValueVector options = player->getOptionsForPiece(token, variation());
    if (options.empty()) {
        switchTurn(false);
        return;
    }
    const LudoColor color = player->getPlayerColor();
    if (options.size() > 1) {
        // A chooser would wait for an answer, which only the seat on turn can give.
        if (!isActive(player)) return;
        if (_gameBoard) _gameBoard->showToolTip(color, options, token, player->isHuman());
        if (player->isBot()) {
            if (GameBot* bot = player->getLogicHandler()) bot->replyNumberSelection(options, token);
        }
        return;
    }
    if (_gameBoard) _gameBoard->hideAllTurnPointer(Color::RED);
    // A seat that is no longer active gets its move fast, so that it does not hold up the current
    // turn.
    moveToken(player, token, options.front().asInt(), !isActive(player));
}

void BoardController::playerTooltipNumberSelectedEvent(Value value) { playerTooltipNumberSelectedImpl(value, false); }

void BoardController::playerTooltipNumberSelected(Value value, bool fast) {
    playerTooltipNumberSelectedImpl(value, fast);
}

void BoardController::playerTooltipNumberSelectedImpl(const Value& value, bool fast) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"NM", "TK", "color"})) return;
    Player* player = seatOf(payload.at("color"), "number choice");
    const int number = intAt(payload, "NM");
    const int token = intAt(payload, "TK");
    // A number the seat does not hold (a chooser left open past its turn) moves nothing.
    if (player && _activeGame->getActivePlayer() && player->getPieceByIndex(token) &&
        player->checkHasRolledNumber(number)) {
        moveToken(player, token, number, fast);
    }
    // Closed even when the choice was refused, so a stale chooser does not stay on the board.
    if (_gameBoard) _gameBoard->hideNumberSelectionTooltip();
}

void BoardController::onHideTooltip(Value) {
    if (!_activeGame) return;
    Player* active = _activeGame->getActivePlayer();
    if (!active) return;
    // Worked out again from the numbers still held: the player returns to choosing a token, or the
    // turn passes if nothing can move.
    const ValueVector movable = active->getMovablePieces();
    if (movable.empty()) {
        switchTurn(false);
    } else {
        highlightAndWait(active, movable);
    }
}

void BoardController::tokenMovementComplete(Value value) { onTokenMovementComplete(std::move(value), true); }

// Books a landed piece into the model and, if continueTurn is set, plays on. onPieceKilled passes
// false because a capture earns a roll, and continuing here could pass the turn before it is
// granted.
void BoardController::onTokenMovementComplete(Value value, bool continueTurn) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"final", "color", "index"})) return;
    Player* player = seatOf(payload.at("color"), "finished move");
    Player* active = _activeGame->getActivePlayer();
    if (!player || !active) {
        // Without a seat or an active player nothing can be booked, but the state must still leave
        // GAME_TOKEN_MOVING.
        setState(GAME_RUNNING);
        return;
    }
    if (_gameBoard) _gameBoard->updateRolledNumber(player);
    // Keeps the model alive should the goal handling end and leave the match.
    RefPtr<ActiveGame> game = _activeGame;
    if (!player->applyPieceMovement(intAt(payload, "index"), intAt(payload, "final"))) {
        // The goal was handled on the way. A finished match stays ended (its result screen
        // relies on it); anything else, a hand-over included, reads running again.
        if (_activeGame == game.get() && game->getState() != GAME_ENDED) setState(GAME_RUNNING);
        return;
    }
    if (_gameBoard) _gameBoard->updateRolledNumber(player);
    setState(GAME_RUNNING);
    if (!continueTurn) return;
    const ValueVector movable = player->getMovablePieces();
    // Uses up the remaining numbers. After a 6 brought a token out with a 3 still held, that token
    // may be the only movable one: it then goes 3 by itself, and its landing finds nothing left
    // and passes the turn.
    if (movable.size() >= 2 && isActive(player)) {
        highlightAndWait(player, movable);
    } else if (movable.size() == 1) {
        checkAutoMove(player, {}, movable.front().asInt());
    } else if (movable.empty() && isActive(player)) {
        switchTurn(false);
    }
}

// Rewards a capture or a goal. Unused numbers are set aside before rollAgain(), which keeps them
// apart from the new roll. The caller must pass a seat, since null is not checked.
void BoardController::grantExtraRoll(Player* active) {
    active->moveRolledNumbersToPreKill();
    active->rollAgain();
    if (!_gameBoard) return;
    if (active->isHuman()) _gameBoard->showTurnPointer(active->getPlayerColor());
    _gameBoard->playerDiceRollAgain(active->getPlayerColor(), active->isHuman());
}

void BoardController::onPieceKilled(Value value) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"killedindex", "killedcolor"})) return;
    // The capturing piece lands first, using the same payload, which also needs the keys of a
    // finished move for this to take effect.
    onTokenMovementComplete(value, false);
    // Landing may have ended and dropped the match, so it is checked again before the victim is
    // handled.
    if (!_activeGame) return;
    Player* victim = seatOf(payload.at("killedcolor"), "capture");
    if (victim) {
        const int token = intAt(payload, "killedindex");
        // The model sends the token back first; the board then only plays the way home.
        victim->setToRetrival(token);
        SoundController::sharedController()->playSound("kill.mp3");
        if (_gameBoard) _gameBoard->movePieceToHome(victim->getPlayerColor(), token);
    }
    // The roll is granted even if the captured seat could not be found.
    if (Player* active = _activeGame->getActivePlayer()) grantExtraRoll(active);
    setState(GAME_RUNNING);
}

void BoardController::onPieceGoalReached(Value value) {
    const ValueMap& payload = mapOf(value);
    if (!_activeGame || !hasAll(payload, {"color", "index"})) return;
    Player* player = seatOf(payload.at("color"), "goal");
    if (!player) return;
    const LudoColor color = player->getPlayerColor();
    if (_gameBoard) {
        _gameBoard->updatePiecesInGoal(color, player->getPiecesInGoal(), nullptr);
        _gameBoard->hidePiece(color, intAt(payload, "index"));
        _gameBoard->playEmitterAnimation();
    }
    // Without an active player only the picture is updated: no rank is given and no turn changes.
    if (!_activeGame->getActivePlayer()) return;
    if (player->isGameOver()) {
        // Ranked before the result is shown, because the board reads rank and prizes from the
        // player just after.
        _activeGame->setRank(color);
        if (_gameBoard) {
            _gameBoard->setResult(color, player->getRank(), player->getCoinWin(), player->getCrownWin());
        }
        // The last deciding finish ends the match. Otherwise the finished seat has nothing left to
        // move and hands over instead of taking the bonus roll.
        if (_activeGame->isGameEnd()) {
            gameOver("");
        } else if (isActive(player)) {
            switchTurn(false);
        }
        return;
    }
    // The seat still has tokens to bring in, so reaching the goal earns another roll.
    if (isActive(player)) grantExtraRoll(player);
}

// Ends the current turn. The state changes first, so the match no longer counts as running during
// the pause or the wait for the server.
void BoardController::switchTurn(bool forced) {
    if (!_activeGame) return;
    setState(GAME_TURN_HANDOVER);
    // An undo offer left open would take the gems of a turn that is over.
    if (_gameBoard) _gameBoard->hideUndoDiceRoll();
    // Forced and live hand-overs skip the pause. A live one may still wait below, until the server
    // has named the next seat.
    if (forced || _activeGame->isLive()) {
        onBreakTurnSwitchBreakOver(0.f);
        return;
    }
    schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::onBreakTurnSwitchBreakOver), kHandOverPause);
}

// Serves both as a direct call and as the timer's callback. The timer repeats, so each path that
// finishes must unschedule it, or the turn would be handed over again.
void BoardController::onBreakTurnSwitchBreakOver(float) {
    const SEL_SCHEDULE self = ENGINE_SCHEDULE_SELECTOR(BoardController::onBreakTurnSwitchBreakOver);
    if (!_activeGame) {
        unschedule(self);
        return;
    }
    ActiveGame* game = _activeGame.get();
    if (game->isLive() && _nextTurnIndex == -1) {
        // The server has not named the next player yet: look again shortly.
        schedule(self, kNextTurnPoll);
        return;
    }
    unschedule(self);
    if (!game->isLive()) {
        if (!game->getSwitchTurnToNext()) {
            // Nobody can take the turn: the match either has ended or waits as it stands.
            log("match: no seat can take the turn");
            if (game->isGameEnd()) gameOver("");
            return;
        }
    } else {
        if (_gameBoard) {
            _gameBoard->hideAllTimer();
            _gameBoard->hideAllTurnPointer(Color::RED);
            _gameBoard->hideUndoDiceRoll();
            // Must run before the active index changes, while getActivePlayer() still returns the
            // seat whose turn is ending.
            if (Player* current = game->getActivePlayer()) _gameBoard->unhighlightPieces(current->getPlayerColor());
        }
        Player* next = seatOf(Value(_nextTurnIndex), "next turn");
        // Used up even if the seat turns out unknown; a value left here would make the next
        // hand-over go to the same seat without waiting.
        _nextTurnIndex = -1;
        if (!next) return;
        game->setActivePlayerIndex(next->getPlayerColor());
        // A finished seat named by the server becomes active but does not start a turn.
        if (!next->isGameOver()) next->toggleTurn(true);
    }
    // Starting or ending a turn may have dropped the match. The raw pointer is only compared here,
    // not followed.
    if (_activeGame.get() == game) setState(GAME_RUNNING);
}

void BoardController::playerTimeUp(Value) {
    // In a live match the local clock has no say over missed turns, so its signal is ignored.
    if (!_activeGame || _activeGame->isLive()) return;
    playerTimeUpInternal(_activeGame->getActivePlayerIndex());
}

void BoardController::playerTimeUpInternal(LudoColor color) {
    Player* player = seatOf(Value(color), "missed turn");
    if (!player) return;
    // Misses add up and are not reset here. If kMissesAllowed is 2, the first two misses only pass
    // the turn and the third makes the seat leave.
    const int missed = player->getTurnsMissed() + 1;
    player->setTurnsMissed(missed);
    if (_gameBoard) {
        _gameBoard->showFloatingMessage(Value(ViewUtils::getTurnMissMessage(missed, !player->isUser())), true);
        _gameBoard->updateTurns(color, missed);
        _gameBoard->unhighlightPieces(color);
        // The turn is over: no offer, chooser or dice of it may act later (the seat stays the
        // active one through the hand-over pause, so a press would still roll for it).
        _gameBoard->hideUndoDiceRoll();
        _gameBoard->hideNumberSelectionTooltip();
        if (ui::Button* dice = _gameBoard->getDiceButton(color)) dice->setEnabled(false);
    }
    if (missed <= kMissesAllowed) {
        switchTurn(false);
        return;
    }
    // The page may be dropped on the way (the user's match ends); hold it for its mark.
    RefPtr<GameBoard> board = _gameBoard;
    // The model's departure goes first and settles turn, result or popup; the board's mark
    // follows.
    playerLeft(color);
    if (board) board->onPlayerLeft(color);
}

void BoardController::playerLeft(LudoColor color) {
    if (!_activeGame) return;
    Player* player = seatOf(Value(color), "departure");
    // A seat leaves once.
    if (!player || player->hasGameLeft()) return;
    // Remembered now, because the departure below can change which seat is active.
    const bool wasActive = isActive(player);
    if (wasActive && _gameBoard) {
        _gameBoard->hideAllTurnPointer(Color::RED);
        _gameBoard->makeAllDiceToNormal();
    }
    if (player->isGameOver() || player->getRank() != -1) {
        // Finished: it keeps its rank, prize and tokens.
        _activeGame->playerLeft(color);
        if (wasActive) switchTurn(false);
        return;
    }
    // Token indices run from 1 to 4. An unfinished seat gives up its progress, so all of its
    // tokens go back.
    for (int token = 1; token <= 4; ++token) player->setToRetrival(token);
    // The user's own departure stops the match and waits for the button, which leaves through
    // gameExit. Neither the turn nor the other seats are touched on this path.
    if (player->isUser() && _activeGame->getState() == GAME_RUNNING) {
        setState(GAME_STOPPED);
        PopupController::sharedController()->openGenericPopup(
            "Game End", "You missed 3 turns. So your game has ended.", "Go to Lobby", "",
            [] {
                countEvent(StatCounter::Game, "user_time_up");
                BoardController::sharedController()->gameExit();
                PopupController::sharedController()->closePopup(true);
            },
            nullptr, true);
        return;
    }
    // A true result means the match cannot go on without this seat, so it ends instead of passing
    // the turn.
    if (_activeGame->playerLeft(color)) {
        gameOver("Game ended because opponent left.");
    } else if (wasActive || _activeGame->isLive()) {
        // Only the leaver's own turn passes; a live match waits for the server's next player.
        switchTurn(false);
    }
}
