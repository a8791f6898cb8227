/*
 * Describes a round about to begin: its length, both clocks, the words, the opponent, the timing
 * and the scoring settings. deserialize fills the members from a map, and the getters then serve
 * them without further conversion. No setter checks its value or touches another field, so
 * changing the length, for example, leaves both left times as they were.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Network/Packet.h"

// The start of a word round. Its writer uses long keys of its own and leaves the
// start and lead times out; nothing sends this kind.
class GameStartPkt : public Packet {
public:
    static GameStartPkt* createPacket(const engine::ValueMap& map) { return build<GameStartPkt>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    int getGameLength() const { return gameLength; }
    void setGameLength(int value) { gameLength = value; }
    int getOppLeftTime() const { return oppLeftTime; }
    void setOppLeftTime(int value) { oppLeftTime = value; }
    int getUserLeftTime() const { return userLeftTime; }
    void setUserLeftTime(int value) { userLeftTime = value; }
    // Refers to the packet's own list, so it must not be used after the packet is gone. Copy it if
    // the round outlives the packet.
    const engine::ValueVector& getWordList() const { return wordList; }
    void setWordList(const engine::ValueVector& value) { wordList = value; }
    const std::string& getOppName() const { return oppName; }
    void setOppName(const std::string& value) { oppName = value; }
    const std::string& getOppLevel() const { return oppLevel; }
    void setOppLevel(const std::string& value) { oppLevel = value; }
    // Keep the result in 64 bits: storing it in an int would lose any value above 2147483647.
    std::int64_t getStartTime() const { return startTime; }
    void setStartTime(std::int64_t value) { startTime = value; }
    int getOppLeadTime() const { return oppLeadTime; }
    void setOppLeadTime(int value) { oppLeadTime = value; }
    int getBonusTime() const { return bonusTime; }
    void setBonusTime(int value) { bonusTime = value; }
    int getPointsPerWord() const { return pointsPerWord; }
    void setPointsPerWord(int value) { pointsPerWord = value; }
    // False unless deserialize or setRematch says otherwise, so an unfilled packet counts as a
    // first game.
    bool isRematch() const { return rematch; }
    void setRematch(bool value) { rematch = value; }

private:
    int gameLength = 0;
    int oppLeftTime = 0;
    int userLeftTime = 0;
    engine::ValueVector wordList;
    std::string oppName;
    std::string oppLevel;
    std::int64_t startTime = 0;
    int oppLeadTime = 0;
    int bonusTime = 0;
    int pointsPerWord = 0;
    bool rematch = false;
};
