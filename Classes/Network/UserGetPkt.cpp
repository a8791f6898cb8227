/*
 * Writes the request's three ids into a map; an id that was not set goes out as an empty string.
 */
#include "Network/UserGetPkt.h"

#include "Core/Constants.h"

using namespace engine;

std::string UserGetPkt::getType() const {
    return PKT_ID::USER_GET_PACKET;
}

ValueMap UserGetPkt::serialize() const {
    ValueMap map;
    map["pid"] = pid;
    map["snuid"] = snuid;
    map["snid"] = snid;
    return map;
}
