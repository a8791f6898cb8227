// The user record's figures are held to their ranges, and the profile's own arithmetic on them
// stays defined whatever they are.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Core/Constants.h"
#include "Core/JsonController.h"
#include "Core/PWEventPublisher.h"
#include "Network/GameController.h"
#include "Network/NetworkController.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "ProfileTestSupport.h"
#include "engine/base/Log.h"
#include "support/ConfigFolder.h"
#include "support/EngineFixture.h"

using engine::LogCapture;
using engine::Value;
using engine::ValueMap;

namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();

class UserRangesTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ConfigController::reset();
        folder.write(ConfigNames::LevelConfig, R"({"level": {"1": {"xp": 100}, "2": {"xp": 200}}})");
        user = User::create();
    }
    void TearDown() override {
        // The user is released while the controllers it may rely on still exist.
        user.reset();
        GameController::reset();
        NetworkController::reset();
        ConfigController::reset();
        PWEventPublisher::reset();
        EngineFixture::TearDown();
    }
    // Loads only the keys named in the text; a figure the record doesn't mention keeps its value.
    void record(const std::string& json) { user->deserialize(JsonController::getValueMapFromJson(json)); }

    profile_test::FreshLocalStore localStore;
    test_support::ConfigFolder folder;
    engine::RefPtr<User> user;
};

TEST_F(UserRangesTest, CoinsAndXpBelowZeroAreDroppedFromTheRecord) {
    struct Case {
        const char* value;
        std::int64_t kept;  // 70: the record's figure was dropped
    };
    // The negative figures come as an integer, a fraction, a huge exponent and a quoted string,
    // since all of these can stand in a JSON record. The largest 64-bit number must pass
    // unchanged.
    const Case cases[] = {{"0", 0},           {"250", 250},  {"9223372036854775807", kMax64}, {"-1", 70},
                          {"-1e300", 70},     {"-3.5", 70},  {"\"-40\"", 70}};
    for (const char* key : {"coins", "xp"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(key) + " " + c.value);
            // Both figures start at 70 before each case, so a dropped value shows up as 70 and
            // can't be mistaken for a stored 0.
            user->setCoins(70);
            user->setXP(70);
            LogCapture capture;
            record(std::string("{\"") + key + "\": " + c.value + "}");
            EXPECT_EQ(std::string(key) == "coins" ? user->getCoins() : user->getXP(), c.kept);
            // Dropping a figure also leaves a log line that names the key, and a figure that is
            // kept logs nothing about it.
            EXPECT_EQ(capture.contains(key), c.kept == 70);
        }
    }
    // A record of the smallest number, then the entry fee of a match: the balance stays defined.
    user->setCoins(500);
    record(R"({"coins": -1e300})");
    // The record's figure is dropped, so the fee comes off the old balance: 500 - 100 = 400.
    user->updateCoinCount(-100, false);
    EXPECT_EQ(user->getCoins(), 400);
}

TEST_F(UserRangesTest, TheProfilesAdditionsSaturateBothWays) {
    struct Coins {
        std::int64_t start;
        std::int64_t delta;
        std::int64_t after;  // never below 0
    };
    // Coins stop at the largest 64-bit number above and at 0 below: a start at the smallest number
    // with -1 added ends at 0. The last row is a plain 10 - 4 = 6.
    const Coins coins[] = {{kMax64, 1, kMax64}, {kMax64 - 5, kMax64, kMax64}, {kMin64, -1, 0},
                           {0, kMin64, 0},      {10, -4, 6}};
    for (const Coins& c : coins) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
        user->setCoins(c.start);
        user->updateCoinCount(c.delta, false);
        EXPECT_EQ(user->getCoins(), c.after);
    }
    struct Xp {
        std::int64_t start;
        int delta;
        std::int64_t after;
    };
    // Experience has no floor at 0. It stops at the smallest 64-bit number, as when INT_MIN is
    // added to a start three above that limit.
    const Xp xps[] = {{kMax64, 1, kMax64},        {kMax64 - 5, INT_MAX, kMax64}, {kMin64, -1, kMin64},
                      {kMin64 + 3, INT_MIN, kMin64}, {10, -4, 6}};
    for (const Xp& c : xps) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
        user->setXP(c.start);
        user->updateXP(c.delta, false);
        EXPECT_EQ(user->getXP(), c.after);
    }
    struct Gems {
        int start;
        int delta;
        int after;
    };
    // Gems stop at the limits of int and may go below zero: 3 - 5 gives -2.
    const Gems gems[] = {{INT_MAX, 1, INT_MAX}, {INT_MIN, -1, INT_MIN}, {3, -5, -2}};
    for (const Gems& c : gems) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
        user->setPotions(c.start);
        user->updatePotionCount(c.delta, false);
        EXPECT_EQ(user->getPotions(), c.after);
    }
}

TEST_F(UserRangesTest, TheChestTimeIsPinnedToACountdownTheLobbyCanShow) {
    struct Case {
        Value next;
        float kept;
        std::int64_t seconds;
    };
    // A float can't hold INT_MAX exactly; the cast rounds it up to 2147483648. The whole seconds
    // therefore need a limit of their own, since converting this float straight back to int would
    // overflow.
    const float top = static_cast<float>(INT_MAX);
    // The time itself may be negative, but the seconds then read 0. Not-a-number becomes 0, 90.75
    // is kept and read as 90 whole seconds, and 3.0e9 is pinned because it lies above the top.
    const Case cases[] = {
        {Value(1e300), top, INT_MAX},
        {Value(-1e300), -top, 0},
        {Value(std::nan("")), 0.f, 0},
        {Value(90.75), 90.75f, 90},
        {Value(3.0e9), top, INT_MAX},
        {Value(0), 0.f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next.getDescription());
        user->deserialize(ValueMap{{"chest", Value(ValueMap{{"next", c.next}})}});
        EXPECT_TRUE(std::isfinite(user->getNextChestTime()));
        EXPECT_FLOAT_EQ(user->getNextChestTime(), c.kept);
        EXPECT_EQ(user->getNextChestSeconds(), c.seconds);
    }
    // Whatever was set by hand, the whole seconds stay in range.
    user->setNextChestTime(std::numeric_limits<float>::infinity());
    EXPECT_EQ(user->getNextChestSeconds(), INT_MAX);
    // Not-a-number compares false with every bound, so limits alone would let it through; it has
    // to end up as 0.
    user->setNextChestTime(std::nanf(""));
    EXPECT_EQ(user->getNextChestSeconds(), 0);
}

}  // namespace
