#include "Network/GameController.h"


#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Dormant/DummyServer.h"
#include "Network/NetworkController.h"
#include "Network/Packet.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/network/HttpClient.h"
#include "engine/renderer/Texture2D.h"

using namespace engine;

namespace {
// The user-route payload type of a currency or xp change.
constexpr const char* kCurrencyDelta = "CD";

// Request ids go on rising across instances, so an answer to a request of a destroyed
// controller never finds a callback of its successor.
std::uint64_t nextRequestId() {
    static std::uint64_t next = 0;
    return ++next;
}

void* idAsUserData(std::uint64_t id) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}
}  // namespace

void GameController::sendPacket(Packet* packet) {
    if (!packet) return;
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, packet->getType(), packet->serialize());
}

void GameController::sendPacketToDummy(Packet* packet) {
    DummyServer::getInstance()->onSocketUpdate(packet);
}

void GameController::sendMessage(const std::string& uri, const ValueMap& payload) {
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, uri, payload);
}

void GameController::sendDelta(const std::string& name, std::int64_t amount) {
    ValueMap delta;
    delta[name] = Value(amount);
    NetworkController::sharedController()->send(ROUTE_HEADER::USER, kCurrencyDelta, delta);
}

void GameController::onPacketReceive(Packet*) {}

void GameController::onPacketReceive(IPacket*) {}

void GameController::cancelSearch() {}

void GameController::loadImage(const std::string& url, ImageCallback callback, const void* owner) {
    const std::uint64_t id = nextRequestId();
    _imageCallbacks[id] = std::move(callback);
    _ownerRequests[owner].push_back(id);

    HttpRequest* request = HttpRequest::create();
    if (!request) return;
    request->setRequestType(HttpRequest::Type::Get);
    request->setUrl(url);
    request->setTag(std::to_string(Globals::millisecondNow()));
    request->setUserData(idAsUserData(id));
    request->setMaxResponseSize(kMaxPictureBytes);
    request->setLowSpeedLimit(kPictureLowSpeedBytesPerSecond, kPictureLowSpeedSeconds);
    // Through the slot, not a captured pointer: the controller may be reset before the answer.
    request->setResponseCallback([](HttpClient* client, HttpResponse* response) {
        if (Singleton<GameController>::exists()) sharedController()->onRequestImgCompleted(client, response);
    });
    _running[id] = RefPtr<HttpRequest>(request);
    // The client keeps its own reference until delivery; ours goes with the pool.
    HttpClient::getInstance()->send(request);
}

void GameController::clearDownloadCallbackOfTarget(const void* owner) {
    auto it = _ownerRequests.find(owner);
    if (it == _ownerRequests.end()) return;
    for (std::uint64_t id : it->second) {
        _imageCallbacks.erase(id);
        // Its answer would call nothing; the connection it holds is wanted by other pictures.
        auto running = _running.find(id);
        if (running == _running.end()) continue;
        HttpClient::getInstance()->cancelRequest(running->second.get());
        _running.erase(running);
    }
    _ownerRequests.erase(it);
}

void GameController::onRequestImgCompleted(HttpClient*, HttpResponse* response) {
    if (!response) {
        log("onHttpRequestCompleted - No Response");
        return;
    }
    HttpRequest* request = response->getHttpRequest();
    const auto id = request ? static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(request->getUserData())) : 0;
    _running.erase(id);
    const std::vector<char>& body = response->getResponseBody();
    // The body itself is never logged: it is binary, and whatever the peer sent.
    if (!response->isSucceed()) {
        log("onHttpRequestCompleted - Response failed");
        log("onHttpRequestCompleted - Error buffer: %s", response->getErrorBuffer().c_str());
        log("onHttpRequestCompleted - Response code: %ld, body %zu bytes", response->getResponseCode(), body.size());
        return;
    }
    log("onHttpRequestCompleted - Response code: %ld, body %zu bytes", response->getResponseCode(), body.size());
    if (body.size() <= kMinPictureBytes) return;
    if (body.size() > kMaxPictureBytes) {
        log("onHttpRequestCompleted - picture over %zu bytes dropped", kMaxPictureBytes);
        return;
    }
    if (!request) return;
    auto it = _imageCallbacks.find(id);
    if (it == _imageCallbacks.end() || !it->second) return;

    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    int width = 0;
    int height = 0;
    if (!Image::readSize(bytes, body.size(), &width, &height)) {
        log("onHttpRequestCompleted - body is not a picture");
        return;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide) {
        log("onHttpRequestCompleted - picture of %d x %d over %d x %d dropped", width, height, kMaxPictureSide,
            kMaxPictureSide);
        return;
    }
    RefPtr<Image> image(Image::create());
    RefPtr<Texture2D> texture(Texture2D::create());
    if (!image || !texture ||
        !image->initWithImageData(bytes, body.size()) ||
        !texture->initWithImage(image.get()) || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        log("onHttpRequestCompleted - body is not a picture");
        return;
    }
    // A copy: the callback may clear its own owner, or load another picture.
    ImageCallback callback = it->second;
    callback(texture.get());
}
