/*
 * Carries one friend code to and from a map under a single key, tagged with its own packet id.
 */
#include "Network/RoomFind.h"

#include "Core/Constants.h"

using namespace engine;

std::string RoomFind::getType() const {
    return PKT_ID::ROOM_FIND_PACKET;
}

ValueMap RoomFind::serialize() const {
    ValueMap map;
    map[FID::FRIEND_CODE] = friendCode;
    return map;
}

bool RoomFind::deserialize(ValueMap map) {
    read(map, FID::FRIEND_CODE, friendCode);
    return true;
}
