#pragma once

#include "Profile/StatsCounter.h"

// A timing record with the fields and line of a counter. Nothing in the game builds one.
class StatsTime : public StatsCounter {
public:
    static StatsTime* create() { return engine::createAutoreleased<StatsTime>(); }
};
