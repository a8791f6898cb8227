/*
 * Steps the director by one frame and offers two polling waits, which pause 200 microseconds
 * between tries until a deadline on the steady clock.
 */
#include "support/FrameDriver.h"

#include <thread>

#include "engine/2d/Director.h"

namespace test_support {

void driveFrame(float dt) {
    engine::Director::getInstance()->mainLoop(dt);
}

bool driveFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        driveFrame();
        // The condition is tested before the deadline, so even a zero limit drives one frame and
        // checks once.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

}  // namespace test_support
