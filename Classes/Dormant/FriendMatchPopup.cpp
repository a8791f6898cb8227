#include "Dormant/FriendMatchPopup.h"

#include "Network/GameController.h"
#include "Network/RoomFind.h"

void FriendMatchPopup::initialize() {
    view = VIEW_START;
    code.clear();
    text.clear();
}

void FriendMatchPopup::openEnterCode() {
    view = VIEW_ENTER_CODE;
    code.clear();
}

void FriendMatchPopup::openCheckingFriendConnection(const std::string& friendCode, bool send,
                                                    const std::string& shownText) {
    initialize();
    view = VIEW_CHECKING;
    code = friendCode;
    text = shownText;
    if (!send) return;
    RoomFind* find = RoomFind::createPacket(engine::ValueMap());
    if (!find) return;
    find->setFriendCode(friendCode);
    GameController::sharedController()->sendPacket(find);
}
