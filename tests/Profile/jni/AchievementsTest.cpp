// The profile's achievement unlocks, against the recording host classes in the embedded JVM.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Bridges/GameServiceInterface.h"
#include "Core/Constants.h"
#include "Network/Packet.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "support/ConfigFolder.h"
#include "support/jvm/HostJvm.h"

using namespace engine;

namespace {

// Runs against host classes that log their calls, so an unlock is proved by the line it leaves in
// that log.
class Achievements : public test_support::HostJvmTest {
protected:
    void SetUp() override {
        HostJvmTest::SetUp();
        // Every level costs 10 XP, so level n starts at 10 * (n - 1): 75 XP is level 8.
        config.write(ConfigNames::LevelConfig,
                     R"({"level": {"1": {"xp": 10}, "2": {"xp": 10}, "3": {"xp": 10}, "4": {"xp": 10},
            "5": {"xp": 10}, "6": {"xp": 10}, "7": {"xp": 10}, "8": {"xp": 10}, "9": {"xp": 10}}})");
        // LEVEL_10 and LEVEL_12 lie above the level 8 these tests reach and must stay locked.
        config.write(ConfigNames::Constants, R"({"ACHIEVEMENTS_GPLAY": {"LEVEL_2": "ach2", "LEVEL_6": "",
            "LEVEL_8": "ach8", "LEVEL_10": "ach10", "LEVEL_12": "ach12"}})");
        UserController::reset();
        // Reading the log also empties it, so this throws away whatever the setup caused.
        taken();
    }
    void TearDown() override {
        UserController::reset();
        HostJvmTest::TearDown();
    }

    // The keys unlocked since the last take, joined by commas.
    static std::string taken() {
        const std::string head = "org/hostshell/app/GameServiceInterface.unlockAchievement(";
        std::string keys;
        std::istringstream calls(hostCalls());
        for (std::string line; std::getline(calls, line);) {
            if (line.compare(0, head.size(), head) != 0) continue;
            if (!keys.empty()) keys += ",";
            // Drops the prefix and the closing parenthesis: a line ending in
            // unlockAchievement(ach2) gives ach2.
            keys += line.substr(head.size(), line.size() - head.size() - 1);
        }
        return keys;
    }

    test_support::ConfigFolder config;
};

TEST_F(Achievements, BridgePassesTheIdToTheHost) {
    GameServiceInterface::getInstance()->unlockAchievement("CgkI-id");
    EXPECT_EQ(taken(), "CgkI-id");
}

TEST_F(Achievements, TenSecondsAfterARecordEveryReachedEvenLevelWithAnIdIsUnlocked) {
    ValueMap record{{PKT_FD::PACKET_TYPE, Value(PKT_ID::USER_GET_RESPONSE_PACKET)}, {"id", Value("P42")},
                    {"xp", Value(75)}};  // level 8
    Packet* packet = Packet::getPacket(record);
    ASSERT_NE(packet, nullptr);
    UserController::sharedController()->onPacketReceive(packet);
    // The test gives up its reference only after the controller has finished with the packet.
    packet->release();
    ASSERT_EQ(UserController::sharedController()->getCurrentUser()->getLevel(), 8);
    // Nine seconds must bring nothing; the tenth triggers the unlocks.
    runFrames(9, 1.f);
    EXPECT_EQ(taken(), "");
    runFrames(1, 1.f);
    // LEVEL_4 has no entry and LEVEL_6 an empty one: neither reaches the host.
    EXPECT_EQ(taken(), "ach2,ach8");
    // The delayed check runs once per record, so twenty more seconds repeat nothing.
    runFrames(20, 1.f);
    EXPECT_EQ(taken(), "");
}

TEST_F(Achievements, LevelUpUnlocksOnlyAnExactEvenLevel) {
    User* user = UserController::sharedController()->getCurrentUser();
    // This path unlocks at once, with no ten-second wait, and looks only at the level arrived at.
    // The totals run 10, 45, 55 and 75 XP, giving levels 2, 5, 6 and 8.
    user->updateXP(10, false);  // level 2
    EXPECT_EQ(taken(), "ach2");
    user->updateXP(35, false);  // level 5: 4 is jumped over
    EXPECT_EQ(taken(), "");
    user->updateXP(10, false);  // level 6, whose id is empty
    EXPECT_EQ(taken(), "");
    user->updateXP(20, false);  // level 8
    EXPECT_EQ(taken(), "ach8");
}

}  // namespace
