#include "Network/GameController.h"

#include <new>

#include "Core/Constants.h"
#include "Network/NetworkController.h"
#include "Network/Packet.h"

namespace {
// The user-route payload type of a currency or xp change.
constexpr const char* kCurrencyDelta = "CD";
}  // namespace

GameController* GameController::_instance = nullptr;

GameController* GameController::sharedController() {
    if (!_instance) _instance = new (std::nothrow) GameController();
    return _instance;
}

void GameController::reset() {
    delete _instance;
    _instance = nullptr;
}

void GameController::sendPacket(Packet* packet) {
    if (!packet) return;
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, packet->getType(), packet->serialize());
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

void GameController::loadImage(const std::string&, const std::function<void(engine::Texture2D*)>& callback,
                               void* owner) {
    _downloadCallbacks.emplace(owner, callback);
}

void GameController::clearDownloadCallbackOfTarget(void* owner) { _downloadCallbacks.erase(owner); }
