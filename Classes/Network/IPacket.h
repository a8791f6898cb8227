#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "engine/2d/Node.h"
#include "engine/base/Value.h"

// The envelope of every message to and from the game server: route header "RH", payload type
// "PU", sequence number "SQ" and the payload "PY", which travels as a JSON text inside the
// JSON object. UI thread only.
//
// Ownership: createSendPacket hands its envelope to the caller, who releases it after sending.
// createReceivedPacket's envelope sits in the autorelease pool and carries one more reference
// for the receiver, who releases it once when done.
class IPacket : public engine::Node {
public:
    static IPacket* createSendPacket(const std::string& route, const std::string& payloadType, std::int32_t seq,
                                     const engine::ValueMap& payload);
    // The same, taking the payload over without a copy (the caller's map is left empty).
    static IPacket* createSendPacket(const std::string& route, const std::string& payloadType, std::int32_t seq,
                                     engine::ValueMap&& payload);
    // Null for an empty, malformed or too deeply nested text (JsonController::parseDocument),
    // and for one that is not an envelope (deserialize says why on standard output).
    static IPacket* createReceivedPacket(const std::string& text);

    IPacket() = default;
    ~IPacket() override = default;
    bool init() override;

    // Pretty JSON, four spaces per level, no final line feed; "SQ" only when above 0.
    std::string serialize() const;
    // Fills the envelope from a parsed value; false when it is not an object with a text "RH".
    // A bad "PY", "PU" or "SQ" reads as an empty payload, "" and 0.
    bool deserialize(const rapidjson::Value& document);

    const std::string& getRouterType() const { return routerType; }
    const std::string& getPayloadType() const { return payloadType; }
    std::int32_t getSeqId() const { return seqId; }
    engine::ValueMap& getPayload() { return payload; }
    const engine::ValueMap& getPayload() const { return payload; }
    // The entry under key, or the shared null value. Read-only: a write through it would
    // otherwise turn every later absent key into a present one.
    const engine::Value& getPayload(const std::string& key) const;

private:
    std::string routerType;
    engine::ValueMap payload;
    std::string payloadType;
    std::int32_t seqId = 0;
};
