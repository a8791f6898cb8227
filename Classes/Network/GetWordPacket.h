#pragma once

#include <string>

#include "Network/Packet.h"

// The outgoing request for words; no fields.
class GetWordPacket : public Packet {
public:
    static GetWordPacket* createPacket(const engine::ValueMap& map) { return build<GetWordPacket>(map); }

    std::string getType() const override;
};
