#pragma once

#include <string>

#include "Network/Packet.h"

// The outgoing acknowledgement of a word-round start; no fields.
class GameStartAckPkt : public Packet {
public:
    static GameStartAckPkt* createPacket(const engine::ValueMap& map) { return build<GameStartAckPkt>(map); }

    std::string getType() const override;
};
