#pragma once

#include <cstdint>

namespace engine {

// The one wall clock of the game. Real time by default; tests (and a replaying host) switch it
// to a virtual time that moves only when told to, so game time is exact and instant.
class Clock {
public:
    static std::int64_t nowMilliseconds();
    static std::int64_t nowSeconds();

    // Switches to virtual time starting at the given wall time.
    static void setVirtual(std::int64_t epochMilliseconds);
    static bool isVirtual();
    // Moves virtual time forward; does nothing in real time.
    static void advance(std::int64_t milliseconds);
    static void useRealTime();
};

}  // namespace engine
