/*
 * Converts a chest reward to and from a map; "xp" is the one key shared by both directions, and
 * deserialize returns true regardless.
 */
#include "Network/BoxOpenResultPkt.h"

#include "Core/Constants.h"

using namespace engine;

std::string BoxOpenResultPkt::getType() const {
    return PKT_ID::BOX_OPEN_RESULT_PACKET;
}

ValueMap BoxOpenResultPkt::serialize() const {
    ValueMap map;
    map["potion"] = potions;
    map["xp"] = xp;
    map["coin"] = coins;
    return map;
}

bool BoxOpenResultPkt::deserialize(ValueMap map) {
    read(map, "po", potions);
    read(map, "xp", xp);
    read(map, "co", coins);
    return true;
}
