#pragma once

#include <memory>

#include "Core/Singleton.h"
#include "Dormant/Room.h"
#include "engine/base/Value.h"

class IPacket;

// Keeps the room of the last room-join acknowledgement and announces it ("roomJoin"). Nothing
// in the running flow hands it a message. Lives to the end of the process: it has no reset,
// and the soft restart leaves it alone. UI thread only.
class RoomController {
public:
    static RoomController* sharedController() { return Singleton<RoomController>::get(); }

    // Only "RJA" is handled: an acknowledgement that passes isValidAck replaces the held room
    // and publishes "roomJoin"; a bad one changes nothing and logs one line.
    void onMessage(IPacket* packet);
    // Leaving a room does nothing yet.
    void exit() {}

    // Null until the first accepted acknowledgement.
    room::Room* getRoom() const { return room.get(); }

    // "roomId" a text, "currIndex" and "selfIndex" ints 0 to 3, "players" a map.
    static bool isValidAck(const engine::ValueMap& payload);

private:
    friend class Singleton<RoomController>;
    RoomController() = default;

    std::unique_ptr<room::Room> room;
};
