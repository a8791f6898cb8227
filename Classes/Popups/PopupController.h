#pragma once

#include "engine/base/Ref.h"

using namespace engine;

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

private:
    PopupController() = default;
    static PopupController* _instance;
};
