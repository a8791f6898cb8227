/*
 * Converts a query packet to and from a ValueMap with one entry, "query", spelled alike in both
 * methods.
 */
#include "Network/GenericGetPkt.h"

#include "Core/Constants.h"

using namespace engine;

std::string GenericGetPkt::getType() const {
    return PKT_ID::GENERIC_GET_PACKET;
}

ValueMap GenericGetPkt::serialize() const {
    ValueMap map;
    map["query"] = query;
    return map;
}

bool GenericGetPkt::deserialize(ValueMap map) {
    read(map, "query", query);
    return true;
}
