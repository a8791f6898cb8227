#pragma once

#include <string>

#include "Network/Packet.h"

// The player's user record as the server sent it. It keeps the whole received map, "PTY"
// included; handlers that need the record later copy what they need.
class UserGetResponsePkt : public Packet {
public:
    static UserGetResponsePkt* createPacket(const engine::ValueMap& map) { return build<UserGetResponsePkt>(map); }

    std::string getType() const override;
    bool deserialize(engine::ValueMap map) override;

    const engine::ValueMap& getUserRecord() const { return userRecord; }

private:
    engine::ValueMap userRecord;
};
