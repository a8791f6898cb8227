#pragma once

#include <string>

#include "Network/Packet.h"

// The outgoing form of the user-record request; it reads nothing.
class UserGetPkt : public Packet {
public:
    static UserGetPkt* createPacket(const engine::ValueMap& map) { return build<UserGetPkt>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;

    const std::string& getPid() const { return pid; }
    void setPid(const std::string& value) { pid = value; }
    const std::string& getSnuid() const { return snuid; }
    void setSnuid(const std::string& value) { snuid = value; }
    const std::string& getSnid() const { return snid; }
    void setSnid(const std::string& value) { snid = value; }

private:
    std::string pid;  // player id
    std::string snuid;  // social user id
    std::string snid;  // social network id
};
