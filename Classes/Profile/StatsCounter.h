#pragma once

#include <string>

#include "Profile/StatsBase.h"

// A counter record: a group, a value and five texts. Its line is the eight fields joined by
// commas ("funnel,1,state_start,,,,,<second>"); the texts are written as they are.
class StatsCounter : public StatsBase {
public:
    static StatsCounter* create() { return engine::createAutoreleased<StatsCounter>(); }

    void setFields(const std::string& group, int value, const std::string& s1, const std::string& s2,
                   const std::string& s3, const std::string& s4, const std::string& s5);
    std::string serialize() const override;

    const std::string& getGroup() const { return _group; }
    int getValue() const { return _value; }

private:
    std::string _group;
    int _value = 0;
    std::string _s1, _s2, _s3, _s4, _s5;
};
