/*
 * Carries the game messages between the match and the server. onPacketReceive checks each
 * message's number and either handles it at once (joins, departures, chat, gifts,
 * resynchronisation) or puts it in _pendingActions; tryPendingAction later applies the queue one
 * action at a time, so dice and token messages wait while a token walks. Seats arrive as indices 0
 * to 3 and are turned into colours by colorOfSeatIndex, whose 0 means that the message is to be
 * dropped. A break in the numbering throws the message away and asks for the whole room again.
 */
#include "Match/BoardController.h"

#include "Core/Constants.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveChat.h"
#include "Match/ActiveGame.h"
#include "Match/BoardControllerInternal.h"
#include "Match/Player.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"
#include "Profile/UserController.h"
#include "Views/GameBoard.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

using namespace engine;
using namespace board_controller_detail;

namespace board_controller_detail {

// The result refers into the map or to the shared null value, so it must not outlive the map. A
// missing key reads as null, which lets callers check presence and type in one test.
const Value& valueAt(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

// The states are listed by name rather than checked as a range, so a new state has to be added
// here or its number is refused.
bool isGameState(std::int64_t s) {
    switch (s) {
        case GAME_STOPPED:
        case GAME_SEARCHING:
        case GAME_COUNTDOWN:
        case GAME_RUNNING:
        case GAME_ENDED:
        case GAME_TOKEN_MOVING:
        case GAME_TURN_HANDOVER:
            return true;
        default:
            return false;
    }
}

// The range is tested on the long value, before anyone narrows it to int: a huge number cannot
// wrap into 2 to 4.
bool isPopulation(const Value& v) { return isWholeNumber(v) && v.asLong() >= 2 && v.asLong() <= 4; }

bool hasMap(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it != map.end() && it->second.getType() == Value::Type::MAP;
}

}  // namespace board_controller_detail

// ---------------------------------------------------------------------------------------------
// Game messages

LudoColor BoardController::colorOfSeatIndex(const Value& index, const char* what) const {
    // The colour can only be checked against the seats of a match, so without one the answer is 0,
    // with no log line. onRoomJoinAck therefore has to build the match before it can ask for the
    // user's colour.
    if (!_activeGame) return 0;
    // The bounds guard the array access below and are tested as long, so the later asInt cannot
    // lose digits. Index 3 reads the last of the four colours; 4 and -1 are dropped.
    if (!isWholeNumber(index) || index.asLong() < 0 || index.asLong() > 3) {
        log("match: %s for seat index %s dropped", what, index.getDescription().c_str());
        return 0;
    }
    const LudoColor color = ViewUtils::allColors[static_cast<std::size_t>(index.asInt())];
    // A valid index may still name a colour that does not play, as in a room for two.
    if (!_activeGame->getPlayerByIndex(color)) {
        log("match: %s for seat index %d, which has no seat, dropped", what, index.asInt());
        return 0;
    }
    return color;
}

// A seat index given as text ("0".."3"), as the keys of a player list are.
LudoColor BoardController::colorOfSeatKey(const std::string& key, const char* what) const {
    // Exactly one digit is accepted: "2" becomes index 2, while "02", "4" and an empty key are
    // dropped.
    if (key.size() != 1 || key[0] < '0' || key[0] > '3') {
        log("match: %s for seat key '%s' dropped", what, key.c_str());
        return 0;
    }
    return colorOfSeatIndex(Value(key[0] - '0'), what);
}

void BoardController::sendPacket(const std::string& uri, const ValueMap& payload, bool numbered) {
    if (!_activeGame || !_activeGame->isLive()) return;
    // The counter is raised before use, so with _sentSeq at 1 the next numbered message goes out
    // as 2. An unnumbered one carries 0 and leaves the counter as it is. The check above comes
    // first, so a message that is not sent uses up no number.
    const int seq = numbered ? ++_sentSeq : 0;
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, uri, seq, payload);
}

void BoardController::onPacketReceive(IPacket* packet) {
    if (!packet) return;
    const std::string uri = packet->getPayloadType();
    const ValueMap payload = packet->getPayload();
    const int seq = packet->getSeqId();

    const bool chat = uri == GAME_URI::GAME_MSG;
    // An ended match stays as its result shows it: a gap in the numbering starts nothing, and only
    // chat, gifts and departures (recorded, with no turn to pass) still apply.
    const bool over = _activeGame && _activeGame->getState() == GAME_ENDED;
    // With 7 as the last number, 8 passes, while 7 again or 9 takes the other branch. A number of
    // 1 or less passes too and restarts the count from there. Chat passes with any number and does
    // not move the count, so it can neither cause a gap nor hide one.
    if (seq == _lastReceivedSeq + 1 || seq <= 1 || chat || over) {
        if (!chat) _lastReceivedSeq = seq;
    } else {
        // A gap, a repeat or an older number: the copy may have gone wrong; the server's state wins.
        countEvent("perform", "out_of_seq");
        // With 0 stored, later numbers above 1 are refused as well (chat and an ended match
        // aside), so nothing is applied to a doubtful copy while the server's answer is awaited.
        // The _isReconnecting test keeps each of those refusals from starting another request.
        _lastReceivedSeq = 0;
        if (_activeGame && !_isReconnecting) tryReconnect(Value::Null);
        return;
    }
    if (over && !chat && uri != GAME_URI::GAME_GIFT && uri != GAME_URI::LEFT && uri != GAME_URI::LEFT_REAL) return;

    // The join answer and the resynchronisation answer are handled ahead of the check for a match,
    // because both build the match themselves.
    if (uri == GAME_URI::ROOM_JOIN_ACK) {
        onRoomJoinAck(payload);
        return;
    }
    if (uri == GAME_URI::RECONNECT_ACK) {
        breadcrumb("Reconnect ack");
        unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin));
        // Cleared before reconnect runs: while the flag is set, pushToPendingActions discards
        // whatever it is given, and a new gap could not start another request.
        _isReconnecting = false;
        _reconnectAttempts = 0;
        unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::tryReconnectWithDelay));
        reconnect(payload);
        return;
    }
    if (!_activeGame) return;

    if (uri == GAME_URI::USER_JOIN) {
        onUserJoin(payload);
    } else if (uri == GAME_URI::DICE_ROLL || uri == GAME_URI::UNDO_DICE_ROLL || uri == GAME_URI::NEXT_TURN) {
        // Queued as received; tryPendingAction looks up the seat when it applies the action,
        // against the match as it stands then.
        pushToPendingActions(uri, Value(payload));
    } else if (uri == GAME_URI::TOKEN_SELECT || uri == GAME_URI::TOKEN_MOVE) {
        if (!has(payload, "IN")) return;
        const LudoColor color = colorOfSeatIndex(payload.at("IN"), uri.c_str());
        if (!color) return;
        // The payload is const, so a copy takes the colour; the server's seat index stays in it
        // under "IN".
        ValueMap action = payload;
        action["color"] = color;
        pushToPendingActions(uri, Value(action));
    } else if (uri == GAME_URI::TOKEN_HIDE) {
        // Queued rather than applied at once, so that it keeps its place behind the token choice
        // it closes; tryPendingAction relies on the two being neighbours.
        pushToPendingActions(uri, Value::Null);
    } else if (uri == GAME_URI::LEFT || uri == GAME_URI::LEFT_REAL) {
        onLeftMessage(payload);
    } else if (chat) {
        if (!hasAll(payload, {"IN", "MG"})) return;
        const LudoColor color = colorOfSeatIndex(payload.at("IN"), "chat line");
        if (color) onNewChatReceieved(color, payload.at("MG").asString());
    } else if (uri == GAME_URI::GAME_GIFT) {
        if (!hasAll(payload, {"IN", "TO", "GI"})) return;
        const LudoColor from = colorOfSeatIndex(payload.at("IN"), "gift");
        // "TO" is already a colour, as sendGift writes it, whereas "IN" is a seat index. Only the
        // sender is converted; onGiftReceive checks the receiver's colour against the seats.
        const Value& to = payload.at("TO");
        if (!from || !isWholeNumber(to)) return;
        onGiftReceive(from, to.asInt(), payload.at("GI").asString());
    }
}

void BoardController::onRoomJoinAck(const ValueMap& payload) {
    breadcrumb("Room Join Ack");
    unschedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin));
    // An answer nobody waits for, such as a second one after a retry, must not rebuild a match
    // that is already filling up.
    if (!_isJoinPending) return;
    _isJoinPending = false;
    if (!has(payload, "IN") || !hasMap(payload, "CF") || !has(payload.at("CF").asValueMap(), "PP")) return;
    const Value& index = payload.at("IN");
    // Checked before anything is replaced, so a bad answer leaves the match and the page
    // parameters untouched. The wait and its timer were ended above and have to be set up again
    // for the retry.
    if (!isWholeNumber(index) || index.asLong() < 0 || index.asLong() > 3) {
        log("match: join answer for seat index %s dropped", index.getDescription().c_str());
        _isJoinPending = true;
        schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin), kJoinRetryInterval);
        return;
    }
    const Value& population = payload.at("CF").asValueMap().at("PP");
    if (!isPopulation(population)) {
        log("match: join answer for %s players dropped", population.getDescription().c_str());
        _isJoinPending = true;
        schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin), kJoinRetryInterval);
        return;
    }
    // Kept because the next lines overwrite the player count with the server's. If the seat turns
    // out not to belong to the room, the retry has to start from what the user asked for.
    const PageExtra asked = _pageExtra;
    _pageExtra.players = payload.at("CF").asValueMap().at("PP").asInt();
    // The match gets its own copy of the parameters, so the argument does not change if _pageExtra
    // is written to during the call. Only after this call are there seats to look the user's index
    // up in.
    initNewGame(PageExtra(_pageExtra), true);
    const LudoColor color = colorOfSeatIndex(index, "join answer");
    if (!color) {
        // The user's seat is not one of this room's: the answer is dropped and the join still waits.
        _activeGame.reset();
        _activeChat.reset();
        _pageExtra = asked;
        _isJoinPending = true;
        schedule(ENGINE_SCHEDULE_SELECTOR(BoardController::retryJoin), kJoinRetryInterval);
        return;
    }
    // The board is turned for the user's colour before any player is put on it.
    if (_gameBoard) _gameBoard->rotateBoard(color);
    setState(GAME_SEARCHING);

    const std::string roomId = has(payload, "RI") ? payload.at("RI").asString() : std::string();
    if (has(payload, "RI")) {
        UserLocalStorage::getInstance()->setLastRoomId(roomId);
        _activeGame->setGameId(roomId);
    }
    if (_gameBoard) {
        // The page parameters choose the waiting text. Type "CREATE" shows the room code to pass
        // on, or an error if the answer has no room id; another type waits for the others to join.
        // Without a type, a given search text is shown, else the texts are left empty.
        const ValueMap& extras = _pageExtra.extras;
        auto type = extras.find("type");
        auto text = extras.find("text");
        if (type != extras.end() && type->second.asString() != "CREATE") {
            _gameBoard->setToDefaultSearching("Waiting", "Waiting for others to join...");
        } else if (type != extras.end() && has(payload, "RI")) {
            _gameBoard->showLoudMessage("Waiting", "Share this code: " + roomId + "\n with friends and ask them to join",
                                        true, nullptr);
        } else if (type != extras.end()) {
            _gameBoard->setToDefaultSearching("Error", "Error while creating room. Please try again.");
        } else if (text != extras.end()) {
            _gameBoard->setToDefaultSearching("Searching", text->second.asString());
        } else {
            _gameBoard->setToDefaultSearching("", "");
        }
    }

    ValueMap me = UserController::sharedController()->getCurrentUser()->getValueMapInfo();
    me["color"] = color;
    // The user is seated before the others in the list; whichever call fills the last seat starts
    // the countdown.
    setNewPlayer(color, me);
    if (_activeChat) _activeChat->setMyChat(color);

    if (!hasMap(payload, "PL")) return;
    const ValueMap players = payload.at("PL").asValueMap();
    for (const auto& entry : players) {
        // Tested for each entry, because setNewPlayer runs between them and the rest of the list
        // is of no use without a match.
        if (!_activeGame) return;
        const LudoColor seat = colorOfSeatKey(entry.first, "joined player");
        if (!seat || entry.second.getType() != Value::Type::MAP) continue;
        ValueMap player = entry.second.asValueMap();
        player["color"] = seat;
        setNewPlayer(seat, player);
    }
}

void BoardController::onUserJoin(const ValueMap& payload) {
    if (!hasMap(payload, "PI")) return;
    ValueMap player = payload.at("PI").asValueMap();
    const LudoColor color = colorOfSeatIndex(valueAt(player, "IN"), "user join");
    if (!color) return;
    player["color"] = color;
    setNewPlayer(color, player);
    const Value& type = valueAt(player, "PT");
    if (_activeGame && isWholeNumber(type) && type.asInt() == PLAYER_BOT) {
        // The server seated a bot: from here on the device plays the match against bots.
        _pageExtra.battleMode = Mode::BOTS;
        // The match keeps its own copy of the parameters, so the new mode has to be handed to it
        // as well as set here.
        _activeGame->setCurrGameExtra(PageExtra(_pageExtra));
    }
}

// Serves two kinds of message: "IN" names a seat that left, "TU" a seat whose time ran out. A
// message with "IN" is treated as a departure and its "TU" is not read. onPacketReceive has
// already made sure that a match exists.
void BoardController::onLeftMessage(const ValueMap& payload) {
    if (has(payload, "IN")) {
        const LudoColor color = colorOfSeatIndex(payload.at("IN"), "departure");
        if (!color) return;
        const GameState state = _activeGame->getState();
        // Before the first turn nobody has paid or played: a departure in the countdown is one
        // from the search, and the search goes on for the free seat.
        if (state == GAME_SEARCHING || state == GAME_COUNTDOWN) {
            _activeGame->removePlayer(color);
            if (_gameBoard) _gameBoard->hidePlayer(color);
            if (state == GAME_COUNTDOWN) backToSearching();
            return;
        }
        Player* player = _activeGame->getPlayerByIndex(color);
        // A seat that already left is skipped, so a repeated message neither passes the turn again
        // nor shows the text twice.
        if (!player || player->hasGameLeft()) return;
        // Built before playerLeft, since the player may be gone along with the match once that
        // returns.
        const std::string text = player->getName() + " left the game.";
        // The page may be let go on the way (the match ends); hold it for its marks.
        RefPtr<GameBoard> board = _gameBoard;
        // An ended match only records the departure in its model; the controller's playerLeft,
        // which deals with the turn, is for a match still in play.
        if (state == GAME_ENDED) {
            _activeGame->playerLeft(color);
        } else {
            playerLeft(color);
        }
        if (board) {
            board->onPlayerLeft(color);
            board->showFloatingMessage(Value(text), true);
        }
        return;
    }
    if (has(payload, "TU") && _activeGame->getState() != GAME_ENDED) {
        const LudoColor color = colorOfSeatIndex(payload.at("TU"), "time-out");
        if (color) playerTimeUpInternal(color);
    }
}

void BoardController::backToSearching() {
    // The state is set ahead of the early return, so a public room goes back to searching even
    // though no text is set here.
    setState(GAME_SEARCHING);
    // A public room's searching text returns with its next second; a table shows its wait again.
    if (!_gameBoard || !_activeGame || _activeGame->getCurrGameMode() != Mode::PRIVATE_TABLE) return;
    auto type = _pageExtra.extras.find("type");
    if (type != _pageExtra.extras.end() && type->second.asString() == "CREATE") {
        _gameBoard->showLoudMessage(
            "Waiting", "Share this code: " + _activeGame->getGameId() + "\n with friends and ask them to join", true,
            nullptr);
    } else {
        _gameBoard->showLoudMessage("Waiting", "Waiting for others to join...", false, nullptr);
    }
}

void BoardController::pushToPendingActions(const std::string& uri, const Value& payload) {
    // While a resynchronisation is pending its answer replaces the queue: nothing is kept for it.
    if (uri.empty() || _isReconnecting) return;
    _pendingActions.push_back(PendingServerAction{payload, uri});
}

bool BoardController::tryPendingAction() {
    // Actions wait while a token walks, so a roll or a hand-over cannot overtake the move before
    // it. The queue is left as it is, and a later call takes it up again.
    if (_pendingActions.empty() || !_activeGame || _activeGame->getState() == GAME_TOKEN_MOVING) return false;
    // Token choices that the chooser's closing cancelled go with their closings, in one pass
    // however long the run (a server can send any number of them).
    while (_pendingActions.size() > 1 && _pendingActions[0].uri == GAME_URI::TOKEN_SELECT &&
           _pendingActions[1].uri == GAME_URI::TOKEN_HIDE) {
        eraseTopPendingServerAction();
        eraseTopPendingServerAction();
    }
    if (_pendingActions.empty()) return false;
    // A handler may drop the match (its end, a departure); the model lives to the end of this call.
    RefPtr<ActiveGame> game = _activeGame;
    // Copied, because the entry is erased before its handler runs; uri and payload below refer to
    // this copy and stay valid even if the handler changes the queue.
    const PendingServerAction action = _pendingActions.front();
    // Measured while this action is still in the queue: with three waiting, it runs fast to catch
    // up; with two or one, it runs at normal speed.
    const bool fast = _pendingActions.size() > 2;
    const std::string& uri = action.uri;
    const ValueMap& payload = mapOf(action.payload);

    // Erased before the handler is called, so if the handler comes back into this method it finds
    // the next action and not this one again.
    eraseTopPendingServerAction();
    if (uri == GAME_URI::TOKEN_SELECT) {
        playerTokenSelected(action.payload, fast);
    } else if (uri == GAME_URI::TOKEN_HIDE) {
        onHideTooltip(Value::Null);
    } else if (uri == GAME_URI::TOKEN_MOVE) {
        playerTooltipNumberSelected(action.payload, fast);
    } else if (uri == GAME_URI::DICE_ROLL && has(payload, "IN")) {
        const LudoColor color = colorOfSeatIndex(payload.at("IN"), "dice roll");
        if (!color) return true;
        // _nextTurnIndex holds a colour despite its name, and -1 while no next player is named.
        // The roller's colour replaces the named one, so the turn goes to the seat that really
        // rolled.
        if (_nextTurnIndex != -1) {
            // The server named the next player already and this roll is its: hand over at once.
            _nextTurnIndex = color;
            switchTurn(true);
        }
        // switchTurn may have dropped the match; the local reference keeps the model alive, but
        // the roll no longer has a match to go to.
        if (!_activeGame) return true;
        Player* player = _activeGame->getPlayerByIndex(color);
        const Value& number = valueAt(payload, "NM");
        // A roll from a seat that is not on turn, or a number outside one to six, changes nothing.
        // The action still counts as taken, so a bad message cannot block the queue.
        if (player && isActive(player) && isWholeNumber(number) && number.asInt() >= DiceNumber::ONE &&
            number.asInt() <= DiceNumber::SIX) {
            player->reActivate();
            player->updateRolledNumbers(number.asInt(), false);
            if (_gameBoard) _gameBoard->showDiceResult(color, number.asInt(), player->isUser());
        }
    } else if (uri == GAME_URI::UNDO_DICE_ROLL && has(payload, "IN")) {
        const LudoColor color = colorOfSeatIndex(payload.at("IN"), "undo");
        Player* player = color ? _activeGame->getPlayerByIndex(color) : nullptr;
        if (player) {
            // No number is read from an undo message: the six is fixed, and model and page get the
            // same calls as for a rolled six.
            player->updateRolledNumbers(DiceNumber::SIX, false);
            if (_gameBoard) _gameBoard->showDiceResult(color, DiceNumber::SIX, player->isUser());
        }
    } else if (uri == GAME_URI::NEXT_TURN && has(payload, "IN")) {
        // A seat that is not in the match keeps the current player.
        const LudoColor next = colorOfSeatIndex(payload.at("IN"), "next turn");
        // Only noted here; the hand-over itself happens elsewhere, or above when the next roll
        // arrives first. It is set before the time-out below, so playerTimeUpInternal already
        // finds the named player.
        if (next) _nextTurnIndex = next;
        const Value& timedOut = valueAt(payload, "TU");
        // A "TU" of -1 stands for no time-out and is passed over without a log line, which
        // colorOfSeatIndex would otherwise write.
        if (isWholeNumber(timedOut) && timedOut.asLong() != -1) {
            const LudoColor color = colorOfSeatIndex(timedOut, "time-out");
            if (color) playerTimeUpInternal(color);
        }
    }
    // True means that an action left the queue, not that it had an effect: one dropped for a bad
    // seat or number also ends here.
    return true;
}

void BoardController::eraseTopPendingServerAction() {
    // pop_front on an empty deque is undefined, hence the test.
    if (!_pendingActions.empty()) _pendingActions.pop_front();
}
