/*
 * Supplies the type string of a packet that adds no fields.
 */
#include "Network/GetBoxPkt.h"

#include "Core/Constants.h"

std::string GetBoxPkt::getType() const {
    return PKT_ID::GET_BOX_OPEN_PACKET;
}
