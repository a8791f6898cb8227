#include "Network/GameController.h"

#include "Core/Constants.h"
#include "Network/NetworkController.h"
#include "Network/Packet.h"

using namespace engine;

namespace {
// The user-route payload type of a currency or xp change.
constexpr const char* kCurrencyDelta = "CD";
}  // namespace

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
