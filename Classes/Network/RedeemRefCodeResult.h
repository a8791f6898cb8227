/*
 * Holds the outcome of redeeming a code as an error text and a reward list, built by
 * Packet::getPacket() from the received map.
 */
#pragma once

#include <string>

#include "Network/Packet.h"

// The answer to a referral code redeemed.
class RedeemRefCodeResult : public Packet {
public:
    static RedeemRefCodeResult* createPacket(const engine::ValueMap& map) { return build<RedeemRefCodeResult>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    const std::string& getError() const { return error; }
    void setError(const std::string& value) { error = value; }
    const engine::ValueVector& getReward() const { return reward; }
    void setReward(const engine::ValueVector& value) { reward = value; }

private:
    // Stays empty when the answer has no error entry.
    std::string error;
    // Filled only from an entry that is a vector.
    engine::ValueVector reward;
};
