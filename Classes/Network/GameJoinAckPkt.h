#pragma once

#include <string>

#include "Network/Packet.h"

// The server took a word-round join; no fields.
class GameJoinAckPkt : public Packet {
public:
    static GameJoinAckPkt* createPacket(const engine::ValueMap& map) { return build<GameJoinAckPkt>(map); }

    std::string getType() const override;
};
