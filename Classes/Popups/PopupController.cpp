#include "Popups/PopupController.h"

#include <new>

PopupController* PopupController::_instance = nullptr;

PopupController* PopupController::sharedController() {
    if (!_instance) _instance = new (std::nothrow) PopupController();
    return _instance;
}

void PopupController::onBoxOpenPacket(Packet*) {}

void PopupController::onRedeemResponse(Packet*) {}
