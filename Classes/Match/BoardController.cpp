#include "Match/BoardController.h"

#include <new>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Match/ActiveChat.h"
#include "Match/ActiveGame.h"
#include "Match/Gift.h"
#include "Match/Player.h"
#include "Profile/ConfigController.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"

BoardController* BoardController::_instance = nullptr;

BoardController* BoardController::sharedController() {
    if (!_instance) {
        auto* controller = new (std::nothrow) BoardController();
        if (!controller || !controller->init()) {
            delete controller;
            return nullptr;
        }
        _instance = controller;
    }
    return _instance;
}

void BoardController::reset() {
    delete _instance;
    _instance = nullptr;
}

BoardController::~BoardController() = default;

void BoardController::initNewGame(const PageExtra& extra, bool searching) {
    _activeGame = engine::RefPtr<ActiveGame>::adopt(new ActiveGame(extra));
    _activeGame->initGameId();
    if (searching) _activeGame->setState(GAME_SEARCHING, true);
    _activeChat.reset();
    if (extra.battleMode != Mode::PASS_AND_PLAY) {
        _activeChat = engine::RefPtr<ActiveChat>::adopt(new ActiveChat());
        if (Player* me = _activeGame->getMyPlayer()) _activeChat->setMyChat(me->getPlayerColor());
    }
}

bool BoardController::isGameRunning() const {
    return false;
}

bool BoardController::isGameInResultScreen() const {
    return _activeGame && _activeGame->getState() == GAME_ENDED;
}

std::string BoardController::getGameExitWarnMessage() const {
    Player* me = _activeGame ? _activeGame->getMyPlayer() : nullptr;
    if (!me) return "Do you really want to exit ?";
    if (me->getRank() == -1 && _activeGame->getCurrGameMode() != Mode::PRIVATE_TABLE) {
        return "Are you sure you want to quit the game ? You will lost the entry fee!";
    }
    return "Are you sure you want to quit the game ? Your friends might not like it.";
}

void BoardController::quitGame() {
    _activeGame.reset();
    _activeChat.reset();
}

void BoardController::gameExit() { quitGame(); }

void BoardController::sendPacket(const std::string& uri, const ValueMap& payload, bool) {
    if (!_activeGame || !_activeGame->isLive()) return;
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, uri, payload);
}

void BoardController::blockChat(LudoColor color) {
    if (_activeGame) _activeGame->blockUser(color);
}

void BoardController::shareInvite(const std::string&) {}

std::vector<PWScrollData*>* BoardController::getAllChats() const {
    return _activeChat ? _activeChat->getAllChats() : nullptr;
}

void BoardController::sendMyChatMessage(const std::string& text) {
    const Player* me = _activeGame ? _activeGame->getMyPlayer() : nullptr;
    if (!me) return;
    if (_activeChat) _activeChat->newChatMessage(me->getName(), text, Globals::secondNow(), me->getPlayerColor());
    sendPacket(GAME_URI::GAME_MSG, ValueMap{{"MG", Value(text)}}, false);
}

void BoardController::sendGift(LudoColor to, const std::string& giftId) {
    if (!_activeGame || !_activeGame->getMyPlayer()) return;
    if (_activeGame->isLive()) {
        sendPacket(GAME_URI::GAME_GIFT, ValueMap{{"TO", Value(to)}, {"GI", Value(giftId)}}, true);
        return;
    }
    if (Gift* gift = ConfigController::sharedController()->getGiftById(giftId)) {
        gift->applyCharges(_activeGame->getGiftCostMultiplier());
    }
}

void BoardController::onPacketReceive(IPacket* packet) {
    if (packet) _receivedPayloadTypes.push_back(packet->getPayloadType());
}
