/*
 * Holds the three values of a room lookup's reply and converts them to and from a map. The string
 * getters return references into the packet, so a caller that outlives it needs a copy.
 */
#pragma once

#include <string>

#include "Network/Packet.h"

// The answer to a room looked up by a friend's code.
class RoomFindResult : public Packet {
public:
    static RoomFindResult* createPacket(const engine::ValueMap& map) { return build<RoomFindResult>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    const std::string& getError() const { return error; }
    void setError(const std::string& value) { error = value; }
    int getGameType() const { return gameType; }
    void setGameType(int value) { gameType = value; }
    const std::string& getFriendCode() const { return friendCode; }
    void setFriendCode(const std::string& value) { friendCode = value; }

private:
    std::string error;
    int gameType = 0;
    std::string friendCode;
};
