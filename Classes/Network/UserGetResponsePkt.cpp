/*
 * Keeps the received map by moving it in, and accepts whatever it holds without a check.
 */
#include "Network/UserGetResponsePkt.h"

#include <utility>

#include "Core/Constants.h"

using namespace engine;

std::string UserGetResponsePkt::getType() const {
    return PKT_ID::USER_GET_RESPONSE_PACKET;
}

bool UserGetResponsePkt::deserialize(ValueMap map) {
    userRecord = std::move(map);
    return true;
}
