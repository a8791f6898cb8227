/*
 * Checks how a player's profile is filled from server records, how local play changes it, and what
 * those changes send or announce. Records enter through deserialize as a value map, parsed from
 * JSON or built by hand; the update methods take a delta and a flag that decides whether the
 * server is told. SetUp connects a recording transport, so a test can act on the user and then
 * read back the messages that went out. Configuration, network and event controllers are shared
 * singletons, so the fixture resets them between tests. Time is moved on with runFrames or
 * Clock::advance instead of waiting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Core/JsonController.h"
#include "Network/GameController.h"
#include "Network/NetworkController.h"
#include "Profile/ConfigController.h"
#include "Profile/Reward.h"
#include "Profile/User.h"
#include "ProfileTestSupport.h"
#include "engine/base/Clock.h"
#include "support/ConfigFolder.h"
#include "support/EngineFixture.h"
#include "support/RecordingProtocol.h"

using namespace engine;

using test_support::ConfigFolder;
using profile_test::EventRecorder;
using profile_test::FreshLocalStore;
using test_support::RecordingProtocol;

namespace {

// A user record with figures beyond 32 bits, through the real JSON reader.
constexpr const char* kRecord = R"({
    "id": "P42", "name": "Asha", "xp": 5000000000, "coins": 3000000000, "potions": 25,
    "payer": true, "newapp": "https://example.org/app", "box": [1, 2, 3],
    "stats": {"i1win": 3, "challw": 9}, "goalRewards": ["g1", "g2"],
    "gameCosts": {"1": 50, "2": 75},
    "chest": {"interval": 1800, "next": 5, "bonus": 2500},
    "gameCode": "AB12", "lastbonus": 99, "unknownKey": [1],
    "userSetting": {"noad": true, "invite": [0, 500, 0]}, "userMeta": {"nameEditLeft": true},
    "installRefClaimed": true, "banInfo": {"ban": true, "message": "Bye"},
    "experiment": {"adNet": 2, "FL": 1}
})";

class UserTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The configuration controller is shared across tests and records write into it, so it is
        // dropped before this test's files are put in place.
        ConfigController::reset();
        // Each entry is the XP needed to get through that level, not a running total. Level 2
        // therefore starts at 100, level 3 at 300, level 4 at 600, level 5 at 1000, level 6 at
        // 1500 and level 7 at 2100. The level figures expected below all follow from these sums.
        folder.write(ConfigNames::LevelConfig,
                     R"({"level": {"1": {"xp": 100}, "2": {"xp": 200}, "3": {"xp": 300}, "4": {"xp": 400},
                                   "5": {"xp": 500}, "6": {"xp": 600}}})");
        // Only room 1 has a cost here, so a cost found for room 2 must have come from a record.
        folder.write(ConfigNames::Constants, R"({"ROOM_COSTS": {"1": 100},
                                                "ACHIEVEMENTS_GPLAY": {"LEVEL_2": "ach2", "LEVEL_4": "ach4"}})");
        // The factory has to be in place before connect, which is what asks it for a protocol. It
        // also keeps the new object in transport, the fixture's way to see what was sent.
        NetworkController::setProtocolFactory([this](ProtocolType) -> NetworkProtocol* {
            RecordingProtocol* made = RecordingProtocol::create();
            transport = made;
            return made;
        });
        // A failed connection ends SetUp here and gtest then skips the test body, so no test
        // dereferences a null transport or user.
        ASSERT_TRUE(NetworkController::sharedController()->connect(ProtocolType::WEB_SOCKET, "ws://127.0.0.1:9/ws"));
        user = User::create();
    }
    void TearDown() override {
        // The user goes first, while the configuration and network controllers it works through
        // still exist.
        user.reset();
        GameController::reset();
        NetworkController::reset();
        // The factory captured this fixture; left installed, a later connect would call through a
        // destroyed object.
        NetworkController::setProtocolFactory(nullptr);
        transport.reset();
        // Room costs taken from a record live in this controller and would otherwise show up in
        // the next test.
        ConfigController::reset();
        PWEventPublisher::reset();
        EngineFixture::TearDown();
    }

    // The user-route messages sent so far, as (payload type, payload).
    std::vector<std::pair<std::string, ValueMap>> sentToUserRoute() const {
        // Dereferences transport, so it may be called only once SetUp has connected.
        return profile_test::userRouteMessages(*transport);
    }

    FreshLocalStore localStore;
    ConfigFolder folder;
    // A counted reference of the fixture's own, so the recorded messages stay readable whatever
    // the network controller does with its reference.
    RefPtr<RecordingProtocol> transport;
    RefPtr<User> user;
};

TEST_F(UserTest, RecordFillsTheProfileWithSixtyFourBitFigures) {
    // A name is set beforehand to show that the record replaces it, not merely fills an empty one.
    user->setAlias("Old");
    user->deserialize(JsonController::getValueMapFromJson(kRecord));
    EXPECT_EQ(user->getPid(), "P42");
    EXPECT_EQ(user->getAlias(), "Asha");
    EXPECT_EQ(user->getXP(), 5000000000LL);
    EXPECT_EQ(user->getCoins(), 3000000000LL);
    EXPECT_EQ(user->getLevel(), 7);  // past the table's sum of 2100
    EXPECT_EQ(user->getPotions(), 25);
    EXPECT_TRUE(user->isPayer());
    EXPECT_TRUE(user->hasNewAppLink());
    EXPECT_EQ(user->getMysteryBoxes().size(), 3u);
    EXPECT_EQ(user->getUserStats()->oneOfTwoWins, 3);
    EXPECT_EQ(user->getUserStats()->challengesWon, 9);
    EXPECT_TRUE(user->checkPendingReward("g2"));
    EXPECT_FALSE(user->checkPendingReward("g3"));
    // The configuration file has no cost for room 2. The 75 comes from the record's gameCosts,
    // which deserialize hands on to the shared configuration controller.
    EXPECT_EQ(ConfigController::sharedController()->getRoomCost(2), 75);
    EXPECT_EQ(user->getChestInterval(), 1800);
    // The record's next is the time left in seconds, kept as a float because the countdown
    // subtracts frame times from it.
    EXPECT_FLOAT_EQ(user->getNextChestTime(), 5.f);
    EXPECT_EQ(user->getBonusAmount(), 2500);
    EXPECT_EQ(user->getGameCode(), "AB12");
    EXPECT_EQ(user->getReferralCode(), "AB12");
    EXPECT_TRUE(user->canEditUsername());
    EXPECT_TRUE(user->getInstallRefClaimed());
    EXPECT_TRUE(user->getUserBanned());
    EXPECT_EQ(user->getBannedMessage(), "Bye");
    EXPECT_EQ(user->getAdNetwork(), ThirdParty::ADMOB);
    EXPECT_TRUE(user->getRealFastLudo());
    // The middle slot of the invite list is the coin amount; [0, 500, 0] gives 500 coins.
    EXPECT_EQ(user->getReferralReward()->getCoin(), 500);
    // Compares pointers: repeated calls hand out the same reward object, not a new one each time.
    EXPECT_EQ(user->getReferralReward(), user->getReferralReward());
    EXPECT_EQ(user->getInstallOS(), "android43");
    // Loading a record must not report its figures back to the server as if the player had just
    // earned them.
    EXPECT_TRUE(sentToUserRoute().empty());
}

TEST_F(UserTest, LaterRecordsOverwriteOnlyWhatTheyCarryAndIgnoreOtherKinds) {
    user->deserialize(JsonController::getValueMapFromJson(kRecord));
    // Most keys here carry the wrong kind of value: a string for box, a number for chest, lists
    // for banInfo and gameCosts, a string for userSetting. Such values are passed over and the
    // earlier ones stay, while the valid xp still takes effect.
    user->deserialize(JsonController::getValueMapFromJson(R"({
        "name": "", "xp": 150, "box": "not a list", "chest": 7, "banInfo": [true],
        "experiment": {"adNet": 9, "FL": 0}, "gameCosts": [1], "userSetting": "x"})"));
    // An empty name is treated like an absent one, so a player is not left nameless.
    EXPECT_EQ(user->getAlias(), "Asha");
    EXPECT_EQ(user->getXP(), 150);
    EXPECT_EQ(user->getLevel(), 2);  // set directly: it may go down
    EXPECT_EQ(user->getMysteryBoxes().size(), 3u);
    EXPECT_EQ(user->getChestInterval(), 1800);
    EXPECT_TRUE(user->getUserBanned());
    // The unrecognised network number 9 leaves the earlier choice alone, yet FL from the same map
    // is applied below. Entries of one map are judged one by one.
    EXPECT_EQ(user->getAdNetwork(), ThirdParty::ADMOB);
    EXPECT_FALSE(user->getRealFastLudo());
    EXPECT_EQ(ConfigController::sharedController()->getRoomCost(2), 75);
    EXPECT_TRUE(user->willShowAdAfterGameEnd() == false);
    EXPECT_EQ(user->getUserSetting().count("invite"), 1u);
}

TEST_F(UserTest, CoinPotionAndXpChangesReportTheirDeltas) {
    user->setCoins(300);
    // 300 - 500 would be -200, so the balance stops at 0. The message still carries the requested
    // -500, not the 300 coins that were really taken.
    user->updateCoinCount(-500, true);
    EXPECT_EQ(user->getCoins(), 0);
    user->updateCoinCount(0, true);
    // With the flag false the balance changes but nothing is sent, which is why 4000000000 is
    // absent from the expected messages.
    user->updateCoinCount(4000000000LL, false);
    EXPECT_EQ(user->getCoins(), 4000000000LL);
    user->updateCoinCount(5000000000LL, true);
    EXPECT_EQ(user->getCoins(), 9000000000LL);
    // Potions have no floor at 0, unlike coins.
    user->updatePotionCount(-3, true);
    EXPECT_EQ(user->getPotions(), -3);
    user->updatePotionCount(0, true);
    user->setXP(90);
    user->updateXP(300, true);
    user->updateXP(0, true);
    EXPECT_EQ(user->getXP(), 390);
    EXPECT_EQ(user->getLevel(), 3);

    const auto sent = sentToUserRoute();
    // A zero potion change is sent, whereas zero coin and XP changes are dropped. The direct
    // setters setCoins and setXP send nothing either.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"coins", -500}, {"coins", 5000000000LL}, {"potions", -3}, {"potions", 0}, {"xp", 300}};
    ASSERT_EQ(sent.size(), expected.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sent[i].first, "CD");
        // Exactly one key per message: it holds the delta, so a new total slipped in beside it
        // would fail here.
        ASSERT_EQ(sent[i].second.size(), 1u);
        EXPECT_EQ(sent[i].second.count(expected[i].first), 1u);
        EXPECT_EQ(sent[i].second.begin()->second.asLong(), expected[i].second);
    }
}

TEST_F(UserTest, EconomyChangesAreAnnouncedLevelUpBeforeXp) {
    // The recorder must exist before the first change, since it can only note events published
    // while it is listening.
    EventRecorder events({Events::EVENT_USER_COIN_UPDATE, Events::EVENT_USER_POTION_UPDATE,
                          Events::EVENT_USER_XP_UPDATE, Events::EVENT_USER_LEVEL_UP, Events::EVENT_USER_ALIAS_UPDATE});
    user->setCoins(300);
    user->updateCoinCount(0, true);
    EXPECT_TRUE(events.seen().empty());
    user->updateCoinCount(-500, true);
    // A potion change of 0 is still announced, and the false flag silences only the message to the
    // server, not the event.
    user->updatePotionCount(0, false);
    user->setXP(90);
    // 90 + 300 = 390 passes both 100 and 300, so the level goes from 1 straight to 3. That gives
    // one level-up event carrying the final level, published ahead of the XP event.
    user->updateXP(300, true);
    user->updateXP(0, true);
    user->updateUsername("Ravi");
    EXPECT_EQ(events.names(), (std::vector<std::string>{Events::EVENT_USER_COIN_UPDATE,
                                                        Events::EVENT_USER_POTION_UPDATE, Events::EVENT_USER_LEVEL_UP,
                                                        Events::EVENT_USER_XP_UPDATE, Events::EVENT_USER_ALIAS_UPDATE}));
    EXPECT_TRUE(events.seen()[0].value.isNull());
    EXPECT_EQ(events.seen()[2].value.getType(), Value::Type::INTEGER);
    EXPECT_EQ(events.seen()[2].value.asInt(), 3);
    EXPECT_EQ(user->getAlias(), "Ravi");
    // The rename uses up the player's edit; the flag in the meta map stays a boolean, the same
    // kind the record delivers.
    EXPECT_FALSE(user->canEditUsername());
    EXPECT_EQ(user->getUserMeta().at("nameEditLeft").getType(), Value::Type::BOOLEAN);
    // A record lowers the level silently.
    events.clear();
    user->deserialize(ValueMap{{"xp", Value(10)}});
    EXPECT_EQ(user->getLevel(), 1);
    EXPECT_TRUE(events.seen().empty());
}

TEST_F(UserTest, LevelNeverDropsThroughXpUpdates) {
    user->deserialize(ValueMap{{"xp", Value(700)}});
    EXPECT_EQ(user->getLevel(), 4);
    // 700 - 600 leaves 100 XP, which the table alone would call level 2. updateXP can raise the
    // level but not lower it; only a record does that.
    user->updateXP(-600, false);
    EXPECT_EQ(user->getXP(), 100);
    EXPECT_EQ(user->getLevel(), 4);
}

TEST_F(UserTest, LevelTexts) {
    user->deserialize(ValueMap{{"xp", Value(150)}});
    // 150 XP is 100 for level 1 plus 50 of the 200 that level 2 needs. Hence 50 / 200, 150 still
    // to go and 25 percent.
    EXPECT_EQ(user->getXPvsMax(), "50 / 200");
    EXPECT_EQ(user->nextLevelMessage(), "Get 150 more crowns to reach  Level 3");
    EXPECT_EQ(user->getPercentXP(), 25);
    // Past the table (sum 2100) nothing is missing any more.
    user->deserialize(ValueMap{{"xp", Value(2600)}});
    EXPECT_EQ(user->getLevel(), 7);
    // The shortfall is held at 0 and the percentage at 100, so 500 XP beyond the table gives
    // neither a negative number nor more than a full bar.
    EXPECT_EQ(user->nextLevelMessage(), "Get 0 more crowns to reach  Level 8");
    EXPECT_EQ(user->getPercentXP(), 100);
}

TEST_F(UserTest, ChestCountdownOpensTheChestAtZero) {
    EventRecorder events({Events::EVENT_CHEST_BTN_TOGGLE});
    // A record with a chest entry sets the time and also starts the ticking; each frame below
    // lasts one second.
    user->deserialize(ValueMap{{"chest", Value(ValueMap{{"next", Value(5)}})}});
    for (int second = 1; second <= 4; ++second) {
        runFrames(1, 1.f);
        EXPECT_FLOAT_EQ(user->getNextChestTime(), 5.f - second);
    }
    EXPECT_TRUE(events.seen().empty());
    // The last frame lands exactly on 0.
    runFrames(1, 1.f);
    EXPECT_FLOAT_EQ(user->getNextChestTime(), 0.f);
    ASSERT_EQ(events.seen().size(), 1u);
    EXPECT_EQ(events.seen()[0].value, Value(true));
    // Further frames neither push the time below 0 nor repeat the event: it marks the moment of
    // reaching 0, not the state of being there.
    runFrames(3, 1.f);
    EXPECT_FLOAT_EQ(user->getNextChestTime(), 0.f);
    EXPECT_EQ(events.seen().size(), 1u);

    // Overshooting 0 opens it too.
    user->setNextChestTime(0.5f);
    runFrames(1, 1.f);
    EXPECT_FLOAT_EQ(user->getNextChestTime(), 0.f);
    EXPECT_EQ(events.seen().size(), 2u);

    // Claiming sends an empty DB message and restarts the countdown at 3600 seconds at once,
    // without waiting for an answer.
    user->getHourlyReward();
    EXPECT_FLOAT_EQ(user->getNextChestTime(), 3600.f);
    const auto sent = sentToUserRoute();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "DB");
    EXPECT_TRUE(sent[0].second.empty());
}

TEST_F(UserTest, NoCountdownBeforeTheFirstRecord) {
    // Setting the time alone does not start the countdown. Five seconds pass and the 2 stays
    // untouched, because no record has been read yet.
    user->setNextChestTime(2.f);
    runFrames(5, 1.f);
    EXPECT_FLOAT_EQ(user->getNextChestTime(), 2.f);
}

TEST_F(UserTest, ReferralNoticesAreGroupedFriendsFirstAndPoppedInOrder) {
    // Entries are merged by type, which must be the integer 1 or 2; type 3 and the string "2" are
    // ignored. Type 2 comes out first even though a type 1 entry leads the list.
    user->deserialize(JsonController::getValueMapFromJson(R"({"rewards": [
        {"type": 1, "bonus": [0, 100, 0], "name": "Ann"},
        {"type": 2, "bonus": [5, 0, 0], "name": "Bob"},
        {"type": 2, "bonus": [5, 0, 0]},
        {"type": 3, "bonus": [9, 9, 9], "name": "Skipped"},
        {"type": "2", "bonus": [9, 9, 9], "name": "Skipped"},
        {"type": 2, "bonus": [9, 9], "name": "Short"},
        {"type": 2, "name": "NoBonus"}]})"));
    const ValueMap first = user->popSpecialReward();
    EXPECT_EQ(first.at("type").asInt(), 2);
    EXPECT_EQ(first.at("name").asString(), "Bob");
    // Of the four entries with integer type 2, three are counted, while the bonus is just the 5 +
    // 5 of the two complete lists. A malformed bonus therefore adds nothing to the sum.
    EXPECT_EQ(first.at("count").asInt(), 3);
    EXPECT_EQ(first.at("bonus").asString(), "10 gems ");
    const ValueMap second = user->popSpecialReward();
    EXPECT_EQ(second.at("type").asInt(), 1);
    EXPECT_EQ(second.at("name").asString(), "Ann");
    EXPECT_EQ(second.at("count").asInt(), 1);
    EXPECT_EQ(second.at("bonus").asString(), "100 coins ");
    // An empty map is the sign that no notice is left.
    EXPECT_TRUE(user->popSpecialReward().empty());
}

TEST_F(UserTest, ReferralRewardDefaultsToTwentyGems) {
    EXPECT_EQ(user->getReferralReward()->asString(), "20 gems ");
    RefPtr<User> other(User::create());
    // An invite list that is present but too short yields an empty reward, not the default 20
    // gems. A second User keeps the reward already built for the first one out of this case.
    other->deserialize(ValueMap{{"userSetting", Value(ValueMap{{"invite", Value(ValueVector{Value(1)})}})}});
    EXPECT_FALSE(other->getReferralReward()->hasSomething());
}

TEST_F(UserTest, AdAfterTheMatch) {
    struct Row {
        const char* setting;
        bool flag;
        std::int64_t xp;
        bool payer;
        bool shown;
    };
    // The ad needs all of these: the flag set, more than 10 XP, a player who has not paid, and
    // noad not false. A missing noad counts as true, and true lets the ad through whatever its
    // name suggests. XP 10 and 11 mark the two sides of the limit.
    const Row rows[] = {
        {R"({})", true, 11, false, true},          {R"({"noad": true})", true, 11, false, true},
        {R"({"noad": false})", true, 500, false, false}, {R"({})", false, 11, false, false},
        {R"({})", true, 10, false, false},         {R"({})", true, 11, true, false},
    };
    for (const Row& row : rows) {
        RefPtr<User> player(User::create());
        ValueMap record = JsonController::getValueMapFromJson(
            std::string(R"({"userSetting": )") + row.setting + R"(, "payer": )" + (row.payer ? "true" : "false") +
            "}");
        record["xp"] = Value(static_cast<long long>(row.xp));
        player->deserialize(record);
        player->setShowAdAfterGameEnd(row.flag);
        EXPECT_EQ(player->willShowAdAfterGameEnd(), row.shown)
            << row.setting << " flag " << row.flag << " xp " << row.xp << " payer " << row.payer;
    }
}

TEST_F(UserTest, RewardedAdsAllowFiftyOneViewsADay) {
    UserLocalStorage* local = UserLocalStorage::getInstance();
    EXPECT_TRUE(user->canShowRewardAds("coin"));
    // The first query opened the day's window, so its start equals the current second.
    const std::int64_t windowStart = local->getLastAdWatchBeginTime();
    EXPECT_EQ(windowStart, Globals::secondNow());
    // A count of 50 still permits one more view; 51 is the first count refused.
    local->updateAdsWatched("coin", 50);
    EXPECT_TRUE(user->canShowRewardAds("coin"));
    local->updateAdsWatched("coin", 51);
    local->updateAdsWatched("gem", 51);
    EXPECT_FALSE(user->canShowRewardAds("coin"));
    EXPECT_FALSE(user->canShowRewardAds("gem"));
    // One second short of 86400 the old window still holds, so the refusal stands.
    engine::Clock::advance(86399LL * 1000);
    EXPECT_FALSE(user->canShowRewardAds("coin"));
    // A day after the window began a new one starts with both counts at 0.
    engine::Clock::advance(1000);
    EXPECT_TRUE(user->canShowRewardAds("gem"));
    EXPECT_EQ(local->getAdsWatched("coin"), 0);
    EXPECT_EQ(local->getAdsWatched("gem"), 0);
    EXPECT_EQ(local->getLastAdWatchBeginTime(), windowStart + 86400);
}

TEST_F(UserTest, RecordWritesTheStoredTutorialStageAndConnectionChoice) {
    UserLocalStorage* local = UserLocalStorage::getInstance();
    // These two values do not stay in the user: deserialize passes them to the local storage,
    // where they are read back.
    user->deserialize(ValueMap{{"ftueStage", Value(4)},
                               {"experiment", Value(ValueMap{{"IP", Value(false)}})}});
    EXPECT_EQ(local->getFTUEStage(), 4);
    EXPECT_FALSE(local->connectUsingIP());
}

TEST_F(UserTest, SeatDescriptionAndFollowAddresses) {
    user->deserialize(ValueMap{{"name", Value("Asha")}, {"xp", Value(350)}});
    const ValueMap seat = user->getValueMapInfo();
    EXPECT_EQ(seat.at("PT").asInt(), 3);
    EXPECT_EQ(seat.at("NM").asString(), "Asha");
    // 350 XP is past the 300 where level 3 starts and short of the 600 for level 4.
    EXPECT_EQ(seat.at("LV").asInt(), 3);
    EXPECT_EQ(seat.at("PC").asString(), "");
    // The picture field is empty until a social id is stored; afterwards the address is built
    // around that id.
    UserLocalStorage::getInstance()->setSnuid("1234567");
    EXPECT_EQ(user->getProfilePic(), UserLocalStorage::getInstance()->getProfilePic());
    EXPECT_NE(user->getValueMapInfo().at("PC").asString().find("1234567"), std::string::npos);
    EXPECT_FALSE(user->getFollowURL("fb").empty());
    EXPECT_FALSE(user->getFollowURL("twitter").empty());
    // An unknown network name gives an empty address, not an error.
    EXPECT_EQ(user->getFollowURL("insta"), "");
}

}  // namespace
