#include "Match/BoardController.h"

#include <new>

#include "Network/IPacket.h"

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
