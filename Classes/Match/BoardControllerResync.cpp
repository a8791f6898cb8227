/*
 * Brings a match back in step with the server after the connection drops or an update asks for a
 * fresh copy. tryReconnect restarts the packet numbering, stops the match, locks the user's turn
 * and sends the request, while a repeating timer in tryReconnectWithDelay tries again until the
 * run's attempts are spent. reconnect applies the answer in a fixed order: room, seats, match
 * state, turn, then messages and marks. Filling a seat or setting a turn may end or replace the
 * match, so it compares _activeGame with the match it began with after such steps.
 */
#include "Match/BoardController.h"

#include "Core/Constants.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveChat.h"
#include "Match/ActiveGame.h"
#include "Match/BoardControllerInternal.h"
#include "Match/Player.h"
#include "Popups/PopupController.h"
#include "Profile/ConfigController.h"
#include "Views/GameBoard.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/Button.h"

using namespace engine;
using namespace board_controller_detail;

// ---------------------------------------------------------------------------------------------
// Resynchronisation

void BoardController::lockUsersTurn() {
    // Only the user's own turn is locked; another seat's dice and pieces stay as they are. The
    // false stands where playerTurnDiceRoll passes isHuman(), so the board does not offer this
    // roll to a human.
    Player* active = _activeGame ? _activeGame->getActivePlayer() : nullptr;
    if (!active || !active->isUser() || !_gameBoard) return;
    _gameBoard->playerDiceRoll(active->getPlayerColor(), false);
    _gameBoard->unhighlightPieces(active->getPlayerColor());
}

void BoardController::tryReconnect(Value) {
    // An ended match keeps its result: there is nothing left to resynchronise.
    if (!_activeGame || !_activeGame->isLive() || _activeGame->getState() == GAME_ENDED) return;
    // Both counters restart before the request goes out, so it opens a new numbering. reconnect()
    // sets _sentSeq back once more when the answer arrives.
    _sentSeq = 1;
    ++_reconnectAttempts;
    _isReconnecting = true;
    _lastReceivedSeq = 0;
    // The count has already gone up here, so attempt 1 runs silently and the layer appears from
    // attempt 2 on.
    if (_reconnectAttempts > 1 && _gameBoard) _gameBoard->showReconnectingLayer(kReconnectingText);
    const SEL_SCHEDULE repeat = ENGINE_SCHEDULE_SELECTOR(BoardController::tryReconnectWithDelay);
    // The retries come from this very timer, so it is set up once for a run and left alone by
    // later attempts.
    if (!isScheduled(repeat)) schedule(repeat, kReconnectInterval);
    sendPacket(GAME_URI::RECONNECT, ValueMap(), false);
    setState(GAME_STOPPED);
    lockUsersTurn();
}

void BoardController::tryReconnectWithDelay(float) {
    // The direct call counts as the first attempt. With a limit of 3, ticks make attempts 2 and 3,
    // and the tick after that finds the limit reached and ends the run.
    if (_isReconnecting && _reconnectAttempts < kReconnectAttemptsPerRun) {
        tryReconnect(Value::Null);
        return;
    }
    // Back to zero, so a later run gets its full number of attempts and starts silently again.
    _reconnectAttempts = 0;
    _isReconnecting = false;
    unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::tryReconnectWithDelay));
}

// The number is not used: the match is requested afresh as a whole instead of being patched from
// that point.
void BoardController::bulkUpdate(std::int64_t) { tryReconnect(Value::Null); }

// Reacts to a connection attempt under way but sends nothing itself. A live match is held until
// reconnect() restores it; a bot match plays on until the attempts exceed kBotMatchConnectAttempts
// and is then closed through a popup. Other modes ignore the call.
void BoardController::reconnectStart(Value attempt) {
    if (!_activeGame) return;
    const bool counted = isWholeNumber(attempt);
    if (_activeGame->isLive()) {
        if (counted && attempt.asInt() > 0 && _gameBoard) _gameBoard->showReconnectingLayer(kReconnectingText);
        setState(GAME_STOPPED);
        lockUsersTurn();
        return;
    }
    if (_activeGame->getCurrGameMode() != Mode::BOTS || !counted || attempt.asInt() <= kBotMatchConnectAttempts) return;
    setState(GAME_STOPPED);
    // Unlike lockUsersTurn, this clears whichever seat is active, a bot's included, because the
    // match will not resume.
    if (Player* active = _activeGame->getActivePlayer()) {
        if (_gameBoard) {
            _gameBoard->playerDiceRoll(active->getPlayerColor(), false);
            _gameBoard->unhighlightPieces(active->getPlayerColor());
        }
    }
    PopupController::sharedController()->openGenericPopup(
        "No Internet Connection", "Sorry, you have been disconnected.", "OK", "",
        [] {
            PopupController::sharedController()->closePopup(true);
            BoardController::sharedController()->gameExit();
        },
        nullptr, true);
}

void BoardController::reconnect(const ValueMap& answer) {
    countEvent("perform", "gamereconect");
    // Done before the answer is judged, so it holds for errors too. Actions queued earlier must
    // not be replayed over the newer state, and -1 makes the next hand-over wait for a newly named
    // player.
    _sentSeq = 1;
    _nextTurnIndex = -1;
    _pendingActions.clear();

    if (has(answer, "ER") || !has(answer, "RI")) {
        // An answer that names no room cannot be joined either.
        if (!has(answer, "ER")) log("match: resynchronisation answer without a room, taken as an error");
        const std::string text = has(answer, "ER") ? answer.at("ER").asString() : std::string();
        PopupController::sharedController()->openGenericPopup(
            "Disconnected", text, "OK", "",
            [] {
                PopupController::sharedController()->closePopup(true);
                BoardController::sharedController()->gameExit();
            },
            nullptr, true);
        return;
    }
    const std::string roomId = answer.at("RI").asString();
    // A missing or malformed section becomes an empty map, so the has() checks below fail quietly
    // and the current settings stay.
    const ValueMap config = hasMap(answer, "CF") ? answer.at("CF").asValueMap() : ValueMap();
    if (has(config, "PP") && !isPopulation(config.at("PP"))) {
        log("match: resynchronisation answer for %s players ignored", config.at("PP").getDescription().c_str());
        return;
    }

    if (!_activeGame) {
        // Without a running match the player count is essential. The other settings are optional
        // and keep what _pageExtra already holds.
        if (!has(config, "PP")) return;
        _pageExtra.players = config.at("PP").asInt();
        if (has(config, "GT")) _pageExtra.variation = config.at("GT").asInt();
        if (has(config, "RT")) _pageExtra.roomType = config.at("RT").asInt();
        // The entry fee is charged as the negated amount in playerTurnDiceRoll, so an amount of
        // -50 would pay out 50 coins.
        if (has(config, "CS") && config.at("CS").asInt() >= 0) {
            _pageExtra.amount = config.at("CS").asInt();
        } else if (has(config, "CS")) {
            log("match: entry amount %s dropped", config.at("CS").getDescription().c_str());
        }
        if (has(config, "MO")) _pageExtra.battleMode = config.at("MO").asInt();
        // With no room type known, it is derived from the fee: if the tier with key "2" costs 500
        // and the amount is 500, the type becomes 2. Without a match it stays Room::NONE.
        if (_pageExtra.roomType == Room::NONE && _pageExtra.amount > 0) {
            for (const auto& tier : ConfigController::sharedController()->getRoomCosts()) {
                if (isWholeNumber(tier.second) && tier.second.asInt() == _pageExtra.amount) {
                    _pageExtra.roomType = Value(tier.first).asInt();
                    break;
                }
            }
        }
        initNewGame(PageExtra(_pageExtra), false);
        // Set at once, so the room comparison further down accepts the match just created.
        _activeGame->setGameId(roomId);
        // The round matters beyond display: at round 0 playerTurnDiceRoll runs its first-round
        // steps, the entry fee among them.
        if (has(answer, "RD") && answer.at("RD").asInt() >= 0) {
            _activeGame->setRound(answer.at("RD").asInt());
        } else if (has(answer, "RD")) {
            log("match: round %s dropped", answer.at("RD").getDescription().c_str());
        }
        UserLocalStorage::getInstance()->setLastRoomId(roomId);
    }
    if (!_gameBoard) return;
    if (roomId != _activeGame->getGameId()) {
        log("match: resynchronisation answer for room '%s' ignored", roomId.c_str());
        return;
    }
    // Everything below may end the match; both live to the end of this call.
    RefPtr<ActiveGame> game = _activeGame;
    RefPtr<GameBoard> board = _gameBoard;
    board->hideReconnectingLayer();
    board->hideDiceSpinnerNode();
    if (has(config, "PP")) game->setPlayerPopulation(config.at("PP").asInt());

    // 0 means the own seat is unknown. Entries whose colour is 0 are skipped below, so it never
    // matches a seat by accident.
    LudoColor myColor = 0;
    if (has(answer, "SI")) {
        const Value& index = answer.at("SI");
        // The index goes straight into allColors, so anything outside 0 to 3 must be refused
        // first.
        if (isWholeNumber(index) && index.asLong() >= 0 && index.asLong() <= 3) {
            myColor = ViewUtils::allColors[static_cast<std::size_t>(index.asInt())];
            if (_activeChat) _activeChat->setMyChat(myColor);
            board->rotateBoard(myColor);
        } else {
            log("match: resynchronisation with seat index %s: the board keeps its turn",
                index.getDescription().c_str());
        }
    }
    if (hasMap(answer, "PL")) {
        const ValueMap players = answer.at("PL").asValueMap();
        bool over = false;
        for (const auto& entry : players) {
            if (_activeGame.get() != game.get()) return;
            const LudoColor color = colorOfSeatKey(entry.first, "resynchronised player");
            if (!color || entry.second.getType() != Value::Type::MAP) continue;
            ValueMap player = entry.second.asValueMap();
            player["color"] = color;
            // The own seat is forced to be the user's whatever the answer says, since isUser()
            // decides about turn locks and undo offers.
            if (color == myColor) player["PT"] = static_cast<int>(PLAYER_USER);
            Player* seat = game->getPlayerByIndex(color);
            if (over && seat) {
                // An earlier entry ended the match: the later seats are filled in, not ended again.
                game->setPlayerInfo(color, player);
                board->setPlayerInfo(seat);
            } else {
                setNewPlayer(color, player);
                over = game->getState() == GAME_ENDED && game->isAllPlayerReady();
            }
            if (_activeGame.get() != game.get()) return;
            if (seat && seat->getRank() != -1) {
                board->setResult(color, seat->getRank(), seat->getCoinWin(), seat->getCrownWin());
            }
        }
        // Leaves before "RS" is read, which could otherwise set an ended match running again.
        if (game->getState() == GAME_ENDED) return;
    }
    board->updateAllPieces(game->getAllPlayers(), true);
    if (has(answer, "RS")) {
        const Value& state = answer.at("RS");
        if (isWholeNumber(state) && isGameState(state.asLong())) {
            setState(static_cast<GameState>(state.asInt()));
        } else {
            log("match: resynchronisation with match state %s: the state stays", state.getDescription().c_str());
        }
    }

    // A third six waiting for an undo that has no price goes as anyone's: the turn passes.
    bool passTurn = false;
    const Value& current = valueAt(answer, "CI");
    if (isWholeNumber(current) && current.asLong() != -1) {
        const LudoColor color = colorOfSeatIndex(current, "resynchronised turn");
        Player* player = color ? game->getPlayerByIndex(color) : nullptr;
        if (player && hasMap(answer, "TI")) {
            const ValueMap turn = answer.at("TI").asValueMap();
            const bool toRoll = valueAt(turn, "DA").asBool();
            // "DA" tells where the turn was interrupted: before the roll, or with numbers rolled
            // and a token still to choose.
            game->setPlayerTurn(color, toRoll ? PLAYER_DICE_ROLL : PLAYER_TOKEN_SELECTION);
            if (_activeGame.get() != game.get()) return;
            // Restores the turn's details first; the rolled numbers, undo price and movable pieces
            // read below depend on them.
            game->reconnectPlayer(color, turn);
            board->updateRolledNumber(player);
            const bool undoWaits = valueAt(turn, "UN").asBool() && player->isUser();
            if (undoWaits && player->getUndoRollCost() < 0) {
                player->truncateTripleSix();
                board->updateRolledNumber(player);
                if (auto* dice = board->getDiceButton(color)) dice->setEnabled(false);
                passTurn = true;
            } else if (undoWaits) {
                board->showUndoDiceRoll(color, DiceNumber::SIX, player->getUndoRollCost(), kUndoOfferText);
                countEvent("showundo", "");
                if (auto* dice = board->getDiceButton(color)) dice->setEnabled(false);
            }
            // Interrupted at the token choice: the dice is shut and the choice is offered again.
            // With nothing to move, the turn is left as it stands.
            if (!toRoll && !passTurn) {
                if (auto* dice = board->getDiceButton(color)) dice->setEnabled(false);
                const ValueVector movable = player->getMovablePieces();
                if (!movable.empty()) highlightAndWait(player, movable);
            }
        }
    }

    const ValueMap& extras = _pageExtra.extras;
    auto type = extras.find("type");
    auto text = extras.find("text");
    if (type != extras.end() && type->second.asString() == "CREATE") {
        board->showLoudMessage("Waiting", "Share this code: " + game->getGameId() + "\n with friends and ask them to join",
                               true, nullptr);
    } else if (type != extras.end()) {
        board->showLoudMessage("Waiting", "Waiting for others to join...", false, nullptr);
    } else if (text != extras.end()) {
        board->showLoudMessage("Searching", text->second.asString(), false, nullptr);
    } else {
        board->closeLoudMessage();
    }
    for (const auto& seat : game->getAllPlayers()) {
        Player* player = seat.second;
        if (!player) continue;
        board->updatePiecesInGoal(seat.first, player->getPiecesInGoal(), nullptr);
        board->updateTurns(seat.first, player->getTurnsMissed());
        // The same limit as in playerTimeUpInternal, so a seat that ran out of misses is marked as
        // gone here too.
        if (player->getTurnsMissed() > kMissesAllowed) board->onPlayerLeft(seat.first);
    }
    board->makeAllDiceToNormal();
    // Comes after the messages above, so a running match closes any waiting text they have just
    // put up.
    if (game->getState() == GAME_RUNNING) {
        board->onGameBegin();
        board->closeLoudMessage();
    }
    // Held back to the very end: the hand-over changes the state and the active seat, which the
    // steps above still read.
    if (passTurn && _activeGame.get() == game.get()) switchTurn(false);
}
