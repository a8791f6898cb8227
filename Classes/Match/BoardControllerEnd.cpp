/*
 * Ends a match and carries its social side. gameOver shows the result but keeps the match model,
 * so chat and gifts can still use it; quitGame says goodbye to the server and drops the model, and
 * gameExit wraps quitGame with the choice of where the user goes next. Chat and gifts run in
 * pairs: a send method acts for the user's own seat, and a receive method applies what
 * onPacketReceive hands over. Both sides work on the shared match model, chat and page, each of
 * which can be null, so the methods test them before use.
 */
#include "Match/BoardController.h"

#include <map>

#include "Bridges/InviteInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/UserLocalStorage.h"
#include "Match/ActiveChat.h"
#include "Match/ActiveGame.h"
#include "Match/BoardControllerInternal.h"
#include "Match/Gift.h"
#include "Match/Player.h"
#include "Popups/PopupController.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "Views/GameBoard.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"

using namespace engine;
using namespace board_controller_detail;

namespace {

// The start-up flow's state once login, player, configuration and room check are done.
constexpr int kStartUpSteady = 5;

// The lobby opens once the current callback has returned.
void queueLobby() {
    // Deferred because the callers are still inside page or popup callbacks or have just dropped
    // the match; changing the scene at once would do so under running code.
    Director::getInstance()->getScheduler()->performFunctionInUIThread(
        [] { SceneController::sharedController()->moveToScene(PageNames::PAGE_LOBBY, PageExtra(), false); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Match end, exit and social

void BoardController::gameOver(const std::string& text) {
    // Done before the check for a match, so the listeners go even when there is no match to report
    // on.
    removeListeners();
    if (!_activeGame) return;
    ActiveGame* game = _activeGame.get();
    countEvent(StatCounter::Game, "over", game->getGameId(), game->getGameIdentity());
    stopSchedules();
    UserLocalStorage::getInstance()->setDeltaFlushed("");
    // The user's own seat decides which popup opens: with one, rank and winnings are shown;
    // without one, only an offline match gets a result popup. An online match without the user's
    // seat ends with no popup.
    if (const Player* me = game->getMyPlayer()) {
        PopupController::sharedController()->openGameEndPopup(text, me->getRank(), me->getCoinWin(), me->getCrownWin(),
                                                              game->getGameEndReport());
    } else if (game->isOffline()) {
        PopupController::sharedController()->openGameEndPopupOffline(game->getGameEndReport());
    }
}

void BoardController::quitGame() {
    removeListeners();
    stopSchedules();
    UserLocalStorage::getInstance()->setDeltaFlushed("");
    // Must come before resetGame: sendPacket needs the match model and drops the message without
    // it. The page's listeners and the timers are already stopped, so neither can start a new step
    // of the match while it is being taken down.
    if (_activeGame && !_activeGame->isOffline()) sendPacket(GAME_URI::LEAVE_GAME, ValueMap(), true);
    resetGame();
    if (User* user = UserController::sharedController()->getCurrentUser()) user->setShowAdAfterGameEnd(true);
}

// Every branch runs quitGame first and then queues where to go. Without a match there is nothing
// to count; an offline match skips the exit event; any other match counts it with the user's
// status, or an empty text if the user has no seat.
void BoardController::gameExit() {
    if (!_activeGame) {
        quitGame();
        queueLobby();
        return;
    }
    if (_activeGame->isOffline()) {
        quitGame();
        // An offline match can be left while the start-up flow is short of its steady state. The
        // flow is then reloaded instead of opening the lobby, and the return keeps the two from
        // both being queued.
        if (StateMachineController::sharedController()->getCurrentState() != kStartUpSteady) {
            Director::getInstance()->getScheduler()->performFunctionInUIThread(
                [] { StateMachineController::sharedController()->reloadGame(); });
            return;
        }
        queueLobby();
        return;
    }
    // Read and counted before quitGame, because that call drops the model that owns the player,
    // the game id and the identity.
    const Player* me = _activeGame->getMyPlayer();
    countEvent(StatCounter::Funnel, "game_exit", _activeGame->getGameId(), _activeGame->getGameIdentity(),
          me ? me->getStatus() : "");
    quitGame();
    queueLobby();
}

std::string BoardController::getGameExitWarnMessage() const {
    const Player* me = _activeGame ? _activeGame->getMyPlayer() : nullptr;
    if (!me) return "Do you really want to exit ?";
    // The entry fee is mentioned only while the user's rank is still -1 and the match is not a
    // private table. With rank 2, or with rank -1 at a private table, the text about friends is
    // used.
    if (me->getRank() == -1 && _activeGame->getCurrGameMode() != Mode::PRIVATE_TABLE) {
        return "Are you sure you want to quit the game ? You will lost the entry fee!";
    }
    return "Are you sure you want to quit the game ? Your friends might not like it.";
}

bool BoardController::isGameRunning() const {
    if (!_activeGame) return false;
    const GameState state = _activeGame->getState();
    return state == GAME_RUNNING || state == GAME_TOKEN_MOVING || state == GAME_TURN_HANDOVER;
}

bool BoardController::isGameInResultScreen() const {
    return _activeGame && _activeGame->getState() == GAME_ENDED;
}

std::vector<PWScrollData*>* BoardController::getAllChats() const {
    return _activeChat ? _activeChat->getAllChats() : nullptr;
}

// Nothing already recorded is removed here; the block works through onNewChatReceieved, which asks
// the match about the sender of each new line.
void BoardController::blockChat(LudoColor color) {
    if (_activeGame) _activeGame->blockUser(color);
}

void BoardController::sendMyChatMessage(const std::string& text) {
    if (!_activeGame) return;
    const Player* me = _activeGame->getMyPlayer();
    if (!me) return;
    countEvent(StatCounter::Activity, "chatsent", _activeGame->getGameIdentity());
    // The user's line is recorded and shown at once, without waiting for the server. The send is
    // unnumbered, so it leaves the count of numbered messages alone, and sendPacket drops it in a
    // match that is not live.
    if (_activeChat) _activeChat->newChatMessage(me->getName(), text, Globals::secondNow(), me->getPlayerColor());
    if (_gameBoard) _gameBoard->showChat(me->getPlayerColor(), text);
    ValueMap payload;
    payload["MG"] = text;
    sendPacket(GAME_URI::GAME_MSG, payload, false);
}

void BoardController::onNewChatReceieved(LudoColor color, const std::string& text) {
    if (!_activeGame) return;
    const Player* sender = seatOf(Value(color), "chat line");
    // A line from an unknown seat, with chat switched off or from a blocked sender is neither
    // recorded nor shown, so it does not turn up later in the chat list either.
    if (!sender || !UserController::sharedController()->isChatOn() || _activeGame->isBlocked(color)) return;
    if (_activeChat) _activeChat->newChatMessage(sender->getName(), text, Globals::secondNow(), color);
    if (_gameBoard) {
        _gameBoard->setChatLayerDirty();
        _gameBoard->showChat(color, text);
    }
}

void BoardController::sendGift(LudoColor to, const std::string& giftId) {
    if (!_activeGame || !_gameBoard) return;
    const Player* me = _activeGame->getMyPlayer();
    if (!me || !seatOf(Value(to), "gift")) return;
    // In a live match the gift is only sent. Charge and animation are left to onGiftReceive, which
    // charges the user when the message names the user's colour as sender; charging here too would
    // take the cost twice.
    if (_activeGame->isLive()) {
        ValueMap payload;
        payload["TO"] = to;
        payload["GI"] = giftId;
        sendPacket(GAME_URI::GAME_GIFT, payload, true);
        countEvent(StatCounter::Activity, "giftsent", giftId, _activeGame->getGameIdentity());
        return;
    }
    // An id without a configured gift charges nothing, yet the animation below still gets that id.
    if (Gift* gift = ConfigController::sharedController()->getGiftById(giftId)) {
        gift->applyCharges(_activeGame->getGiftCostMultiplier());
    }
    _gameBoard->giftSendAnimation(me->getPlayerColor(), to, giftId);
}

void BoardController::onGiftReceive(LudoColor from, LudoColor to, const std::string& giftId) {
    if (!_activeGame || !_gameBoard) return;
    if (!seatOf(Value(from), "gift sender") || !seatOf(Value(to), "gift receiver")) return;
    _gameBoard->giftSendAnimation(from, to, giftId);
    const Player* me = _activeGame->getMyPlayer();
    // Each received gift is animated, but only one sent from the user's own seat is charged to the
    // user.
    if (me && me->getPlayerColor() == from) {
        if (Gift* gift = ConfigController::sharedController()->getGiftById(giftId)) {
            gift->applyCharges(_activeGame->getGiftCostMultiplier());
        }
    }
}

void BoardController::shareInvite(const std::string& source) {
    if (!_activeGame) return;
    ConfigController* config = ConfigController::sharedController();
    const char* messageKey = variation() == Variant::FAST ? "SHARE_MESSAGE_FAST" : "SHARE_MESSAGE";
    // The same replacements serve the message and the link, so a configured text may use the room
    // code, the source, both or neither.
    const std::map<std::string, std::string> tokens = {{"CODE", _activeGame->getGameId()}, {"SOURCE", source}};
    const std::string message =
        Globals::replaceTokens(config->getStringValueFromConfig(messageKey, ConfigNames::Constants), tokens);
    const std::string link =
        Globals::replaceTokens(config->getStringValueFromConfig("SHARE_LINK", ConfigNames::Constants), tokens);
    const bool whatsapp = source == "whatsapp";
    countEvent(StatCounter::KFactor, whatsapp ? "invite_whatsapp" : "invite_others", _activeGame->getGameId(),
          _activeGame->getGameIdentity());
    if (whatsapp) {
        InviteInterface::getInstance()->shareWhatsApp(message, link);
    } else {
        InviteInterface::getInstance()->shareViaOthers(message, link);
    }
}
