#include "Network/IPacket.h"

#include <cstdio>
#include <new>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Core/Constants.h"
#include "Core/JsonController.h"

using namespace engine;

namespace {

// The envelope's own key; no other message uses it.
constexpr const char* kSeqKey = "SQ";

// A member's text, up to its first NUL byte.
std::string textOf(const rapidjson::Value& value) {
    return std::string(value.GetString());
}

const rapidjson::Value* findMember(const rapidjson::Value& object, const char* key) {
    const auto member = object.FindMember(key);
    return member == object.MemberEnd() ? nullptr : &member->value;
}

// A new envelope through the engine's initialisation; null when that fails.
RefPtr<IPacket> newEnvelope() {
    RefPtr<IPacket> packet = RefPtr<IPacket>::adopt(new (std::nothrow) IPacket());
    if (packet && !packet->init()) return nullptr;
    return packet;
}

}  // namespace

IPacket* IPacket::createSendPacket(const std::string& route, const std::string& payloadType, std::int32_t seq,
                                   const ValueMap& payload) {
    RefPtr<IPacket> packet = newEnvelope();
    if (!packet) return nullptr;
    packet->routerType = route;
    packet->payloadType = payloadType;
    packet->seqId = seq;
    packet->payload = payload;
    // The sender's reference: it releases the envelope after sending.
    packet->retain();
    return packet.get();
}

IPacket* IPacket::createReceivedPacket(const std::string& text) {
    rapidjson::Document document;
    if (!JsonController::parseDocument(text, document)) return nullptr;
    RefPtr<IPacket> packet = newEnvelope();
    if (!packet || !packet->deserialize(document)) return nullptr;
    // Handed out with two references: the pool's, and the receiver's, released once when done.
    packet->retain();
    packet->autorelease();
    packet->retain();
    return packet.get();
}

bool IPacket::init() {
    return Node::init();
}

std::string IPacket::serialize() const {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    writer.Key(MID::ROUTE_HEADER);
    writer.String(routerType.data(), static_cast<rapidjson::SizeType>(routerType.size()));
    writer.Key(MID::PAYLOAD_URI);
    writer.String(payloadType.data(), static_cast<rapidjson::SizeType>(payloadType.size()));
    if (seqId > 0) {
        writer.Key(kSeqKey);
        writer.Int(seqId);
    }
    const std::string payloadText = JsonController::getJsonStringFromValueMap(payload);
    writer.Key(MID::PAYLOAD);
    writer.String(payloadText.data(), static_cast<rapidjson::SizeType>(payloadText.size()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool IPacket::deserialize(const rapidjson::Value& document) {
    if (!document.IsObject()) {
        std::fputs("invalid params packet\n", stdout);
        return false;
    }
    const rapidjson::Value* route = findMember(document, MID::ROUTE_HEADER);
    if (!route || !route->IsString()) {
        std::fputs("invalid route header type\n", stdout);
        return false;
    }

    const rapidjson::Value* type = findMember(document, MID::PAYLOAD_URI);
    payloadType = type && type->IsString() ? textOf(*type) : std::string();

    const rapidjson::Value* seq = findMember(document, kSeqKey);
    seqId = seq && seq->IsInt() ? seq->GetInt() : 0;

    routerType = textOf(*route);

    const rapidjson::Value* body = findMember(document, MID::PAYLOAD);
    if (body && body->IsString()) {
        payload = JsonController::getValueMapFromJson(textOf(*body));
    } else if (body && body->IsObject()) {
        // The same map as the object written back as text and read again, without the trip.
        Value value = JsonController::parseValueFromJsonValue(*body);
        payload = value.getType() == Value::Type::MAP ? std::move(value.asValueMap()) : ValueMap();
    } else {
        payload.clear();
    }
    return true;
}

const Value& IPacket::getPayload(const std::string& key) const {
    const auto entry = payload.find(key);
    return entry == payload.end() ? Value::Null : entry->second;
}
