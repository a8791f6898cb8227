/*
 * Writes error, game type and friend code under the same three keys that deserialize reads back,
 * so a key changed on one side must change on the other.
 */
#include "Network/RoomFindResult.h"

#include "Core/Constants.h"

using namespace engine;

std::string RoomFindResult::getType() const {
    return PKT_ID::ROOM_FIND_RESULT_PACKET;
}

ValueMap RoomFindResult::serialize() const {
    ValueMap map;
    map[FID::ERROR] = error;
    map[FID::GAME_TYPE] = gameType;
    map[FID::FRIEND_CODE] = friendCode;
    return map;
}

bool RoomFindResult::deserialize(ValueMap map) {
    read(map, FID::ERROR, error);
    read(map, FID::GAME_TYPE, gameType);
    read(map, FID::FRIEND_CODE, friendCode);
    return true;
}
