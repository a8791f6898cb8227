/*
 * Filters incoming packets down to room-join acknowledgements and turns a well-formed one into the
 * held Room. The payload is checked in full before anything changes, and the event goes out last,
 * so a listener calling getRoom finds the new room.
 */
#include "Dormant/RoomController.h"

#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "Network/IPacket.h"
#include "engine/base/Log.h"

using engine::Value;
using engine::ValueMap;

bool RoomController::isValidAck(const ValueMap& payload) {
    auto has = [&payload](const char* key, Value::Type type) {
        auto it = payload.find(key);
        return it != payload.end() && it->second.getType() == type;
    };
    auto seat = [&payload](const char* key) {
        auto it = payload.find(key);
        return it != payload.end() && room::Room::isSeatIndex(it->second);
    };
    return has("roomId", Value::Type::STRING) && seat("currIndex") && seat("selfIndex") &&
           has("players", Value::Type::MAP);
}

void RoomController::onMessage(IPacket* packet) {
    if (!packet || packet->getPayloadType() != PAYLOAD::ROOM_JOIN_ACK) return;
    ValueMap payload = packet->getPayload();
    // A half-formed acknowledgement would seat players nowhere; keep the room we have.
    if (!isValidAck(payload)) {
        engine::log("room controller: bad room-join acknowledgement, ignored");
        return;
    }
    // The previous Room is destroyed here, so a pointer from getRoom must not be kept across
    // messages.
    room = std::make_unique<room::Room>(payload);
    PWEventPublisher::getInstance()->publishEvent(Events::ROOM_JOIN, Value());
}
