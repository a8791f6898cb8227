/*
 * Carries a username as a one-entry map, using the same key for writing and reading so both
 * directions match.
 */
#include "Network/EditUsername.h"

#include "Core/Constants.h"

using namespace engine;

std::string EditUsername::getType() const {
    return PKT_ID::EDIT_USERNAME_PACKET;
}

ValueMap EditUsername::serialize() const {
    ValueMap map;
    map[FID::USERNAME] = username;
    return map;
}

bool EditUsername::deserialize(ValueMap map) {
    read(map, FID::USERNAME, username);
    return true;
}
