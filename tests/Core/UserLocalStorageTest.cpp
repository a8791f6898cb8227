/*
 * Checks UserLocalStorage together with the UserDefault store beneath it: what a first launch
 * writes, what a later launch loads, which setters flush to disk and how values are converted on
 * the way. The fixture gives every test a store file of its own, and launch() rebuilds both
 * singletons from that file, so what is checked after it has passed through the disk. Since
 * launch() replaces the UserLocalStorage instance, a test has to go on with the pointer it
 * returns. Tests look at the same data from three sides: the getters of UserLocalStorage, the
 * store through kv(), and in one test the raw JSON file. Where a time is stored, the engine Clock
 * is set to a known value first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Core/JsonController.h"
#include "Core/UserLocalStorage.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/ClockGuard.h"

using namespace engine;

namespace {

// Each test runs on a store file of its own, starting as a new installation; launch() plays a
// restart of the application (the store is read back from its file).
class LocalStore : public ::testing::Test {
protected:
    // The old file must be gone before the store is pointed at its path; otherwise values left by
    // an earlier run would be loaded and the test would not start as a new installation.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the path, so tests of this fixture do not see each other's
        // values.
        _path = FileUtils::getInstance()->getWritablePath() + "store-" + info->name() + ".json";
        FileUtils::getInstance()->removeFile(_path);
        UserLocalStorage::reset();
        UserDefault::getInstance()->resetWithFile(_path);
    }
    // Drops the UserLocalStorage instance and takes the store off this test's file, so neither
    // carries over into the next test.
    void TearDown() override {
        UserLocalStorage::reset();
        UserDefault::getInstance()->resetWithFile("");
    }

    // The order matters: the store is read back first, because the new UserLocalStorage takes its
    // cached values from it when it is created. Values written by setters that do not flush are
    // expected to survive this too, as the visit count in the tests below shows. Pointers from
    // before the call are no longer to be used.
    UserLocalStorage* launch() {
        UserLocalStorage::reset();
        UserDefault::getInstance()->resetWithFile(_path);
        return UserLocalStorage::getInstance();
    }

    static UserDefault* kv() { return UserDefault::getInstance(); }

    std::string _path;
    test_support::ClockGuard _clock;
};

TEST_F(LocalStore, FirstLaunchWritesTheDefaultsAndTheMarkerOnly) {
    // Set before the first getInstance(), which records the install time. The clock takes
    // milliseconds, while the store holds seconds.
    Clock::setVirtual(1767225600000LL);
    UserLocalStorage* ls = UserLocalStorage::getInstance();

    // The marker: the seconds as a double in the stream's default notation.
    EXPECT_EQ(kv()->getStringForKey("PW:lastWrittenTime"), "1.76723e+09");
    // The marker above is rounded to six significant digits and would read as 1767230000; this key
    // keeps the exact second.
    EXPECT_EQ(kv()->getDoubleForKey(LS_APP_INSTALL_TIME, -1.0), 1767225600.0);
    // For a flag, the value 1 or 0 stands for true or false.
    struct Written {
        const char* key;
        bool isFlag;
        int value;
    };
    const std::vector<Written> written = {
        {LS_KEY_SOUND, true, 1},          {LS_KEY_SFX, true, 1},          {LS_KEY_CHAT, true, 0},
        {LS_KEY_FTUE_STAGE, false, 0},    {LS_KEY_VISIT, false, 0},       {LS_KEY_AD_WATCHED_COIN, false, 0},
        {LS_KEY_AD_WATCHED_GEM, false, 0},
    };
    for (const Written& w : written) {
        ASSERT_TRUE(kv()->isValueForKey(w.key)) << w.key;
        if (w.isFlag) {
            // The fallback is the opposite of the expected flag, and -1 for the counters, so a
            // missing entry cannot pass as the right value.
            EXPECT_EQ(kv()->getBoolForKey(w.key, !w.value), w.value != 0) << w.key;
        } else {
            EXPECT_EQ(kv()->getIntegerForKey(w.key, -1), w.value) << w.key;
        }
    }
    // These keys stay absent after a first launch, so a later launch has to supply their defaults
    // itself.
    for (const char* key : {LS_KEY_PID, LS_KEY_GAME_CENTER_TYPE, LS_KEY_DEVICE, LS_KEY_CONNECT_USING_IP,
                            LS_KEY_LAST_ROOM_ID, LS_KEY_INVITE_ROOM_ID, LS_GAME_COUNT_2LUDO, "PW:game:delta"}) {
        EXPECT_FALSE(kv()->isValueForKey(key)) << key;
    }
    // The first launch flushes what it wrote, leaving nothing pending.
    EXPECT_FALSE(ls->isDirty());
    // The install time reaches memory only on a later launch.
    EXPECT_EQ(ls->getAppInstallTime(), 0);

    ls->incrementVisitNumber();  // the splash scene counts the launch
    EXPECT_EQ(ls->getVisitNumber(), 1);

    // One day in milliseconds. The second launch happens at another time, so an install time or
    // marker written again would show up as a changed value.
    Clock::advance(86400000);
    ls = launch();
    EXPECT_EQ(ls->getAppInstallTime(), 1767225600);
    EXPECT_EQ(ls->getVisitNumber(), 1);
    EXPECT_EQ(kv()->getStringForKey("PW:lastWrittenTime"), "1.76723e+09");  // never written again
}

TEST_F(LocalStore, LaterLaunchLoadsEveryCachedKeyAndDefaultsTheMissingOnes) {
    // A store that holds only the marker: every cached key takes its default.
    kv()->setStringForKey("PW:lastWrittenTime", "1.7e+09");
    UserLocalStorage* ls = launch();
    // Getters of different types share one table by turning their results into strings.
    struct Default {
        const char* name;
        std::function<std::string()> read;
        std::string expected;
    };
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    const std::vector<Default> defaults = {
        {"sound", [&] { return flag(ls->getSound()); }, "true"},
        {"vibration", [&] { return flag(ls->getSFX()); }, "true"},
        {"chat off", [&] { return flag(ls->getChatDisabled()); }, "false"},
        {"by ip", [&] { return flag(ls->connectUsingIP()); }, "true"},
        {"connected", [&] { return flag(ls->isGameCentreEnabled()); }, "false"},
        {"rated", [&] { return flag(ls->hasRated()); }, "false"},
        {"snid", [&] { return std::to_string(ls->getSnid()); }, "0"},
        {"pid", [&] { return ls->getPid(); }, ""},
        {"visits", [&] { return std::to_string(ls->getVisitNumber()); }, "0"},
        {"install", [&] { return std::to_string(ls->getAppInstallTime()); }, "0"},
        {"2ludo", [&] { return std::to_string(ls->getGameCount("2ludo")); }, "0"},
        {"pending coin", [&] { return std::to_string(ls->getPendingAdRewardCount("coin")); }, "0"},
        {"invite", [&] { return ls->getInviteRoomId(); }, ""},
        {"picture", [&] { return ls->getProfilePic(); }, ""},
    };
    // The getters run here and not when the table is built. They capture ls by reference, so they
    // ask whichever instance it points to at this moment.
    for (const Default& d : defaults) EXPECT_EQ(d.read(), d.expected) << d.name;
    // The default-bearing keys were not written by this launch.
    EXPECT_FALSE(kv()->isValueForKey(LS_KEY_SOUND));

    // The store file is JSON, so non-ASCII letters, quotes and a newline all have to come through
    // its escaping unharmed.
    const std::string awkward = "Ünïcode \"quoted\"\nline two";
    // Every value set here differs from its default, so a key that is not saved or not loaded is
    // noticed after the restart. Paired counters get different numbers, 5 and 6 or 7 and 8, so
    // swapped keys are noticed too.
    ls->setSound(false);
    ls->setSFX(false);
    ls->setChatDisabled(true);
    ls->setConnectUsingIP(false);
    ls->markConnected(true);
    ls->setRated(true);
    ls->setFTUEStage(4);
    ls->setPid("p-77");
    ls->setSnid(3);
    ls->setSnuid("1234567890");
    ls->setName(awkward);
    ls->setDisplayName("Display");
    ls->setEmail("a@b.example");
    ls->setBranchReferralCode("REF 1");
    ls->setDeviceIdentifier("dev-id");
    ls->setLastRoomId("room-9");
    ls->setGameCount("2ludo", 5);
    ls->setGameCount("4ludo", 6);
    ls->updateAdsWatched("coin", 7);
    ls->updateAdsWatched("gem", 8);
    // Called twice to show that the count builds on the previous value: 0, 1, 2.
    ls->incrementVisitNumber();
    ls->incrementVisitNumber();

    // From here on the values come from the file; the instance that was set above is gone.
    ls = launch();
    EXPECT_FALSE(ls->getSound());
    EXPECT_FALSE(ls->getSFX());
    EXPECT_TRUE(ls->getChatDisabled());
    EXPECT_FALSE(ls->connectUsingIP());
    EXPECT_TRUE(ls->isGameCentreEnabled());
    EXPECT_TRUE(ls->hasRated());
    EXPECT_EQ(ls->getFTUEStage(), 4);
    EXPECT_EQ(ls->getPid(), "p-77");
    EXPECT_EQ(ls->getSnid(), 3);
    EXPECT_EQ(ls->getSnuid(), "1234567890");
    EXPECT_EQ(ls->getName(), awkward);
    EXPECT_EQ(ls->getDisplayName(), "Display");
    EXPECT_EQ(ls->getEmail(), "a@b.example");
    EXPECT_EQ(ls->getBranchReferralCode(), "REF 1");
    EXPECT_EQ(ls->getDeviceIdentifier(), "dev-id");
    EXPECT_EQ(ls->getLastRoomId(), "room-9");
    EXPECT_EQ(ls->getGameCount("2ludo"), 5);
    EXPECT_EQ(ls->getGameCount("4ludo"), 6);
    EXPECT_EQ(ls->getAdsWatched("coin"), 7);
    EXPECT_EQ(ls->getAdsWatched("gem"), 8);
    EXPECT_EQ(ls->getVisitNumber(), 2);
}

TEST_F(LocalStore, KindsAreMatchedExactly) {
    UserLocalStorage* ls = UserLocalStorage::getInstance();
    // Stored first, so the next call would overwrite the 2 if case were ignored.
    ls->updateAdsWatched("coin", 2);
    ls->updateAdsWatched("Coin", 9);  // not "coin": the gem counter
    EXPECT_EQ(ls->getAdsWatched("coin"), 2);
    EXPECT_EQ(ls->getAdsWatched("gem"), 9);
    EXPECT_EQ(kv()->getIntegerForKey(LS_KEY_AD_WATCHED_GEM), 9);

    // The pending rewards follow the same rule: whatever is not exactly "coin" goes to the gem
    // counter, and the coin counter stays at 0.
    ls->setPendingAdRewardCount("COIN", 4);
    EXPECT_EQ(kv()->getIntegerForKey(LS_KEY_PENDING_AD_REWARD_GEM), 4);
    EXPECT_EQ(ls->getPendingAdRewardCount("coin"), 0);

    ls->setGameCount("3ludo", 5);  // stores nothing, still flushes
    EXPECT_FALSE(ls->isDirty());
    // Unlike the ad counters, game counts have no fallback: an unknown kind reads as 0 and does
    // not spill into "2ludo".
    EXPECT_EQ(ls->getGameCount("3ludo"), 0);
    EXPECT_EQ(ls->getGameCount("2ludo"), 0);
    // No key is made up from the unknown name either.
    EXPECT_FALSE(kv()->isValueForKey("KD:gamecount:3ludo"));
}

TEST_F(LocalStore, OnlyTheFlushingSettersFlush) {
    // Fixes the time that resetLastAdWatchBeingTime() stores, so the table below can name the
    // exact value.
    Clock::setVirtual(1767225600000LL);
    UserLocalStorage* ls = UserLocalStorage::getInstance();
    // What the store's file holds, read the way another process would.
    auto inFile = [this](const char* key) {
        // Parses the file anew on each call. Asking kv() would not do, since it also shows values
        // that have not been flushed yet.
        const ValueMap file = JsonController::getValueMapFromJson(FileUtils::getInstance()->getStringFromFile(_path));
        const auto found = file.find(key);
        // A missing key gives Null, which differs from every stored value the table expects.
        return found == file.end() ? Value::Null : found->second;
    };
    // For a setter that does not flush, key is null and the checks of the file are skipped; just
    // the dirty state is compared.
    struct Setter {
        const char* name;
        std::function<void()> call;
        bool flushes;
        const char* key;  // for a flushing setter: the key it writes and the value the file then holds
        Value stored;
    };
    // The expected values carry the type the file gives back: the ad time is a double, written
    // with a fraction part and therefore read as a double again.
    const std::vector<Setter> setters = {
        {"setFTUEStage", [&] { ls->setFTUEStage(1); }, true, LS_KEY_FTUE_STAGE, Value(1)},
        {"setPid", [&] { ls->setPid("p"); }, true, LS_KEY_PID, Value("p")},
        {"setBranchReferralCode", [&] { ls->setBranchReferralCode("b"); }, true, LS_BRANCH_REFERRAL_CODE, Value("b")},
        {"markConnected", [&] { ls->markConnected(true); }, true, LS_KEY_GAME_CENTRE_ENABLED, Value(true)},
        {"setLastRoomId", [&] { ls->setLastRoomId("r"); }, true, LS_KEY_LAST_ROOM_ID, Value("r")},
        {"setInviteRoomId", [&] { ls->setInviteRoomId("i"); }, true, LS_KEY_INVITE_ROOM_ID, Value("i")},
        {"setGameCount", [&] { ls->setGameCount("2ludo", 1); }, true, LS_GAME_COUNT_2LUDO, Value(1)},
        {"updateAdsWatched", [&] { ls->updateAdsWatched("coin", 1); }, true, LS_KEY_AD_WATCHED_COIN, Value(1)},
        {"resetLastAdWatchBeingTime", [&] { ls->resetLastAdWatchBeingTime(); }, true, LS_KEY_LAST_AD_WATCH_TIME,
         Value(1767225600.0)},
        {"setConnectUsingIP", [&] { ls->setConnectUsingIP(false); }, true, LS_KEY_CONNECT_USING_IP, Value(false)},
        {"setDeltaFlushed", [&] { ls->setDeltaFlushed("g"); }, true, "PW:game:delta", Value("g")},
        {"setRewardFlushed", [&] { ls->setRewardFlushed("g"); }, true, "PW:game:reward", Value("g")},
        {"setSound", [&] { ls->setSound(false); }, false, nullptr, Value::Null},
        {"setSFX", [&] { ls->setSFX(false); }, false, nullptr, Value::Null},
        {"setChatDisabled", [&] { ls->setChatDisabled(true); }, false, nullptr, Value::Null},
        {"setDeviceIdentifier", [&] { ls->setDeviceIdentifier("d"); }, false, nullptr, Value::Null},
        {"setLastRateUsTimestamp", [&] { ls->setLastRateUsTimestamp(5); }, false, nullptr, Value::Null},
        {"setPendingAdRewardCount", [&] { ls->setPendingAdRewardCount("coin", 1); }, false, nullptr, Value::Null},
        {"incrementVisitNumber", [&] { ls->incrementVisitNumber(); }, false, nullptr, Value::Null},
        {"setSnid", [&] { ls->setSnid(3); }, false, nullptr, Value::Null},
        {"setSnuid", [&] { ls->setSnuid("1"); }, false, nullptr, Value::Null},
        {"setName", [&] { ls->setName("n"); }, false, nullptr, Value::Null},
        {"setDisplayName", [&] { ls->setDisplayName("n"); }, false, nullptr, Value::Null},
        {"setProfilePic", [&] { ls->setProfilePic("u"); }, false, nullptr, Value::Null},
        {"setEmail", [&] { ls->setEmail("e"); }, false, nullptr, Value::Null},
        {"setRated", [&] { ls->setRated(true); }, false, nullptr, Value::Null},
    };
    for (const Setter& s : setters) {
        SCOPED_TRACE(s.name);
        // Flushes what the previous setter left pending. Without it, the dirty state below could
        // stem from an earlier row and not from the setter under test.
        ls->save();
        if (s.key) {
            // The file must not hold the value beforehand, or finding it there afterwards would
            // prove nothing.
            EXPECT_NE(inFile(s.key), s.stored);
        }
        s.call();
        // A flushing setter leaves nothing pending. The others must leave the store dirty, which
        // also shows that they reached the store and did not just change a member.
        EXPECT_EQ(ls->isDirty(), !s.flushes);
        if (s.key) {
            EXPECT_EQ(inFile(s.key), s.stored) << inFile(s.key).getDescription();
        }
    }
    // A pending write goes out with the next flushing call.
    ls->setSound(true);
    // A flush covers the whole store and not just the key being set, so the sound flag written a
    // moment ago goes out together with the pid.
    ls->setPid("q");
    EXPECT_FALSE(ls->isDirty());
    EXPECT_EQ(inFile(LS_KEY_SOUND), Value(true));
    EXPECT_EQ(inFile(LS_KEY_PID), Value("q"));
    // The member changes at once, before any flush.
    ls->setSound(false);
    EXPECT_FALSE(ls->getSound());
}

TEST_F(LocalStore, TimesKeepEverySecondThroughTheStore) {
    UserLocalStorage* ls = UserLocalStorage::getInstance();
    // 2100-01-01T00:00:37Z: a float would round this to a multiple of 256 s.
    const std::int64_t t = 4102444837LL;
    ls->setLastRateUsTimestamp(t);
    // The clock stands 999 ms past the second t + 11. The stored time must drop the fraction:
    // rounding would give t + 12.
    Clock::setVirtual((t + 11) * 1000 + 999);
    ls->resetLastAdWatchBeingTime();
    // Checked once before the restart and again after it, so an error in memory can be told from
    // one in the store.
    EXPECT_EQ(ls->getLastAdWatchBeginTime(), t + 11);

    ls = launch();
    EXPECT_EQ(ls->getLastRateUsTimestamp(), t);
    EXPECT_EQ(ls->getLastAdWatchBeginTime(), t + 11);
    // The store holds times as doubles, which represent whole numbers exactly up to 2 to the power
    // 53, far beyond any second used here.
    EXPECT_EQ(kv()->getDoubleForKey(LS_KEY_LAST_RATE_US_TS), static_cast<double>(t));

    // A stored fraction is truncated toward zero.
    kv()->setDoubleForKey(LS_KEY_LAST_RATE_US_TS, 1700000000.9);
    ls = launch();
    EXPECT_EQ(ls->getLastRateUsTimestamp(), 1700000000);
}

TEST_F(LocalStore, MatchMarkersCompareTheWholeId) {
    UserLocalStorage* ls = UserLocalStorage::getInstance();
    EXPECT_TRUE(ls->isDeltaFlushed(""));
    EXPECT_FALSE(ls->isDeltaFlushed("42"));
    // From here the stored marker is "42"; setting another id replaces it, as there is one marker
    // and not a list.
    ls->setDeltaFlushed("42");
    EXPECT_TRUE(ls->isDeltaFlushed("42"));
    // "4" is the beginning of the stored id and "420" continues it; a prefix or substring
    // comparison would confuse these matches.
    EXPECT_FALSE(ls->isDeltaFlushed("4"));
    EXPECT_FALSE(ls->isDeltaFlushed("420"));
    EXPECT_FALSE(ls->isRewardFlushed("42"));  // the two markers are separate
    ls->setRewardFlushed("42");
    ls->setDeltaFlushed("");
    EXPECT_TRUE(ls->isDeltaFlushed(""));
    // The reward marker survives both the later change of the delta marker and a restart.
    EXPECT_TRUE(launch()->isRewardFlushed("42"));
}

TEST_F(LocalStore, ValuesTheHostWritesAreReadFromTheStore) {
    // Created before the host writes, so values cached at creation would be out of date. The
    // getters for these keys therefore have to ask the store each time.
    UserLocalStorage* ls = UserLocalStorage::getInstance();
    ASSERT_TRUE(kv()->writeAsHost(LS_KEY_PENDING_AD_REWARD_COIN, Value(3)));
    ASSERT_TRUE(kv()->writeAsHost(LS_KEY_PENDING_AD_REWARD_GEM, Value(2)));
    ASSERT_TRUE(kv()->writeAsHost(LS_KEY_INVITE_ROOM_ID, Value("INV42")));
    EXPECT_EQ(ls->getPendingAdRewardCount("coin"), 3);
    EXPECT_EQ(ls->getPendingAdRewardCount("gem"), 2);
    EXPECT_EQ(ls->getInviteRoomId(), "INV42");
    // The setter writes the same key the host used, so it replaces the host's value and the getter
    // follows at once.
    ls->setInviteRoomId("");
    EXPECT_EQ(ls->getInviteRoomId(), "");
}

TEST_F(LocalStore, ProfilePictureAddressKeepsTheIdOnePathSegment) {
    UserLocalStorage* ls = UserLocalStorage::getInstance();
    // Taken from the class itself, so the cases check how the address is put together and not
    // which base it uses.
    const std::string base = UserLocalStorage::getProfilePicBaseUrl();
    struct Case {
        std::string snuid;
        std::string expected;
    };
    // An empty id gives no address at all. In other ids, every character that could end or change
    // the path segment is percent-encoded: "/" becomes %2F, "?" becomes %3F and "#" becomes %23,
    // so the fixed size query stays the only one. Dots are encoded too, so "../" cannot act as a
    // step up. A space becomes %20, not "+", which means a space only in query strings.
    const std::vector<Case> cases = {
        {"", ""},
        {"10153921", base + "10153921/picture?width=150&height=150"},
        {"../../me?fields=email#x", base + "%2E%2E%2F%2E%2E%2Fme%3Ffields%3Demail%23x/picture?width=150&height=150"},
        {"a b", base + "a%20b/picture?width=150&height=150"},
    };
    for (const Case& c : cases) {
        // The address follows the current id directly, with no flush or new launch in between.
        ls->setSnuid(c.snuid);
        EXPECT_EQ(ls->getProfilePic(), c.expected) << c.snuid;
    }
}

}  // namespace
