#pragma once

#include <string>

#include "Profile/StatsBase.h"

// A record of two texts, written joined by one comma. Nothing in the game builds one.
class StatsUser : public StatsBase {
public:
    static StatsUser* create() { return engine::createAutoreleased<StatsUser>(); }

    void setFields(const std::string& first, const std::string& second);
    std::string serialize() const override { return _first + "," + _second; }

private:
    std::string _first;
    std::string _second;
};
