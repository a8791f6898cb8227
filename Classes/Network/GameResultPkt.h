/*
 * Keeps three figures for each of the two players: points, time left and word count. They are
 * independent numbers, and nothing here derives one from another or works out a winner, so code
 * that shows the result must compare them itself.
 */
#pragma once

#include <string>

#include "Network/Packet.h"

// The outcome of a word round.
class GameResultPkt : public Packet {
public:
    static GameResultPkt* createPacket(const engine::ValueMap& map) { return build<GameResultPkt>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    int getOppPoint() const { return oppPoint; }
    void setOppPoint(int value) { oppPoint = value; }
    int getUserPoint() const { return userPoint; }
    void setUserPoint(int value) { userPoint = value; }
    int getUserTimeLeft() const { return userTimeLeft; }
    void setUserTimeLeft(int value) { userTimeLeft = value; }
    int getOppTimeLeft() const { return oppTimeLeft; }
    void setOppTimeLeft(int value) { oppTimeLeft = value; }
    int getOppWordCount() const { return oppWordCount; }
    void setOppWordCount(int value) { oppWordCount = value; }
    int getUserWordCount() const { return userWordCount; }
    void setUserWordCount(int value) { userWordCount = value; }

private:
    // Every figure starts at 0, so an unfilled packet looks the same as a scoreless draw with no
    // time left.
    int oppPoint = 0;
    int userPoint = 0;
    int userTimeLeft = 0;
    int oppTimeLeft = 0;
    int oppWordCount = 0;
    int userWordCount = 0;
};
