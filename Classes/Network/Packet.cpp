/*
 * Builds typed packets from received maps and supplies the field readers that their deserializers
 * share. getPacket() looks up the type entry, compares it with the known codes and lets the
 * matching class create and fill itself, which can lead back to the read() overloads. Those leave
 * a field untouched when its key is absent, so a partial message keeps the defaults.
 */
#include "Network/Packet.h"

#include "Core/Constants.h"
#include "Network/BoxOpenResultPkt.h"
#include "Network/GameJoinAckPkt.h"
#include "Network/GameReconnectPkt.h"
#include "Network/GameResultPkt.h"
#include "Network/GameStartPkt.h"
#include "Network/OppScoredPkt.h"
#include "Network/RedeemRefCodeResult.h"
#include "Network/RoomFindResult.h"
#include "Network/UserGetResponsePkt.h"
#include "Network/WordListPkt.h"

using namespace engine;

namespace {

// Null means that the key is absent, which is different from an entry holding zero or an empty
// text. The pointer leads into the caller's map and is valid only as long as that entry.
const Value* entryOf(const ValueMap& map, const std::string& key) {
    const auto entry = map.find(key);
    return entry == map.end() ? nullptr : &entry->second;
}

}  // namespace

// A kind that does not override this, such as OppScoredPkt, serializes to an empty map.
ValueMap Packet::serialize() const {
    return ValueMap();
}

bool Packet::deserialize(ValueMap) {
    return true;
}

Packet* Packet::getPacket(ValueMap map) {
    const Value* code = entryOf(map, PKT_FD::PACKET_TYPE);
    if (!code) return nullptr;
    const std::string type = code->asString();

    // Only the kinds the server sends; the codes of the kinds the client sends build nothing.
    Packet* packet = nullptr;
    // A new received kind needs its own line here; without one its messages give null, and
    // processUserPacket() drops them.
    if (type == PKT_ID::GAME_RESULT_PACKET) packet = GameResultPkt::createPacket(map);
    else if (type == PKT_ID::USER_GET_RESPONSE_PACKET) packet = UserGetResponsePkt::createPacket(map);
    else if (type == PKT_ID::GAME_START_PACKET) packet = GameStartPkt::createPacket(map);
    else if (type == PKT_ID::OPP_SCORED_PACKET) packet = OppScoredPkt::createPacket(map);
    else if (type == PKT_ID::WORD_LIST_PACKET) packet = WordListPkt::createPacket(map);
    else if (type == PKT_ID::BOX_OPEN_RESULT_PACKET) packet = BoxOpenResultPkt::createPacket(map);
    else if (type == PKT_ID::GAME_JOIN_ACK_PACKET) packet = GameJoinAckPkt::createPacket(map);
    else if (type == PKT_ID::GAME_RECONNECT_PACKET) packet = GameReconnectPkt::createPacket(map);
    else if (type == PKT_ID::ROOM_FIND_RESULT_PACKET) packet = RoomFindResult::createPacket(map);
    else if (type == PKT_ID::REDEEM_REF_CODE_RESULT_PACKET) packet = RedeemRefCodeResult::createPacket(map);

    // The receiver's reference on top of the pool's: it releases it once the message is handled.
    if (packet) packet->retain();
    return packet;
}

void Packet::read(const ValueMap& map, const std::string& key, int& field) {
    if (const Value* entry = entryOf(map, key)) field = entry->asInt();
}

void Packet::read(const ValueMap& map, const std::string& key, std::int64_t& field) {
    if (const Value* entry = entryOf(map, key)) field = entry->asLong();
}

void Packet::read(const ValueMap& map, const std::string& key, bool& field) {
    if (const Value* entry = entryOf(map, key)) field = entry->asBool();
}

void Packet::read(const ValueMap& map, const std::string& key, std::string& field) {
    if (const Value* entry = entryOf(map, key)) field = entry->asString();
}

void Packet::read(const ValueMap& map, const std::string& key, ValueVector& field) {
    const Value* entry = entryOf(map, key);
    // The type is tested first, so a single value under the key cannot replace the list; an empty
    // vector does replace it.
    if (entry && entry->getType() == Value::Type::VECTOR) field = entry->asValueVector();
}
