/*
 * Drives the user controller through its requests, the packets it receives, login results,
 * switches and the queue of pending top-bar rewards. Outgoing messages are read from a recording
 * transport that the fixture plugs into the network controller, and incoming ones are built as
 * packets and handed straight to the controller. Other effects are observed through bus events,
 * the local store and the statistics queue. These controllers are shared instances, so the fixture
 * resets them after each test and clears the global pointers and factories that refer to a test's
 * own objects.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Bridges/LoginData.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Network/GameController.h"
#include "Network/NetworkController.h"
#include "Network/Packet.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/Reward.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "ProfileTestSupport.h"
#include "Shell/CrashlyticsContext.h"
#include "support/EngineFixture.h"
#include "support/RecordingProtocol.h"

using namespace engine;

using profile_test::EventRecorder;
using profile_test::FreshLocalStore;
using test_support::RecordingProtocol;

namespace {

// The crash context takes a plain function pointer, which can't capture anything, so the
// identifiers are collected in a variable outside the test. It outlives a test and must be cleared
// before use.
std::vector<std::string> identifiersSeen;
void recordIdentifier(CrashlyticsContext*, const char* identifier) {
    identifiersSeen.emplace_back(identifier);
}

class UserControllerTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UserController::reset();
        StatsController::reset();
        AnalyticsController::reset();
        // The factory stores each transport it makes in the fixture, so tests can read what was
        // sent. It captures this fixture, which is why TearDown() must remove it again.
        NetworkController::setProtocolFactory([this](ProtocolType) -> NetworkProtocol* {
            RecordingProtocol* made = RecordingProtocol::create();
            transport = made;
            return made;
        });
        ASSERT_TRUE(NetworkController::sharedController()->connect(ProtocolType::WEB_SOCKET, "ws://127.0.0.1:9/ws"));
    }
    void TearDown() override {
        UserController::reset();
        StatsController::reset();
        AnalyticsController::reset();
        GameController::reset();
        NetworkController::reset();
        // Left in place, the factory would write into a destroyed fixture on the next connect.
        NetworkController::setProtocolFactory(nullptr);
        transport.reset();
        PWEventPublisher::reset();
        // A test may have pointed this at a context on its own stack, which is gone by now.
        Globals::crashlytics_global_context = nullptr;
        EngineFixture::TearDown();
    }

    static UserController* users() { return UserController::sharedController(); }

    // The payloads sent on the user route under the payload type.
    std::vector<ValueMap> sent(const std::string& payloadType) const {
        std::vector<ValueMap> out;
        for (const auto& message : profile_test::userRouteMessages(*transport)) {
            if (message.first == payloadType) out.push_back(message.second);
        }
        return out;
    }

    // Takes the payload by value because the packet type is added to it. The handler gets whatever
    // getPacket() returns, even null, and the packet is released here only if there is one.
    static void receive(ValueMap payload, const std::string& type) {
        payload[PKT_FD::PACKET_TYPE] = type;
        Packet* packet = Packet::getPacket(payload);
        users()->onPacketReceive(packet);
        if (packet) packet->release();
    }

    static std::set<std::string> keysOf(const ValueMap& map) {
        std::set<std::string> keys;
        for (const auto& entry : map) keys.insert(entry.first);
        return keys;
    }

    // As a member it exists before SetUp() and lasts until after TearDown(), so the controllers
    // are created and reset while the test's own store is in place.
    FreshLocalStore localStore;
    RefPtr<RecordingProtocol> transport;
};

TEST_F(UserControllerTest, UserRecordRequestCarriesTheStoredIdentity) {
    UserLocalStorage* local = UserLocalStorage::getInstance();
    local->setEmail("a@example.org");
    local->setBranchReferralCode("REF9");
    // No player id is stored yet, so this first request goes out as a guest's.
    users()->sendUserGet();
    local->setPid("P42");
    local->setSnid(3);
    local->setSnuid("778899");
    local->setName("Asha Rao");
    users()->sendUserGet();

    const std::vector<ValueMap> requests = sent("ug");
    ASSERT_EQ(requests.size(), 2u);
    const ValueMap& guest = requests[0];
    // The e-mail and the referral code are sent only while no player id is stored. The second
    // request lacks both keys, although the two values are still in the store.
    EXPECT_EQ(keysOf(guest), (std::set<std::string>{"snid", "snuid", "name", "displayName", "profilePic", "os", "cv",
                                                     "email", "branchRefCode"}));
    EXPECT_EQ(guest.at("snid").asInt(), 0);
    for (const char* key : {"snuid", "name", "displayName", "profilePic"}) EXPECT_EQ(guest.at(key).asString(), "") << key;
    EXPECT_EQ(guest.at("os").asString(), Globals::getInstallOS());
    EXPECT_EQ(guest.at("cv").asInt(), 43);
    EXPECT_EQ(guest.at("email").asString(), "a@example.org");
    EXPECT_EQ(guest.at("branchRefCode").asString(), "REF9");

    const ValueMap& known = requests[1];
    EXPECT_EQ(keysOf(known),
              (std::set<std::string>{"snid", "snuid", "name", "displayName", "profilePic", "os", "cv"}));
    EXPECT_EQ(known.at("snid").asInt(), 3);
    EXPECT_EQ(known.at("snuid").asString(), "778899");
    EXPECT_EQ(known.at("name").asString(), "Asha Rao");
    EXPECT_EQ(known.at("profilePic").asString(), local->getProfilePic());
    // The picture address is made from the stored snuid, since no picture was ever set here.
    EXPECT_NE(known.at("profilePic").asString().find("778899"), std::string::npos);
}

TEST_F(UserControllerTest, EveryUserRecordLoadsThePlayerAndArmsOneUnlockTimer) {
    CrashlyticsContext crash{};
    crash.set_user_identifier = recordIdentifier;
    Globals::crashlytics_global_context = &crash;
    identifiersSeen.clear();
    EventRecorder events({Events::EVENT_PLAYER_LOADED});

    receive(ValueMap{{"id", Value("P42")}, {"name", Value("Asha")}, {"coins", Value(5000000000LL)}}, "UR");
    User* user = users()->getCurrentUser();
    EXPECT_EQ(user->getPid(), "P42");
    // Five billion doesn't fit in 32 bits, so this also shows that the coins keep their full width
    // from the packet to the user.
    EXPECT_EQ(user->getCoins(), 5000000000LL);
    EXPECT_EQ(UserLocalStorage::getInstance()->getPid(), "P42");
    EXPECT_EQ(identifiersSeen, std::vector<std::string>{"P42"});
    ASSERT_EQ(events.seen().size(), 1u);
    // The event carries no value: listeners have to fetch the player from the controller.
    EXPECT_TRUE(events.seen()[0].value.isNull());
    EXPECT_TRUE(users()->isScheduled(UserController::kUnlockInitialKey));

    runFrames(6, 1.f);
    // Comes six seconds into the first timer and has only an id, to show both what a later record
    // replaces and what it does to the timer.
    receive(ValueMap{{"id", Value("P43")}}, "UR");
    // The second record is loaded into the same object, so pointers to the current user stay
    // valid, and the name it doesn't mention is kept.
    EXPECT_EQ(user, users()->getCurrentUser());
    EXPECT_EQ(user->getAlias(), "Asha");
    EXPECT_EQ(events.seen().size(), 2u);
    // Fifteen seconds after the first record the timer is still there, so the second record
    // started it anew. One more second makes ten since the second record, and the timer is gone.
    runFrames(9, 1.f);
    EXPECT_TRUE(users()->isScheduled(UserController::kUnlockInitialKey));
    runFrames(1, 1.f);
    EXPECT_FALSE(users()->isScheduled(UserController::kUnlockInitialKey));
    EXPECT_EQ(identifiersSeen, (std::vector<std::string>{"P42", "P43"}));
}

TEST_F(UserControllerTest, OtherAnswersChangeNothing) {
    EventRecorder events({Events::EVENT_PLAYER_LOADED});
    // Both entry points must accept null, because a packet may fail to be built.
    users()->onPacketReceive(nullptr);
    users()->onUserGet(nullptr);
    receive(ValueMap{{"CO", Value(50)}, {"PO", Value(2)}}, "MR");
    receive(ValueMap{{"ER", Value("bad code")}}, "RCS");
    // Carries an id just like a user record, but under another type, so the current player must
    // keep the empty id.
    receive(ValueMap{{"id", Value("P9")}}, "EU");
    receive(ValueMap{{"id", Value("P9")}}, "??");
    EXPECT_TRUE(events.seen().empty());
    EXPECT_EQ(users()->getCurrentUser()->getPid(), "");
    EXPECT_FALSE(users()->isScheduled(UserController::kUnlockInitialKey));
}

TEST_F(UserControllerTest, FacebookLoginResults) {
    EventRecorder events({Events::EVENT_FACEBOOK_LOGIN_FAILED, Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS});
    // Set beforehand so that the failed login has something to clear.
    UserLocalStorage::getInstance()->markConnected(true);
    RefPtr<LoginData> failed(LoginData::create());
    failed->error = true;
    users()->onFacebookConnect(failed.get());
    EXPECT_FALSE(UserLocalStorage::getInstance()->isGameCentreEnabled());
    ASSERT_EQ(events.seen().size(), 1u);
    EXPECT_EQ(events.seen()[0].name, Events::EVENT_FACEBOOK_LOGIN_FAILED);
    EXPECT_EQ(events.seen()[0].value, Value("fail"));

    RefPtr<LoginData> ok(LoginData::create());
    ok->snid = 3;
    ok->accessToken = "tok";
    ok->firstName = "Asha";
    ok->lastName = "Rao";
    ok->snuid = "778899";
    // Filled in to show that it is left out: the expected event value below has no such key.
    ok->extra = "unused";
    ok->profilePic = "https://pics.example.org/1";
    ok->email = "a@example.org";
    users()->onFacebookConnect(ok.get());
    // A null result is ignored, so the event count stays at two.
    users()->onFacebookConnect(nullptr);
    ASSERT_EQ(events.seen().size(), 2u);
    EXPECT_EQ(events.seen()[1].name, Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS);
    const ValueMap expected{{"snid", Value(3)},           {"snuid", Value("778899")},
                            {"firstName", Value("Asha")}, {"lastName", Value("Rao")},
                            {"email", Value("a@example.org")}, {"profilePic", Value("https://pics.example.org/1")},
                            {"accessToken", Value("tok")}};
    EXPECT_EQ(events.seen()[1].value, Value(expected));
    // The registration is counted once.
    EXPECT_EQ(StatsController::sharedController()->getQueueSize(), 1u);
    // Of the three calls only the successful login leaves a record; the failed and the null one
    // count nothing.
    EXPECT_EQ(StatsController::sharedController()->serializeCounterQueue(),
              "|register,1,facebook,success,,,," + std::to_string(Globals::secondNow()));
}

TEST_F(UserControllerTest, SwitchesFrontTheStoreAndChatAnnouncesItself) {
    EventRecorder events({Events::EVENT_CHAT_TOGGLED});
    EXPECT_TRUE(users()->isSoundOn());
    EXPECT_TRUE(users()->isVibrationOn());
    EXPECT_TRUE(users()->isChatOn());
    users()->toggleSound(false);
    users()->toggleVibration(false);
    users()->toggleChat(false);
    EXPECT_FALSE(UserLocalStorage::getInstance()->getSound());
    // The vibration switch is stored as the SFX setting, and chat is stored the other way round,
    // as a disabled flag.
    EXPECT_FALSE(UserLocalStorage::getInstance()->getSFX());
    EXPECT_TRUE(UserLocalStorage::getInstance()->getChatDisabled());
    EXPECT_FALSE(users()->isSoundOn());
    EXPECT_FALSE(users()->isVibrationOn());
    EXPECT_FALSE(users()->isChatOn());
    // Three switches were changed but only chat sends an event, and without a value: a listener
    // has to ask for the new state.
    ASSERT_EQ(events.seen().size(), 1u);
    EXPECT_TRUE(events.seen()[0].value.isNull());
    users()->toggleChat(true);
    EXPECT_TRUE(users()->isChatOn());
    EXPECT_EQ(events.seen().size(), 2u);
}

TEST_F(UserControllerTest, TopBarQueueIsFirstInFirstOut) {
    auto reward = [](int potions) {
        // A new reward starts with one reference, which goes to the queue when it is added.
        auto* r = new Reward();
        r->initialize(potions, 0, 0);
        return r;
    };
    Reward* first = reward(1);
    Reward* second = reward(2);
    users()->addToPendingHudChange(first);
    // Null isn't queued. Otherwise the second pop would return it, and a caller would take that
    // for the end of the queue.
    users()->addToPendingHudChange(nullptr);
    users()->addToPendingHudChange(second);
    EXPECT_TRUE(users()->isPendingHudChange());
    EXPECT_EQ(users()->popPendingHudChange(), first);
    EXPECT_EQ(users()->popPendingHudChange(), second);
    EXPECT_EQ(users()->popPendingHudChange(), nullptr);
    EXPECT_FALSE(users()->isPendingHudChange());
    // Popping hands the queue's reference to the caller, so the test has to release both rewards
    // itself.
    first->release();
    second->release();
    // Still queued at the reset: released with the controller, never leaked.
    users()->addToPendingHudChange(reward(3));
    UserController::reset();
    EXPECT_FALSE(users()->isPendingHudChange());
}

TEST_F(UserControllerTest, ResetGivesAFreshEmptyProfile) {
    User* before = users()->getCurrentUser();
    before->setPid("P1");
    // The old user goes with its controller, so "before" must not be used from here on.
    UserController::reset();
    User* after = users()->getCurrentUser();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getPid(), "");
    EXPECT_EQ(after->getLevel(), 1);
}

TEST_F(UserControllerTest, AnalyticsCountsReachTheSameQueueAcrossItsReset) {
    const std::string t = std::to_string(Globals::secondNow());
    AnalyticsController::sharedController()->count("funnel", 1, "splash_open", "", "", "", "");
    // Only the analytics controller is replaced. The records live in the stats controller, so the
    // one counted before the reset is still there.
    AnalyticsController::reset();
    AnalyticsController::sharedController()->count("funnel", 1, "lo|ading", "", "", "", "");
    AnalyticsController::sharedController()->count("game", 7, "a", "b", "c", "d", "e");
    // Every argument arrives unchanged, in its place; the record with a bar is dropped.
    EXPECT_EQ(StatsController::sharedController()->getQueueSize(), 2u);
    // Serialising also empties the queue, which is why the size checked after the event-log calls
    // is 0 and not 2.
    EXPECT_EQ(StatsController::sharedController()->serializeCounterQueue(),
              "|funnel,1,splash_open,,,,," + t + "|game,7,a,b,c,d,e," + t);

    // The event-log hooks work on their own copy and report nothing anywhere.
    User* user = users()->getCurrentUser();
    user->setPid("P42");
    user->setXP(12);
    user->setCoins(300);
    // Later checks compare with this figure, because connecting may already have put messages on
    // the transport.
    const std::size_t wireBefore = transport->sent().size();
    const ValueMap params{{"cost", Value(100)}};
    ValueMap mine = params;
    AnalyticsController::sharedController()->flurryLogEvent("game-load-2", mine);
    AnalyticsController::sharedController()->flurryLogEventWithData("x", mine);
    EXPECT_EQ(mine, params);
    EXPECT_EQ(StatsController::sharedController()->getQueueSize(), 0u);
    EXPECT_EQ(transport->sent().size(), wireBefore);
    EXPECT_EQ(user->getXP(), 12);
    EXPECT_EQ(user->getCoins(), 300);
}

TEST_F(UserControllerTest, UnusedRequestsOfTheUserRoute) {
    EventRecorder events({Events::EVENT_GAME_CENTRE_LOGIN_FAIL});
    users()->setFTUEStage(2);
    ASSERT_EQ(sent("fu").size(), 1u);
    EXPECT_EQ(sent("fu")[0].at("ftue").asInt(), 2);
    // No login takes place: the failure event arrives during the call itself, with no frame
    // driven.
    users()->startLogin();
    EXPECT_EQ(events.count(Events::EVENT_GAME_CENTRE_LOGIN_FAIL), 1u);
    EXPECT_FALSE(users()->isFBConnected());
    EXPECT_FALSE(users()->canPlayIsland(1));
}

}  // namespace
