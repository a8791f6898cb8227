#pragma once

#include <string>

#include "Network/Packet.h"

// Asks the server to open the chest; no fields.
class GetBoxPkt : public Packet {
public:
    static GetBoxPkt* createPacket(const engine::ValueMap& map) { return build<GetBoxPkt>(map); }

    std::string getType() const override;
};
