/*
 * Supplies the type string of a packet that adds no fields.
 */
#include "Network/GameStartAckPkt.h"

#include "Core/Constants.h"

std::string GameStartAckPkt::getType() const {
    return PKT_ID::GAME_START_ACK_PACKET;
}
