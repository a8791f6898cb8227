#include "Network/IPacket.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "Core/Constants.h"
#include "Core/JsonController.h"
#include "engine/base/JsonReader.h"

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

// An envelope's text read in one pass, as deserialize reads its parsed document: of each of
// the four members it keeps, the first with that exact name counts (as a lookup finds it),
// and an object payload becomes its value tree; everything else is only checked.
class EnvelopeReader {
public:
    enum class Kind { ABSENT, STRING, INT, OBJECT, OTHER };
    struct Member {
        Kind kind = Kind::ABSENT;
        std::string text;  // a string's, up to its first NUL
        std::int32_t number = 0;
    };

    bool read(const std::string& text) {
        engine::JsonReadOptions options;
        options.maxDepth = JsonController::kMaxDepth;
        return engine::readJsonEvents(text.data(), text.size(), *this, options);
    }

    bool rootIsObject = false;
    Member route, type, seq, body;
    engine::Value bodyObject;

    // --- the reader's events
    bool Null() { return _forwarding > 0 ? _payload.Null() : scalar(); }
    bool Bool(bool b) { return _forwarding > 0 ? _payload.Bool(b) : scalar(); }
    bool Number(const engine::JsonNumber& n) {
        if (_forwarding > 0) return _payload.Number(n);
        if (_depth != 1 || !_member) return true;
        const bool isInt = (n.kind == engine::JsonNumber::Kind::INT64 && n.i >= INT_MIN && n.i <= INT_MAX) ||
                           (n.kind == engine::JsonNumber::Kind::UINT64 && n.u <= static_cast<std::uint64_t>(INT_MAX));
        _member->kind = isInt ? Kind::INT : Kind::OTHER;
        if (isInt) {
            _member->number = static_cast<std::int32_t>(n.kind == engine::JsonNumber::Kind::INT64 ? n.i : n.u);
        }
        _member = nullptr;
        return true;
    }
    bool String(const char* s, rapidjson::SizeType n) {
        if (_forwarding > 0) return _payload.String(s, n);
        if (_depth != 1 || !_member) return true;
        const void* nul = std::memchr(s, 0, n);
        _member->text.assign(s, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : n);
        _member->kind = Kind::STRING;
        _member = nullptr;
        return true;
    }
    bool Key(const char* s, rapidjson::SizeType n) {
        if (_forwarding > 0) return _payload.Key(s, n);
        if (_depth != 1) return true;
        _member = nullptr;
        if (n != 2) return true;
        Member* named = std::memcmp(s, MID::ROUTE_HEADER, 2) == 0 ? &route
                        : std::memcmp(s, MID::PAYLOAD_URI, 2) == 0 ? &type
                        : std::memcmp(s, kSeqKey, 2) == 0          ? &seq
                        : std::memcmp(s, MID::PAYLOAD, 2) == 0     ? &body
                                                                   : nullptr;
        // A repeated name: the first one counts.
        if (named && named->kind == Kind::ABSENT) _member = named;
        return true;
    }
    bool StartObject() { return open(true); }
    bool StartArray() { return open(false); }
    bool EndObject(rapidjson::SizeType members) { return close(members, true); }
    bool EndArray(rapidjson::SizeType elements) { return close(elements, false); }

private:
    bool scalar() {
        if (_depth == 1 && _member) {
            _member->kind = Kind::OTHER;
            _member = nullptr;
        }
        return true;
    }
    bool open(bool object) {
        if (_forwarding > 0) {
            ++_forwarding;
            return object ? _payload.StartObject() : _payload.StartArray();
        }
        if (_depth == 0) rootIsObject = object;
        if (_depth == 1 && _member) {
            if (object && _member == &body) {
                _forwarding = 1;
                _payload.StartObject();
            }
            _member->kind = object && _member == &body ? Kind::OBJECT : Kind::OTHER;
            _member = nullptr;
        }
        ++_depth;
        return true;
    }
    bool close(rapidjson::SizeType count, bool object) {
        if (_forwarding > 0) {
            const bool ok = object ? _payload.EndObject(count) : _payload.EndArray(count);
            if (--_forwarding == 0) bodyObject = std::move(_payload.root());
            if (_forwarding > 0 || !ok) return ok;
        }
        --_depth;
        return true;
    }
    int _depth = 0;
    int _forwarding = 0;  // levels open inside an object payload
    Member* _member = nullptr;  // the kept member whose value comes next
    engine::JsonValueBuilder _payload;
};

}  // namespace

IPacket* IPacket::createSendPacket(const std::string& route, const std::string& payloadType, std::int32_t seq,
                                   const ValueMap& payload) {
    return createSendPacket(route, payloadType, seq, ValueMap(payload));
}

IPacket* IPacket::createSendPacket(const std::string& route, const std::string& payloadType, std::int32_t seq,
                                   ValueMap&& payload) {
    RefPtr<IPacket> packet = newEnvelope();
    if (!packet) return nullptr;
    packet->routerType = route;
    packet->payloadType = payloadType;
    packet->seqId = seq;
    packet->payload = std::move(payload);
    payload.clear();  // left empty, not merely unspecified
    // The sender's reference: it releases the envelope after sending.
    packet->retain();
    return packet.get();
}

IPacket* IPacket::createReceivedPacket(const std::string& text) {
    EnvelopeReader reader;
    if (!reader.read(text)) return nullptr;
    RefPtr<IPacket> packet = newEnvelope();
    if (!packet) return nullptr;
    // The rules of deserialize, on what the one pass kept.
    if (!reader.rootIsObject) {
        std::fputs("invalid params packet\n", stdout);
        return nullptr;
    }
    if (reader.route.kind != EnvelopeReader::Kind::STRING) {
        std::fputs("invalid route header type\n", stdout);
        return nullptr;
    }
    packet->payloadType = reader.type.kind == EnvelopeReader::Kind::STRING ? std::move(reader.type.text) : std::string();
    packet->seqId = reader.seq.kind == EnvelopeReader::Kind::INT ? reader.seq.number : 0;
    packet->routerType = std::move(reader.route.text);
    if (reader.body.kind == EnvelopeReader::Kind::STRING) {
        packet->payload = JsonController::getValueMapFromJson(reader.body.text);
    } else if (reader.body.kind == EnvelopeReader::Kind::OBJECT) {
        packet->payload = std::move(reader.bodyObject.asValueMap());
    }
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
    // The calling thread's buffers, kept from one envelope to the next (one that grew very
    // large is let go): the payload's text, then the envelope holding it.
    struct Buffers {
        rapidjson::StringBuffer payloadText;
        JsonController::Writer payloadWriter{payloadText};
        rapidjson::StringBuffer envelopeText;
        JsonController::Writer writer{envelopeText};
    };
    thread_local Buffers buffers;
    buffers.payloadText.Clear();
    buffers.payloadWriter.Reset(buffers.payloadText);
    JsonController::writeValueMap(buffers.payloadWriter, payload);

    buffers.envelopeText.Clear();
    JsonController::Writer& writer = buffers.writer;
    writer.Reset(buffers.envelopeText);
    writer.StartObject();
    writer.Key(MID::ROUTE_HEADER);
    writer.String(routerType.data(), static_cast<rapidjson::SizeType>(routerType.size()));
    writer.Key(MID::PAYLOAD_URI);
    writer.String(payloadType.data(), static_cast<rapidjson::SizeType>(payloadType.size()));
    if (seqId > 0) {
        writer.Key(kSeqKey);
        writer.Int(seqId);
    }
    writer.Key(MID::PAYLOAD);
    writer.String(buffers.payloadText.GetString(), static_cast<rapidjson::SizeType>(buffers.payloadText.GetSize()));
    writer.EndObject();
    std::string text(buffers.envelopeText.GetString(), buffers.envelopeText.GetSize());
    constexpr std::size_t kKeep = 1 << 20;
    if (buffers.envelopeText.GetSize() > kKeep) {
        buffers.payloadText.Clear();
        buffers.payloadText.ShrinkToFit();
        buffers.envelopeText.Clear();
        buffers.envelopeText.ShrinkToFit();
    }
    return text;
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
