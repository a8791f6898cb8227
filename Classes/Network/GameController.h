#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "engine/base/Value.h"

class IPacket;
class Packet;

namespace engine {
class HttpClient;
class HttpResponse;
class Texture2D;
}  // namespace engine

// Sends typed and raw messages on the game route and currency or xp changes on the user route,
// all without a sequence number, and downloads profile pictures. A plain process-wide singleton,
// UI thread only.
class GameController {
public:
    using ImageCallback = std::function<void(engine::Texture2D* texture)>;

    static GameController* sharedController() { return Singleton<GameController>::get(); }
    // Pending picture callbacks are destroyed without being called.
    static void reset() { Singleton<GameController>::reset(); }

    // The packet's type and fields on the game route; the packet is neither kept nor released.
    void sendPacket(Packet* packet);
    // A copy of the map under the payload type uri, on the game route.
    void sendMessage(const std::string& uri, const engine::ValueMap& payload);
    // A change of "coins", "potions" or "xp" by a signed amount, as a 64-bit value.
    void sendDelta(const std::string& name, std::int64_t amount);

    // Hands the packet to the in-process word-game emulator instead of the server. Only tests
    // call it, on purpose: the emulator replaces the signed-in player's record ("ug") and makes
    // box rewards locally ("openbox"), so no road of the running game may reach it.
    void sendPacketToDummy(Packet* packet);

    // Hooks that do nothing.
    void onPacketReceive(Packet* packet);
    void onPacketReceive(IPacket* packet);
    void cancelSearch();

    // Downloads the picture at url (http or https) and hands it to callback, as a texture, on
    // the UI thread, unless the owner's callbacks were cleared first. Only a body of more than
    // 2000 bytes and at most 2 MB that decodes to a picture of non-zero size is delivered; the
    // callback stays filed after delivery until its owner clears. owner is never dereferenced.
    void loadImage(const std::string& url, ImageCallback callback, const void* owner);
    // Forgets every callback filed under the owner.
    void clearDownloadCallbackOfTarget(const void* owner);
    // Response handler of every picture request.
    void onRequestImgCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    static constexpr std::size_t kMinPictureBytes = 2000;  // bodies of up to this are never pictures
    static constexpr std::size_t kMaxPictureBytes = 2 * 1024 * 1024;

private:
    friend class Singleton<GameController>;
    GameController() = default;

    // One entry per request, by its own id: requests made in the same millisecond share the tag
    // text but never a callback.
    std::map<std::uint64_t, ImageCallback> _imageCallbacks;
    std::map<const void*, std::vector<std::uint64_t>> _ownerRequests;  // in request order
};
