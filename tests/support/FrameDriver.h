#pragma once

#include <chrono>
#include <functional>

namespace test_support {

// Runs one frame of the director's main loop: what other threads handed to the UI thread runs
// now, then the scheduler and the autorelease pool. dt 0 leaves the virtual clock where it is.
void driveFrame(float dt = 0.f);

// Drives frames until done() holds or the real-time limit passes (for waits on real I/O in
// other threads). True when done() held.
bool driveFramesUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20));

// Waits (without driving frames) until done() holds or the limit passes.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace test_support
