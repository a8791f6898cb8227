// The host's callbacks, called from Java on a thread of the host's own: their effect happens
// only once the UI thread runs its queue, with the values the host gave.
#include <gtest/gtest.h>

#include <string>

#include "../BridgeTestSupport.h"
#include "Bridges/AlertViewInterface.h"
#include "Bridges/FacebookInterface.h"
#include "Bridges/GameServiceInterface.h"
#include "Bridges/SoundController.h"
#include "Shell/StateMachineController.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Profile/AnalyticsController.h"
#include "Profile/StatsController.h"
#include "Profile/UserController.h"
#include "engine/base/UIThread.h"
#include "engine/jni/JniHelper.h"
#include "support/jvm/HostJvm.h"

namespace {

using bridges_test::EventLog;
using engine::JniHelper;
using engine::JniMethod;
using engine::Value;

// Class names in the slash form JNI uses for lookups. The fire... methods called on them are the
// Java side of these tests and call the native callbacks in turn.
const char* const kAds = "org/hostshell/app/AdsInterface";
const char* const kAlert = "org/hostshell/app/AlertViewInterface";
const char* const kFacebook = "org/hostshell/app/FacebookInterface";
const char* const kGames = "org/hostshell/app/GameServiceInterface";

// Adds to the JVM fixture a fresh set of the controllers that callbacks touch. A test fires a
// callback through Java, checks that nothing has happened yet, then runs a frame and looks at the
// events, the counters and the bridges.
class HostCallbacksFromJava : public test_support::HostJvmTest {
protected:
    void SetUp() override {
        // The JVM fixture is set up before anything else and, in TearDown, taken down after
        // everything else, so the controllers are dropped while it is still in place.
        HostJvmTest::SetUp();
        Singleton<FacebookInterface>::reset();
        Singleton<GameServiceInterface>::reset();
        UserController::reset();
        StatsController::reset();
        AnalyticsController::reset();
    }
    void TearDown() override {
        StateMachineController::reset();
        UserController::reset();
        StatsController::reset();
        AnalyticsController::reset();
        HostJvmTest::TearDown();
    }
    // Nothing of the callback has run until the UI thread's queue does.
    void expectQueuedOnly(const EventLog& events) {
        // The empty log shows that nothing ran early, and the filled queue shows that the work was
        // not lost. Either check alone would miss one of these mistakes.
        EXPECT_TRUE(events.seen().empty());
        EXPECT_GT(engine::uiThreadQueue().pending(), 0u);
    }
    // Reading the counters also empties them: a second call returns only what was counted since
    // the first. Call it once per expectation and compare the whole text.
    static std::string counted() { return StatsController::sharedController()->serializeCounterQueue(); }

    bridges_test::FreshStore store;
};

// "(Z)V" means one boolean and no result. Both values are sent, so a callback that publishes a
// constant fails one of the two rounds.
TEST_F(HostCallbacksFromJava, WatchResultIsPublishedAsABool) {
    EventLog events({Events::EVENT_VIDEO_WATCH_RESULT});
    for (bool watched : {false, true}) {
        // The log outlives the round, so it is emptied for seen()[0] to mean this round's event.
        events.clear();
        JniHelper::callStaticVoidMethod(JniMethod{kAds, "fireWatchResult", "(Z)V"}, watched);
        expectQueuedOnly(events);
        runFrames(1);
        ASSERT_EQ(events.seen().size(), 1u);
        EXPECT_EQ(events.seen()[0].value, Value(watched));
    }
}

// A press on the positive or negative button of the dialog tagged "fbAlert" is both counted and
// published, as true or false. Presses from other dialogs must leave no trace in either place.
TEST_F(HostCallbacksFromJava, OnlyTheFacebookDialogsButtonsAreCountedAndPublished) {
    EventLog events({Events::EVENT_FB_ALERT_RESPONSE});
    // The number picks the button: 1 is the positive one, -1 the negative one and 0 the neutral
    // one. The text is the dialog's tag.
    const JniMethod fire{kAlert, "fireButton", "(ILjava/lang/String;)V"};
    JniHelper::callStaticVoidMethod(fire, 1, "fbAlert");
    expectQueuedOnly(events);
    // Counting waits for the UI thread as well, not just the event.
    EXPECT_EQ(StatsController::sharedController()->getQueueSize(), 0u);
    runFrames(1);
    JniHelper::callStaticVoidMethod(fire, -1, "fbAlert");
    runFrames(1);
    ASSERT_EQ(events.seen().size(), 2u);
    EXPECT_EQ(events.seen()[0].value, Value(true));
    EXPECT_EQ(events.seen()[1].value, Value(false));
    const std::string at = std::to_string(Globals::secondNow());
    // One entry per press, in the order of the presses, each ending with the second in which it
    // was counted. The tag appears in lower case here although the dialog's own tag is "fbAlert".
    EXPECT_EQ(counted(), "|funnel,1,fbalert,yes,,,," + at + "|funnel,1,fbalert,no,,,," + at);

    // Other tags, an absent tag and the neutral button change nothing.
    JniHelper::callStaticVoidMethod(fire, 1, "FBALERT");
    JniHelper::callStaticVoidMethod(fire, -1, "otherAlert");
    JniHelper::callStaticVoidMethod(fire, 0, "fbAlert");
    JniHelper::callStaticVoidMethod(JniMethod{kAlert, "fireButtonWithoutTag", "(Z)V"}, true);
    runFrames(1);
    EXPECT_EQ(events.seen().size(), 2u);
    // The earlier read emptied the counters, so "" means that none of these four presses added an
    // entry.
    EXPECT_EQ(counted(), "");  // nothing more was counted
}

// A login that succeeds is silent until its profile arrives, while one that fails is published at
// once with no value. The request flag is carried by a callback of its own, in both directions.
TEST_F(HostCallbacksFromJava, LoginOutcomesAndTheRequestFlag) {
    EventLog events({Events::EVENT_FACEBOOK_LOGIN_FAILED, Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS});
    JniHelper::callStaticVoidMethod(JniMethod{kFacebook, "fireSuccessfulLogin", "(Z)V"}, true);
    runFrames(1);
    EXPECT_TRUE(events.seen().empty());  // the profile comes separately

    JniHelper::callStaticVoidMethod(JniMethod{kFacebook, "fireSuccessfulLogin", "(Z)V"}, false);
    JniHelper::callStaticVoidMethod(JniMethod{kFacebook, "fireRequestInProgress", "(Z)V"}, true);
    expectQueuedOnly(events);
    // The bridge may be created by this very line, on the UI thread. The queued callback then sets
    // the flag on the same instance when the frame runs.
    EXPECT_FALSE(FacebookInterface::getInstance()->isRequestInProgress());
    runFrames(1);
    ASSERT_EQ(events.seen().size(), 1u);
    EXPECT_EQ(events.seen()[0].name, Events::EVENT_FACEBOOK_LOGIN_FAILED);
    EXPECT_TRUE(events.seen()[0].value.isNull());
    EXPECT_TRUE(FacebookInterface::getInstance()->isRequestInProgress());
    JniHelper::callStaticVoidMethod(JniMethod{kFacebook, "fireRequestInProgress", "(Z)V"}, false);
    runFrames(1);
    EXPECT_FALSE(FacebookInterface::getInstance()->isRequestInProgress());
}

// Java passes eight texts by position: token, first name, last name, user id, extra, e-mail, a
// seventh and the picture. Each has a different value here, so swapping two of them anywhere along
// the way changes the result.
TEST_F(HostCallbacksFromJava, AProfileReachesTheProfileCodeInFieldOrder) {
    EventLog events({Events::EVENT_FACEBOOK_LOGIN_FAILED, Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS});
    // The signature reads as a boolean for failure, an int for the network id, then eight strings,
    // and returns nothing. It has to match the Java method exactly or the lookup fails.
    JniHelper::callStaticVoidMethod(
        JniMethod{kFacebook, "fireProfile",
                  "(ZILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                  "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        false, 3, "tok", "Asha", "Rao", "778899", "extra", "a@example.org", "seventh", "https://pics.example.org/1");
    expectQueuedOnly(events);
    runFrames(1);
    ASSERT_EQ(events.seen().size(), 1u);
    EXPECT_EQ(events.seen()[0].name, Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS);
    // Only part of the profile is published: "extra" stays in the bridge's login data, and
    // "seventh" does not appear in the event. The whole map is compared, so a key too many would
    // fail as well.
    const engine::ValueMap expected{{"snid", Value(3)},           {"snuid", Value("778899")},
                                    {"firstName", Value("Asha")}, {"lastName", Value("Rao")},
                                    {"email", Value("a@example.org")},
                                    {"profilePic", Value("https://pics.example.org/1")},  // the eighth text
                                    {"accessToken", Value("tok")}};
    EXPECT_EQ(events.seen()[0].value, Value(expected));
    // The bridge goes on holding the login data after the event has been published, so code
    // running later can still read it.
    LoginData* held = FacebookInterface::getInstance()->getLoginInfo();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->extra, "extra");
    EXPECT_FALSE(held->error);
    // Accepting the profile also counts one successful registration, and nothing else has been
    // counted in this test.
    EXPECT_EQ(StatsController::sharedController()->serializeCounterQueue(),
              "|register,1,facebook,success,,,," + std::to_string(Globals::secondNow()));
}

// JNI's modified UTF-8 writes a character above U+FFFF as two surrogates of three bytes each.
// Standard UTF-8 uses four bytes, so the names must be converted and not copied byte for byte.
TEST_F(HostCallbacksFromJava, WideCharactersInNamesComeBackAsValidUtf8) {
    EventLog events({Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS});
    JniHelper::callStaticVoidMethod(JniMethod{kFacebook, "fireProfileWithWideNames", "()V"});
    runFrames(1);
    ASSERT_EQ(events.seen().size(), 1u);
    const engine::ValueMap& profile = events.seen()[0].value.asValueMap();
    // U+1F3B2 is the surrogate pair D83C DFB2 in Java. Copied unconverted it would be ED A0 BC ED
    // BE B2, six bytes, instead of the four expected here.
    EXPECT_EQ(profile.at("firstName").asString(), "Asha \xF0\x9F\x8E\xB2");
    EXPECT_EQ(profile.at("lastName").asString(), "\xF0\xA0\xAE\xB7");
}

// The error flag alone decides the outcome. Both calls come without texts, yet the first is a
// failure and the second is an accepted profile.
TEST_F(HostCallbacksFromJava, AFailedOrEmptyProfile) {
    EventLog events({Events::EVENT_FACEBOOK_LOGIN_FAILED, Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS});
    // An identity is stored beforehand so that a failure which wiped or overwrote it would be
    // noticed.
    UserLocalStorage::getInstance()->setSnuid("kept");
    UserLocalStorage::getInstance()->markConnected(true);
    JniHelper::callStaticVoidMethod(JniMethod{kFacebook, "fireProfileWithoutTexts", "(Z)V"}, true);
    runFrames(1);
    ASSERT_EQ(events.seen().size(), 1u);
    EXPECT_EQ(events.seen()[0].name, Events::EVENT_FACEBOOK_LOGIN_FAILED);
    EXPECT_EQ(UserLocalStorage::getInstance()->getSnuid(), "kept");  // the identity is left alone
    EXPECT_TRUE(UserLocalStorage::getInstance()->isGameCentreEnabled());

    // Absent texts read as "" and still reach the profile code.
    JniHelper::callStaticVoidMethod(JniMethod{kFacebook, "fireProfileWithoutTexts", "(Z)V"}, false);
    runFrames(1);
    // The log is not emptied in between, so the second event is at index 1.
    ASSERT_EQ(events.seen().size(), 2u);
    EXPECT_EQ(events.seen()[1].name, Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS);
    EXPECT_EQ(events.seen()[1].value.asValueMap().at("firstName"), Value(""));
}

// Goes through Java for both the reload and the later watch result, so it also shows that
// callbacks still arrive after a restart and merely find nobody listening.
TEST_F(HostCallbacksFromJava, StateReloadRestartsOnlyOnTheUIThread) {
    StateMachineController::sharedController()->initializeStateMachines();  // a restart needs a running flow
    EventLog events({Events::EVENT_VIDEO_WATCH_RESULT});
    // Created only so that its disappearance can mark the moment the restart runs.
    SoundController::sharedController();
    JniHelper::callStaticVoidMethod(JniMethod{kAlert, "fireStateReload", "()V"});
    EXPECT_TRUE(Singleton<SoundController>::exists());
    runFrames(1);
    EXPECT_FALSE(Singleton<SoundController>::exists());
    JniHelper::callStaticVoidMethod(JniMethod{kAds, "fireWatchResult", "(Z)V"}, true);
    runFrames(1);
    EXPECT_TRUE(events.seen().empty());  // the restart removed every listener
}

// A sign-in reported by the host needs no answer from the game. The queued work just creates the
// bridge, and the empty host record shows that this does not call back into Java.
TEST_F(HostCallbacksFromJava, GamesServiceCallbacksOnlyMakeSureTheBridgeExists) {
    EXPECT_FALSE(Singleton<GameServiceInterface>::exists());
    JniHelper::callStaticVoidMethod(JniMethod{kGames, "fireAll", "(Ljava/lang/String;)V"}, "signed in");
    EXPECT_FALSE(Singleton<GameServiceInterface>::exists());
    runFrames(1);
    EXPECT_TRUE(Singleton<GameServiceInterface>::exists());
    EXPECT_EQ(hostCalls(), "");
}

}  // namespace
