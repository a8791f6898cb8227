/*
 * Declares a packet with a single string, which is set directly or read from a map and written out
 * again by serialize.
 */
#pragma once

#include <string>

#include "Network/Packet.h"

// The player's new name, sent on the user route.
class EditUsername : public Packet {
public:
    static EditUsername* createPacket(const engine::ValueMap& map) { return build<EditUsername>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    const std::string& getUsername() const { return username; }
    void setUsername(const std::string& value) { username = value; }

private:
    // Empty until setUsername or deserialize fills it.
    std::string username;
};
