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
#include "engine/2d/Utf8.h"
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

bool validUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = engine::utf8SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

bool samePacket(const IPacket& a, const IPacket& b) {
    const std::int32_t seq = b.getSeqId() > 0 ? b.getSeqId() : 0;
    return a.getRouterType() == b.getRouterType() && a.getPayloadType() == b.getPayloadType() &&
           a.getSeqId() == seq && a.getPayload() == b.getPayload();
}

// What was read writes and reads back the same. Text that is not valid UTF-8 is written with
// U+FFFD in place of each stray byte, so there the written form must be the fixed point.
void checkRoundTrip(const IPacket& packet, bool validText) {
    IPacket* again = IPacket::createReceivedPacket(packet.serialize());
    if (!again) std::abort();
    if (validText) {
        if (!samePacket(*again, packet)) std::abort();
    } else {
        IPacket* third = IPacket::createReceivedPacket(again->serialize());
        if (!third || !samePacket(*third, *again)) std::abort();
        third->release();
    }
    again->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (IPacket* packet = IPacket::createReceivedPacket(text)) {
        checkRoundTrip(*packet, validUtf8(text));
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
