/*
 * Holds the outcome of one solved word and converts it to and from a map. A sender calls the
 * setters and then serialize(); a field left unset goes out as zero or false.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Network/Packet.h"

// The outgoing form of a solved word.
class WordSolvedPkt : public Packet {
public:
    static WordSolvedPkt* createPacket(const engine::ValueMap& map) { return build<WordSolvedPkt>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    bool isPotionUsed() const { return potionUsed; }
    void setPotionUsed(bool value) { potionUsed = value; }
    int getAttempts() const { return attempts; }
    void setAttempts(int value) { attempts = value; }
    int getUserScore() const { return userScore; }
    void setUserScore(int value) { userScore = value; }
    std::int64_t getTimeStamp() const { return timeStamp; }
    void setTimeStamp(std::int64_t value) { timeStamp = value; }

private:
    bool potionUsed = false;  // a gem was used
    int attempts = 0;
    int userScore = 0;
    // Stored as given, so its unit is whatever the caller uses.
    std::int64_t timeStamp = 0;
};
