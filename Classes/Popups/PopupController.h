#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"

using namespace engine;

class IPacket;
class Packet;

// The popup stack. Only the two hand-overs of user-route answers are here so far; no chest or
// referral popup exists yet, so both answers find no popup to take them.
class PopupController : public Ref {
public:
    static PopupController* sharedController();

    // A chest-open result ("MR") for the chest popup while it is shown.
    void onBoxOpenPacket(Packet* packet);
    // A referral-code result ("RCS") for the referral popup when it exists.
    void onRedeemResponse(Packet* packet);

    // Still a minimal stand-in for the message box: it builds and shows no popup and calls no
    // callback; it only counts the levels opened and closed and keeps the top one's stubbornness.
    void openGenericPopup(const std::string& title, const std::string& text, const std::string& leftLabel,
                          const std::string& rightLabel, std::function<void()> leftCallback,
                          std::function<void()> rightCallback, bool stubborn);
    // true: every open level; false: the top one.
    void closePopup(bool all);
    bool isPopupOpen() const { return _openCount > 0; }
    bool isTopPopupStubborn() const { return _openCount > 0 && _topStubborn; }
    // A room-join answer for the private-table popup; false while no such popup exists.
    bool onRoomJoinResult(IPacket* packet);

private:
    PopupController() = default;
    static PopupController* _instance;
    int _openCount = 0;
    bool _topStubborn = false;
};
