// Shared main of every test executable: time is virtual from the start, so no test reads
// the real clock.
#include <gtest/gtest.h>

#include "engine/base/Clock.h"

namespace {
class VirtualClockEnvironment : public ::testing::Environment {
public:
    void SetUp() override { engine::Clock::setVirtual(1767225600000LL); }  // 2026-01-01T00:00:00Z
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new VirtualClockEnvironment);
    return RUN_ALL_TESTS();
}
