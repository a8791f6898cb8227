#pragma once

#include <chrono>
#include <functional>

namespace test_support {

// Runs one frame of the UI thread as far as the tests need it: what other threads handed to
// the UI thread runs now.
void driveFrame();

// Drives frames until done() holds or the real-time limit passes (for waits on real I/O in
// other threads). True when done() held.
bool driveFramesUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20));

// Waits (without driving frames) until done() holds or the limit passes.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace test_support
