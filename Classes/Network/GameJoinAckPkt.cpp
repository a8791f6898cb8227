/*
 * Supplies the type string of a packet that adds no fields.
 */
#include "Network/GameJoinAckPkt.h"

#include "Core/Constants.h"

std::string GameJoinAckPkt::getType() const {
    return PKT_ID::GAME_JOIN_ACK_PACKET;
}
