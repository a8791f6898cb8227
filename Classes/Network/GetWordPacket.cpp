/*
 * Supplies the type string of a packet that adds no fields.
 */
#include "Network/GetWordPacket.h"

#include "Core/Constants.h"

std::string GetWordPacket::getType() const {
    return PKT_ID::GET_WORD_PACKET;
}
