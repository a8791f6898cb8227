/*
 * Tells the time in milliseconds since the epoch, either from the system clock or from a stored
 * value that moves only when set or advanced. An atomic flag picks the source, so readers need no
 * lock.
 */
#include "engine/base/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {

namespace {
std::atomic<bool> g_virtual{false};
std::atomic<std::int64_t> g_virtualMs{0};
}  // namespace

std::int64_t Clock::nowMilliseconds() {
    if (g_virtual.load(std::memory_order_acquire)) return g_virtualMs.load(std::memory_order_acquire);
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t Clock::nowSeconds() {
    return nowMilliseconds() / 1000;
}

void Clock::setVirtual(std::int64_t epochMilliseconds) {
    // Stored before the flag is raised, so a reader that sees virtual time switched on also sees
    // its starting value.
    g_virtualMs.store(epochMilliseconds, std::memory_order_release);
    g_virtual.store(true, std::memory_order_release);
}

bool Clock::isVirtual() {
    return g_virtual.load(std::memory_order_acquire);
}

void Clock::advance(std::int64_t milliseconds) {
    if (g_virtual.load(std::memory_order_acquire)) g_virtualMs.fetch_add(milliseconds, std::memory_order_acq_rel);
}

void Clock::useRealTime() {
    g_virtual.store(false, std::memory_order_release);
}

}  // namespace engine
