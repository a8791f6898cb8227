/*
 * Holds the mode, type and friend code of a join as plain members. A packet is either built from a
 * map through createPacket or has its fields set one by one, and serialize then writes whatever
 * they hold.
 */
#pragma once

#include <string>

#include "Network/Packet.h"

// The outgoing form of a word-round join.
class GameJoinPkt : public Packet {
public:
    static GameJoinPkt* createPacket(const engine::ValueMap& map) { return build<GameJoinPkt>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    int getGameMode() const { return gameMode; }
    void setGameMode(int value) { gameMode = value; }
    int getGameType() const { return gameType; }
    void setGameType(int value) { gameType = value; }
    // Refers to the packet's own string, so copy it if it must outlive the packet or the next
    // setFriendCode.
    const std::string& getFriendCode() const { return friendCode; }
    void setFriendCode(const std::string& value) { friendCode = value; }

private:
    int gameMode = 0;
    int gameType = 0;
    std::string friendCode;
};
