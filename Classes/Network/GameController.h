#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/network/HttpRequest.h"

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
    // 2000 bytes and at most 2 MB, whose header declares a PNG or JPEG of at most
    // kMaxPictureSide on either side, that decodes to a picture of non-zero size is delivered;
    // the callback stays filed after delivery until its owner clears. owner is never
    // dereferenced. A longer body, or one that trickles in, ends the transfer early.
    void loadImage(const std::string& url, ImageCallback callback, const void* owner);
    // Forgets every callback filed under the owner and stops its transfers still running.
    void clearDownloadCallbackOfTarget(const void* owner);
    // Response handler of every picture request.
    void onRequestImgCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    static constexpr std::size_t kMinPictureBytes = 2000;  // bodies of up to this are never pictures
    static constexpr std::size_t kMaxPictureBytes = 2 * 1024 * 1024;
    // Pictures are avatars shown small: anything larger is refused before it is decoded, since
    // a few kilobytes of PNG can declare hundreds of megabytes of pixels.
    static constexpr int kMaxPictureSide = 512;
    // A picture transfer slower than this for this long gives up its connection to the others.
    static constexpr long kPictureLowSpeedBytesPerSecond = 1000;
    static constexpr long kPictureLowSpeedSeconds = 4;

private:
    friend class Singleton<GameController>;
    GameController() = default;

    // One entry per request, by its own id: requests made in the same millisecond share the tag
    // text but never a callback.
    std::map<std::uint64_t, ImageCallback> _imageCallbacks;
    std::map<const void*, std::vector<std::uint64_t>> _ownerRequests;  // in request order
    // The requests not yet answered, so that clearing their owner can stop them.
    std::map<std::uint64_t, engine::RefPtr<engine::HttpRequest>> _running;
};
