#include "Match/BoardController.h"

#include <new>

#include "Network/IPacket.h"
#include "Views/GameBoard.h"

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

bool BoardController::isGameRunning() const {
    return false;
}

void BoardController::onPacketReceive(IPacket* packet) {
    if (packet) _receivedPayloadTypes.push_back(packet->getPayloadType());
}

GameBoard* BoardController::createGameBoard() {
    _gameBoard = engine::createAutoreleased<GameBoard>();
    return _gameBoard.get();
}

void BoardController::boardReady(const PageExtra&) {
    ++_boardReadyCalls;
}

void BoardController::bulkUpdate(std::int64_t) {
    ++_bulkUpdateCalls;
}
