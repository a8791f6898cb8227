/*
 * Converts a join request to and from a ValueMap. Both directions use the same three FID keys, so
 * a key changed in one must change in the other.
 */
#include "Network/GameJoinPkt.h"

#include "Core/Constants.h"

using namespace engine;

std::string GameJoinPkt::getType() const {
    return PKT_ID::GAME_JOIN_PACKET;
}

ValueMap GameJoinPkt::serialize() const {
    ValueMap map;
    map[FID::GAME_MODE] = gameMode;
    map[FID::GAME_TYPE] = gameType;
    map[FID::FRIEND_CODE] = friendCode;
    return map;
}

bool GameJoinPkt::deserialize(ValueMap map) {
    read(map, FID::GAME_MODE, gameMode);
    read(map, FID::GAME_TYPE, gameType);
    read(map, FID::FRIEND_CODE, friendCode);
    return true;
}
