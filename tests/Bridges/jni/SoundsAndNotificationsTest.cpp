// Sound effects on the player the host's build version selects, and the local notification
// reminders as the host receives them.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "../BridgeTestSupport.h"
#include "Bridges/DeviceInfoInterface.h"
#include "Bridges/NotificationBuilder.h"
#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/StateMachineController.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "support/ConfigFolder.h"
#include "support/jvm/HostJvm.h"

namespace {

using engine::AudioEngine;
using engine::SimpleAudioEngine;
using engine::Value;

// The key pairs a class path with a method, the same shape as the prefix that parse looks for. A
// planted answer only reaches the code under test if this matches the call exactly.
const std::string kBuildVersion = "org/hostshell/app/DeviceInfoInterface.getBuildVersion";

// Each test plants a build version and then plays a sound, so no controller may be left over from
// an earlier test. Both players are cleared as well, because the tests check the unused one for
// silence.
class SoundsByBuildVersion : public test_support::HostJvmTest {
protected:
    void SetUp() override {
        HostJvmTest::SetUp();
        Singleton<DeviceInfoInterface>::reset();
        SoundController::reset();
        AudioEngine::reset();
        SimpleAudioEngine::getInstance()->reset();
    }
    // The controller goes before the two engines it plays on, and the host base is taken down
    // last, mirroring SetUp where it comes up first.
    void TearDown() override {
        SoundController::reset();
        Singleton<DeviceInfoInterface>::reset();
        AudioEngine::reset();
        SimpleAudioEngine::getInstance()->reset();
        HostJvmTest::TearDown();
    }
    bridges_test::FreshStore store;
    bridges_test::SoundFolder sounds{{"press.mp3", "coin.mp3"}};
};

// 24 is the first version above the limit; the next test holds the other side with 23.
TEST_F(SoundsByBuildVersion, AboveTwentyThreeTheNewerPlayerPlays) {
    setAnswer(kBuildVersion, "24");
    // Turning the sound off does not suppress the play: the second pass is still recorded, at
    // volume 0, so two plays are expected.
    for (bool on : {true, false}) {
        UserLocalStorage::getInstance()->setSound(on);
        SoundController::sharedController()->playSound("press.mp3");
    }
    const auto plays = AudioEngine::getPlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].file, "Sound/press.mp3");
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(plays[0].volume, 1.f);
    EXPECT_EQ(plays[1].volume, 0.f);
    EXPECT_TRUE(SimpleAudioEngine::getInstance()->getEffectPlays().empty());

    // The reset drops the newer player's sounds; the next play makes a fresh controller.
    SoundController::reset();
    EXPECT_EQ(AudioEngine::getPlayingCount(), 0u);
    // The loop above ended with the sound off, so it has to be switched on again before a volume
    // of 1 can be expected.
    UserLocalStorage::getInstance()->setSound(true);
    SoundController::sharedController()->playSound("coin.mp3");
    EXPECT_EQ(AudioEngine::getPlays().back().file, "Sound/coin.mp3");
    EXPECT_EQ(AudioEngine::getPlays().back().volume, 1.f);
}

TEST_F(SoundsByBuildVersion, TwentyThreeStaysOnTheSimplePlayer) {
    setAnswer(kBuildVersion, "23");
    UserLocalStorage::getInstance()->setSound(false);
    SoundController::sharedController()->playSound("press.mp3");
    const auto plays = SimpleAudioEngine::getInstance()->getEffectPlays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "Sound/press.mp3");
    EXPECT_EQ(plays[0].volume, 0.f);
    EXPECT_TRUE(AudioEngine::getPlays().empty());
    SoundController::reset();
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getPlayingCount(), 0u);
}

// One queued notification as the host recorded it.
struct Queued {
    int id = 0;
    int type = 0;
    // Wider than the int id, so a delay that was not pinned to INT_MAX would still parse and fail
    // the comparison rather than throw.
    long long delay = 0;
    std::string title, message, index, last;
};

// Picks the queueLocalNotif calls out of the host's log, one call per line, and splits the
// arguments at the bars. For example "0|0|1799|T|M|1|" gives seven fields, the last one empty.
// Other calls are passed over.
std::vector<Queued> parse(const std::string& calls) {
    std::vector<Queued> out;
    std::istringstream lines(calls);
    std::string line;
    const std::string head = "org/hostshell/app/NotificationInterface.queueLocalNotif(";
    while (std::getline(lines, line)) {
        if (line.compare(0, head.size(), head) != 0) continue;
        std::vector<std::string> fields;
        // The extra 1 cuts off the closing parenthesis, which would otherwise end up in the last
        // field.
        std::string rest = line.substr(head.size(), line.size() - head.size() - 1);
        std::size_t start = 0;
        for (std::size_t bar; (bar = rest.find('|', start)) != std::string::npos; start = bar + 1) {
            fields.push_back(rest.substr(start, bar - start));
        }
        // The text after the final bar has no bar to end it, so the loop leaves it out; an empty
        // last argument is still counted here.
        fields.push_back(rest.substr(start));
        // A title or message containing a bar would give more than seven fields and drop the call,
        // so the configured texts must stay free of bars.
        if (fields.size() != 7) continue;
        out.push_back(Queued{std::stoi(fields[0]), std::stoi(fields[1]), std::stoll(fields[2]), fields[3],
                             fields[4], fields[5], fields[6]});
    }
    return out;
}

// Starts each test with a chest message list, two lapser intervals, a running chest countdown and
// a builder already listening for the queue event.
class Reminders : public test_support::HostJvmTest {
protected:
    void SetUp() override {
        HostJvmTest::SetUp();
        UserController::reset();
        config.write(ConfigNames::Constants, R"({"NOTIFS": {
            "0": {"messages": ["Your chest is ready", "Open your chest \ud83c\udfb2"]},
            "1": {"intervals": [3600, 86400], "messages": ["Come back", "We miss you", "Roll again"]}}})");
        setChestTime(1799.9f);
        // The builder subscribes when it is first asked for, so this has to come before any
        // publish.
        NotificationBuilder::getInstance();
    }
    void TearDown() override {
        UserController::reset();
        HostJvmTest::TearDown();
    }
    static void setChestTime(float seconds) {
        UserController::sharedController()->getCurrentUser()->setNextChestTime(seconds);
    }
    static void publish(const Value& value) {
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_QUEUE_NOTIF, value);
    }
    // Each message is the configured one at the index sent with it.
    static void expectMessagesMatchTheirIndex(const std::vector<Queued>& queued) {
        const std::vector<std::string> chest = {"Your chest is ready", "Open your chest \xF0\x9F\x8E\xB2"};
        const std::vector<std::string> lapser = {"Come back", "We miss you", "Roll again"};
        for (const Queued& q : queued) {
            const auto& texts = q.type == 0 ? chest : lapser;
            const std::size_t n = std::stoul(q.index);
            ASSERT_LT(n, texts.size());
            EXPECT_EQ(q.message, texts[n]);
            EXPECT_EQ(q.title, "Ludo Vandrel.");
            EXPECT_EQ(q.last, "");
        }
    }

    bridges_test::FreshStore store;
    test_support::ConfigFolder config;
};

TEST_F(Reminders, AllQueuesTheChestThenEachLapserInterval) {
    publish(Value("all"));
    const std::vector<Queued> queued = parse(hostCalls());
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].id, 0);
    EXPECT_EQ(queued[0].type, 0);
    EXPECT_EQ(queued[0].delay, 1799);  // the countdown cut toward zero
    // A lapser's id is its interval, which keeps the reminders of different intervals apart.
    EXPECT_EQ(queued[1].id, 3600);
    EXPECT_EQ(queued[1].type, 1);
    EXPECT_EQ(queued[1].delay, 3600);
    EXPECT_EQ(queued[2].id, 86400);
    EXPECT_EQ(queued[2].delay, 86400);
    expectMessagesMatchTheirIndex(queued);
}

TEST_F(Reminders, EachPayloadQueuesItsKindAndNothingElseQueuesAnything) {
    struct Case {
        const char* what;
        Value payload;
        std::vector<int> types;
    };
    const std::vector<Case> cases = {
        {"lapser", Value(engine::ValueMap{{"notification", Value("lapserLocal")}}), {1, 1}},
        {"chest", Value(engine::ValueMap{{"notification", Value("hourlyChest")}}), {0}},
        {"other kind", Value(engine::ValueMap{{"notification", Value("weekly")}}), {}},
        {"no kind", Value(engine::ValueMap{{"kind", Value("hourlyChest")}}), {}},
        {"capitals", Value("ALL"), {}},
        {"a number", Value(3), {}},
        {"null", Value::Null, {}},
    };
    for (const Case& c : cases) {
        publish(c.payload);
        std::vector<int> types;
        // Each read must return only the calls since the last one; otherwise the chest case would
        // see 1, 1, 0 instead of a single 0.
        const std::vector<Queued> queued = parse(hostCalls());
        for (const Queued& q : queued) types.push_back(q.type);
        EXPECT_EQ(types, c.types) << c.what;
        expectMessagesMatchTheirIndex(queued);
    }
}

TEST_F(Reminders, DelaysBelowOneAreSkippedAndOutOfRangeOnesPinned) {
    config.write(ConfigNames::Constants, R"({"NOTIFS": {"0": {"messages": []},
        "1": {"intervals": [0, 600, -30, 1e12, 5000000000], "messages": ["Come back"]}}})");
    // Drops the loaded configuration so that the next lookup reads the file just written.
    ConfigController::reset();
    publish(Value("all"));  // an empty chest list still lets the lapsers go
    std::vector<Queued> queued = parse(hostCalls());
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].id, 600);
    EXPECT_EQ(queued[0].delay, 600);
    EXPECT_EQ(queued[1].delay, INT_MAX);
    EXPECT_EQ(queued[1].id, INT_MAX);
    EXPECT_EQ(queued[2].delay, INT_MAX);

    // With no lapser group, whatever is queued below can only be the chest.
    config.write(ConfigNames::Constants, R"({"NOTIFS": {"0": {"messages": ["Ready"]}}})");
    ConfigController::reset();
    struct Case {
        float chest;
        long long delay;  // 0: none queued
    };
    // 0.9 is cut to 0 and so skipped, while 1 is the smallest delay that queues. NaN queues
    // nothing, and infinity is pinned like any other oversized value.
    for (const Case& c : {Case{0.f, 0}, Case{-5.f, 0}, Case{0.9f, 0}, Case{std::nanf(""), 0}, Case{1.f, 1},
                          Case{1e12f, INT_MAX}, Case{std::numeric_limits<float>::infinity(), INT_MAX}}) {
        setChestTime(c.chest);
        publish(Value("all"));
        queued = parse(hostCalls());
        if (c.delay == 0) {
            EXPECT_TRUE(queued.empty()) << c.chest;
        } else {
            ASSERT_EQ(queued.size(), 1u) << c.chest;
            EXPECT_EQ(queued[0].delay, c.delay);
        }
    }

    config.write(ConfigNames::Constants, R"({"NOTIFS": {"0": "not a list", "1": {"intervals": 5}}})");
    ConfigController::reset();
    // A valid countdown, so the silence must come from the malformed groups and not from the
    // delay.
    setChestTime(100.f);
    publish(Value("all"));
    EXPECT_EQ(hostCalls(), "");
}

TEST_F(Reminders, AfterASoftRestartTheNextAskSubscribesAgain) {
    StateMachineController* machine = StateMachineController::sharedController();
    machine->initializeStateMachines();
    // The restart removes the subscription; the start state it re-enters asks for the builder
    // again, which subscribes it once more.
    machine->reloadGame();
    EXPECT_EQ(machine->getCurrentState(), AppState::START);
    setChestTime(1799.9f);  // the restart made a new player
    NotificationBuilder::getInstance();  // as the start-up flow asks on every pass: still once only
    publish(Value("all"));
    // A lost subscription would give 0 here and a doubled one 6.
    EXPECT_EQ(parse(hostCalls()).size(), 3u);
    StateMachineController::reset();
}

TEST_F(Reminders, WithoutTheHostClassNothingIsQueuedAndTheGameGoesOn) {
    ASSERT_TRUE(test_support::setHostClassesPresent(false));
    publish(Value("all"));
    // The class is put back before the log is read, and so that later tests find it again.
    ASSERT_TRUE(test_support::setHostClassesPresent(true));
    EXPECT_EQ(hostCalls(), "");
}

}  // namespace
