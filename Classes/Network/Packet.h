#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// Base of the typed user-route messages. A kind knows its type code, turns its fields into a
// map for sending and fills them from a received map. Senders build a kind with its
// createPacket (deferred release), set it and hand getType() and serialize() to the connection.
class Packet : public engine::Ref {
public:
    ~Packet() override = default;

    virtual std::string getType() const = 0;
    // A new map with one entry per field the kind writes.
    virtual engine::ValueMap serialize() const;
    // Takes each known key that is present through the engine's conversions; absent keys keep
    // the field as it was, and a list field takes only a vector. Always true.
    virtual bool deserialize(engine::ValueMap map);

    // The received kind named by the map's "PTY" entry, filled from the map, or null when there
    // is no "PTY" or no received kind has that code. The packet carries one reference for the
    // caller, to release once the message is handled, on top of its deferred release.
    static Packet* getPacket(engine::ValueMap map);

    // The engine's initialisation step; nothing can fail.
    bool init() { return true; }

protected:
    Packet() = default;

    // The body of every kind's createPacket: built with its defaults, under deferred release,
    // and filled from the map unless it is empty.
    template <typename T>
    static T* build(const engine::ValueMap& map) {
        T* packet = engine::createAutoreleased<T>();
        if (packet && !map.empty()) packet->deserialize(map);
        return packet;
    }

    // The field takes the entry under key when there is one.
    static void read(const engine::ValueMap& map, const std::string& key, int& field);
    static void read(const engine::ValueMap& map, const std::string& key, std::int64_t& field);
    static void read(const engine::ValueMap& map, const std::string& key, bool& field);
    static void read(const engine::ValueMap& map, const std::string& key, std::string& field);
    // Only an entry that is a vector; any other kind leaves the list as it was.
    static void read(const engine::ValueMap& map, const std::string& key, engine::ValueVector& field);
};
