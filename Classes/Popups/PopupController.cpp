#include "Popups/PopupController.h"

#include <new>

PopupController* PopupController::_instance = nullptr;

PopupController* PopupController::sharedController() {
    if (!_instance) _instance = new (std::nothrow) PopupController();
    return _instance;
}

void PopupController::onBoxOpenPacket(Packet*) {}

void PopupController::onRedeemResponse(Packet*) {}

void PopupController::openGenericPopup(const std::string&, const std::string&, const std::string&, const std::string&,
                                       const std::function<void()>&, const std::function<void()>&, bool stubborn) {
    _stubborn.push_back(stubborn);
}

void PopupController::openShopPopup(const std::string&, const std::string&) { _stubborn.push_back(false); }

void PopupController::closePopup(bool all) {
    if (all) _stubborn.clear();
    else if (!_stubborn.empty()) _stubborn.pop_back();
}

void PopupController::openGameEndPopup(const std::string&, int, int, int, ValueMapIntKey) { _stubborn.push_back(true); }

void PopupController::openGameEndPopupOffline(ValueMapIntKey) { _stubborn.push_back(true); }
