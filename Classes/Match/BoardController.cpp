#include "Match/BoardController.h"

#include <new>

#include "Core/Constants.h"
#include "Match/ActiveGame.h"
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

BoardController::~BoardController() { delete activeGame; }

bool BoardController::isGameRunning() const {
    return false;
}

bool BoardController::isGameInResultScreen() const {
    return activeGame && activeGame->getState() == GAME_ENDED;
}

std::string BoardController::getGameExitWarnMessage() const {
    Player* me = activeGame ? activeGame->getMyPlayer() : nullptr;
    if (!me) return "Do you really want to exit ?";
    if (me->getRank() == -1 && activeGame->getCurrGameMode() != Mode::PRIVATE_TABLE) {
        return "Are you sure you want to quit the game ? You will lost the entry fee!";
    }
    return "Are you sure you want to quit the game ? Your friends might not like it.";
}

void BoardController::quitGame() {
    delete activeGame;
    activeGame = nullptr;
}

void BoardController::gameExit() { quitGame(); }

void BoardController::sendPacket(const std::string& uri, const ValueMap& payload, bool) {
    if (!activeGame || !activeGame->isLive()) return;
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, uri, payload);
}

void BoardController::blockChat(LudoColor color) {
    if (activeGame) activeGame->blockUser(color);
}

void BoardController::shareInvite(const std::string&) {}
