#pragma once

#include <cstdint>
#include <string>

#include "Core/Singleton.h"
#include "engine/base/Value.h"

class IPacket;
class Packet;

// Sends typed and raw messages on the game route and currency or xp changes on the user route,
// all without a sequence number. A plain process-wide singleton, UI thread only.
class GameController {
public:
    static GameController* sharedController() { return Singleton<GameController>::get(); }
    static void reset() { Singleton<GameController>::reset(); }

    // The packet's type and fields on the game route; the packet is neither kept nor released.
    void sendPacket(Packet* packet);
    // A copy of the map under the payload type uri, on the game route.
    void sendMessage(const std::string& uri, const engine::ValueMap& payload);
    // A change of "coins", "potions" or "xp" by a signed amount, as a 64-bit value.
    void sendDelta(const std::string& name, std::int64_t amount);

    // Hooks that do nothing.
    void onPacketReceive(Packet* packet);
    void onPacketReceive(IPacket* packet);
    void cancelSearch();

private:
    friend class Singleton<GameController>;
    GameController() = default;
};
