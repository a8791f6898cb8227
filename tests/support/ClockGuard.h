#pragma once

#include <cstdint>

#include "engine/base/Clock.h"

namespace test_support {

// Puts the shared virtual time back where it was when a test that moves it is done.
class ClockGuard {
public:
    ClockGuard() : _saved(engine::Clock::nowMilliseconds()) {}
    ~ClockGuard() { engine::Clock::setVirtual(_saved); }
    ClockGuard(const ClockGuard&) = delete;
    ClockGuard& operator=(const ClockGuard&) = delete;

private:
    std::int64_t _saved;
};

}  // namespace test_support
