#pragma once

#include <string>

#include "Network/Packet.h"

// Looks a room up by a friend's code; goes out on the game route.
class RoomFind : public Packet {
public:
    static RoomFind* createPacket(const engine::ValueMap& map) { return build<RoomFind>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    const std::string& getFriendCode() const { return friendCode; }
    void setFriendCode(const std::string& value) { friendCode = value; }

private:
    std::string friendCode;
};
