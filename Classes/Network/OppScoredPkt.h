/*
 * Holds one score report about the opponent, which Packet::getPacket() builds for the
 * OPP_SCORED_PACKET code.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Network/Packet.h"

// The opponent scored in a word round; read only.
class OppScoredPkt : public Packet {
public:
    // An empty map leaves both fields at 0.
    static OppScoredPkt* createPacket(const engine::ValueMap& map) { return build<OppScoredPkt>(map); }

    std::string getType() const override;
    bool deserialize(engine::ValueMap map) override;

    int getOppScore() const { return oppScore; }
    void setOppScore(int value) { oppScore = value; }
    std::int64_t getTimeStamp() const { return timeStamp; }
    void setTimeStamp(std::int64_t value) { timeStamp = value; }

private:
    int oppScore = 0;
    // Wider than the score, so it is filled by the 64-bit read() overload.
    std::int64_t timeStamp = 0;
};
