#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

// One telemetry record; it keeps the second it was built in.
class StatsBase : public engine::Ref {
public:
    StatsBase();

    virtual bool init() { return true; }
    // The record's line in an upload batch.
    virtual std::string serialize() const { return std::string(); }

    std::int64_t getCreationTime() const { return _creationTime; }

private:
    std::int64_t _creationTime;
};
