#include "Popups/PopupController.h"

#include <new>

PopupController* PopupController::_instance = nullptr;

PopupController* PopupController::sharedController() {
    if (!_instance) _instance = new (std::nothrow) PopupController();
    return _instance;
}

void PopupController::onBoxOpenPacket(Packet*) {}

void PopupController::onRedeemResponse(Packet*) {}

void PopupController::openGenericPopup(const std::string&, const std::string&, const std::string&,
                                       const std::string&, std::function<void()>, std::function<void()>,
                                       bool stubborn) {
    // A second message box replaces the shown one's content without adding a level.
    if (_openCount == 0) _openCount = 1;
    _topStubborn = stubborn;
}

void PopupController::closePopup(bool all) {
    if (_openCount > 0) _openCount = all ? 0 : _openCount - 1;
    if (_openCount == 0) _topStubborn = false;
}

bool PopupController::onRoomJoinResult(IPacket*) {
    return false;
}
