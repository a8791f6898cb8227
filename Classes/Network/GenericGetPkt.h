/*
 * Wraps one query string and passes it on unchanged. Nothing here parses or checks the text, so an
 * empty query is serialized like any other.
 */
#pragma once

#include <string>

#include "Network/Packet.h"

// The outgoing form of a generic query.
class GenericGetPkt : public Packet {
public:
    static GenericGetPkt* createPacket(const engine::ValueMap& map) { return build<GenericGetPkt>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    const std::string& getQuery() const { return query; }
    void setQuery(const std::string& value) { query = value; }

private:
    std::string query;
};
