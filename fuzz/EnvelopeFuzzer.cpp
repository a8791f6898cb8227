// Arbitrary bytes as a server text: read as an envelope, and as a payload map for the typed
// messages. Whatever reads as an envelope must write and read back to the same envelope.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Core/Constants.h"
#include "Core/JsonController.h"
#include "Network/IPacket.h"
#include "Network/Packet.h"
#include "engine/base/Ref.h"

using engine::AutoreleasePool;
using engine::ValueMap;

namespace {

// The kinds the factory builds.
const char* const kReceivedTypes[] = {
    PKT_ID::GAME_RESULT_PACKET,    PKT_ID::USER_GET_RESPONSE_PACKET, PKT_ID::GAME_START_PACKET,
    PKT_ID::OPP_SCORED_PACKET,     PKT_ID::WORD_LIST_PACKET,         PKT_ID::BOX_OPEN_RESULT_PACKET,
    PKT_ID::GAME_JOIN_ACK_PACKET,  PKT_ID::GAME_RECONNECT_PACKET,    PKT_ID::ROOM_FIND_RESULT_PACKET,
    PKT_ID::REDEEM_REF_CODE_RESULT_PACKET,
};

void buildTyped(const ValueMap& map) {
    if (Packet* packet = Packet::getPacket(map)) {
        const ValueMap written = packet->serialize();
        (void)written;
        packet->release();
    }
}

void checkRoundTrip(const IPacket& packet) {
    IPacket* again = IPacket::createReceivedPacket(packet.serialize());
    if (!again) std::abort();
    const std::int32_t seq = packet.getSeqId() > 0 ? packet.getSeqId() : 0;
    if (again->getRouterType() != packet.getRouterType() || again->getPayloadType() != packet.getPayloadType() ||
        again->getSeqId() != seq || again->getPayload() != packet.getPayload()) {
        std::abort();
    }
    again->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (IPacket* packet = IPacket::createReceivedPacket(text)) {
        checkRoundTrip(*packet);
        // As the connection hands a user-route payload to the factory.
        ValueMap typed = packet->getPayload();
        typed[PKT_FD::PACKET_TYPE] = packet->getPayloadType();
        buildTyped(typed);
        packet->release();
    }

    ValueMap map = JsonController::getValueMapFromJson(text);
    buildTyped(map);
    for (const char* type : kReceivedTypes) {
        map[PKT_FD::PACKET_TYPE] = type;
        buildTyped(map);
    }

    AutoreleasePool::getInstance()->clear();
    return 0;
}
