/*
 * Carries one referral code, set from a map or by setCode(), ready to be sent with getType() and
 * serialize().
 */
#pragma once

#include <string>

#include "Network/Packet.h"

// A referral code to redeem.
class RedeemRefCode : public Packet {
public:
    // An empty map leaves the code empty.
    static RedeemRefCode* createPacket(const engine::ValueMap& map) { return build<RedeemRefCode>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    const std::string& getCode() const { return code; }
    void setCode(const std::string& value) { code = value; }

private:
    std::string code;
};
