// The host's callbacks arrive on threads of the host; their work must wait for the UI thread.
// Driven without a JVM (null environment, absent strings), so the thread sanitizer build runs
// them too.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "BridgeTestSupport.h"
#include "Bridges/AdsInterface.h"
#include "Bridges/AlertViewInterface.h"
#include "Bridges/FacebookInterface.h"
#include "Bridges/GameServiceInterface.h"
#include "Bridges/SoundController.h"
#include "Shell/StateMachineController.h"
#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "Profile/UserController.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UIThread.h"
#include "support/EngineFixture.h"

namespace {

using bridges_test::EventLog;

// Calls the native entry points directly, as the Java side would, and uses runFrames from the
// engine fixture to let the UI thread's queue run. The bridges are dropped beforehand so a test
// can tell from exists() whether a callback has already created one.
class HostCallbacks : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Singleton<FacebookInterface>::reset();
        Singleton<GameServiceInterface>::reset();
        UserController::reset();
    }
    void TearDown() override {
        // The flow started by the reload test goes first, then the user controller, and the engine
        // fixture last, so neither is dropped after the engine has been torn down.
        StateMachineController::reset();
        UserController::reset();
        EngineFixture::TearDown();
    }
    bridges_test::FreshStore store;
};

// Twelve callbacks come from one foreign thread. None may publish an event or create a bridge
// there, and a single frame must then carry out all of them in the order they were made.
TEST_F(HostCallbacks, WorkFromAHostThreadWaitsForTheUIThreadQueue) {
    // The alert response is listened for although none is expected: if a button press without a
    // tag were taken for the Facebook dialog, it would appear as a sixth event.
    EventLog events({Events::EVENT_VIDEO_WATCH_RESULT, Events::EVENT_FACEBOOK_LOGIN_FAILED,
                     Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, Events::EVENT_FB_ALERT_RESPONSE});
    std::thread host([] {
        Java_org_hostshell_app_AdsInterface_nativeOnWatchResult(nullptr, nullptr, JNI_FALSE);
        // jboolean is an unsigned byte, so Java's true need not arrive as 1. Comparing with
        // JNI_TRUE would turn 255 into false; the check on the second event expects true.
        Java_org_hostshell_app_AdsInterface_nativeOnWatchResult(nullptr, nullptr, 255);  // any non-zero
        // A successful login publishes no event by itself because the profile follows in a
        // callback of its own. Only the JNI_FALSE call after it gives an event.
        Java_org_hostshell_app_FacebookInterface_nativeOnSuccessfulLogin(nullptr, nullptr, JNI_TRUE);  // nothing
        Java_org_hostshell_app_FacebookInterface_nativeOnSuccessfulLogin(nullptr, nullptr, JNI_FALSE);
        Java_org_hostshell_app_FacebookInterface_nativeSetRequestInProgress(nullptr, nullptr, JNI_TRUE);
        // A failed profile, then one whose texts are all absent.
        Java_org_hostshell_app_FacebookInterface_nativeSetPersonalizedFBData(
            nullptr, nullptr, JNI_TRUE, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // The error flag is false here, so this one counts as a login although every text is null.
        // The id 7 differs from the 3 of the failed profile, which shows later whose data was
        // kept.
        Java_org_hostshell_app_FacebookInterface_nativeSetPersonalizedFBData(
            nullptr, nullptr, JNI_FALSE, 7, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        // An absent tag is not "fbAlert"; the neutral button and the games service change nothing.
        Java_org_hostshell_app_AlertViewInterface_nativeOnPositiveButtonPressed(nullptr, nullptr, nullptr);
        Java_org_hostshell_app_AlertViewInterface_nativeOnNeurtalButtonPressed(nullptr, nullptr, nullptr);
        Java_org_hostshell_app_GameServiceInterface_nativeGPlayLoginSuccess(nullptr, nullptr);
        Java_org_hostshell_app_GameServiceInterface_nativeGPlayLogoutSuccess(nullptr, nullptr);
        Java_org_hostshell_app_GameServiceInterface_nativeGPlayCallback(nullptr, nullptr, nullptr);
    });
    // Joining first means all twelve callbacks have returned before anything is checked, so the
    // checks neither race with the thread nor see half of the work.
    host.join();
    EXPECT_TRUE(events.seen().empty());
    // Even creating the singleton is part of the queued work. A bridge made on the host's thread
    // would exist at this point.
    EXPECT_FALSE(Singleton<FacebookInterface>::exists());
    EXPECT_FALSE(Singleton<GameServiceInterface>::exists());
    // An empty event log would also fit callbacks that threw their work away; a filled queue shows
    // that it is waiting.
    EXPECT_GT(engine::uiThreadQueue().pending(), 0u);

    runFrames(1);
    // Two watch results, the failed login, the failed profile and the accepted profile make five;
    // the other seven callbacks publish nothing. This has to be fatal because the lines below
    // index up to 4.
    ASSERT_EQ(events.seen().size(), 5u);
    EXPECT_EQ(events.seen()[0].name, Events::EVENT_VIDEO_WATCH_RESULT);
    EXPECT_EQ(events.seen()[0].value, engine::Value(false));
    EXPECT_EQ(events.seen()[1].value, engine::Value(true));
    EXPECT_EQ(events.seen()[2].name, Events::EVENT_FACEBOOK_LOGIN_FAILED);
    EXPECT_TRUE(events.seen()[2].value.isNull());
    EXPECT_EQ(events.seen()[3].name, Events::EVENT_FACEBOOK_LOGIN_FAILED);  // the failed profile
    EXPECT_TRUE(events.seen()[3].value.isNull());
    EXPECT_EQ(events.seen()[4].name, Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS);
    // Null texts become "" and their keys stay in the map, so listeners can look them up without
    // testing for presence. The map takes only six of the eight texts, plus the numeric id.
    const engine::ValueMap empty{{"snid", engine::Value(7)}, {"snuid", engine::Value("")},
                                 {"firstName", engine::Value("")}, {"lastName", engine::Value("")},
                                 {"email", engine::Value("")}, {"profilePic", engine::Value("")},
                                 {"accessToken", engine::Value("")}};
    EXPECT_EQ(events.seen()[4].value, engine::Value(empty));
    EXPECT_TRUE(FacebookInterface::getInstance()->isRequestInProgress());
    ASSERT_NE(FacebookInterface::getInstance()->getLoginInfo(), nullptr);
    EXPECT_EQ(FacebookInterface::getInstance()->getLoginInfo()->snid, 7);
    EXPECT_TRUE(Singleton<GameServiceInterface>::exists());
    // One frame empties the whole queue, not just one entry of it.
    EXPECT_EQ(engine::uiThreadQueue().pending(), 0u);
}

// Four threads queue work while this thread runs frames, so adding and draining overlap. Each
// watch result gives one event: 4 * 50 = 200 must arrive, however the threads interleave.
TEST_F(HostCallbacks, ManyHostThreadsWhileFramesRunLoseNothing) {
    EventLog events({Events::EVENT_VIDEO_WATCH_RESULT});
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    // Raised by the host threads and read by this one, so it must be atomic.
    std::atomic<int> done{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while earlier threads are still
        // running. Odd threads send true and even ones false, but only the number of events is
        // checked, as the order between threads is open.
        hosts.emplace_back([&done, t] {
            for (int i = 0; i < kEach; ++i) {
                Java_org_hostshell_app_AdsInterface_nativeOnWatchResult(nullptr, nullptr, t % 2 ? JNI_TRUE : JNI_FALSE);
                Java_org_hostshell_app_FacebookInterface_nativeSetRequestInProgress(nullptr, nullptr, JNI_TRUE);
            }
            // Raised only after the thread's last callback has returned, so once the count reaches
            // kThreads nothing more will be queued.
            done.fetch_add(1);
        });
    }
    while (done.load() < kThreads) runFrames(1);
    // The count can be full before the threads have actually ended, and destroying a std::thread
    // that was not joined terminates the program.
    for (std::thread& host : hosts) host.join();
    // The last callbacks may have been queued after the final frame of the loop had drained the
    // queue. No thread is left to add more, so one further frame picks up the rest.
    runFrames(1);
    EXPECT_EQ(events.seen().size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_TRUE(FacebookInterface::getInstance()->isRequestInProgress());
}

// The reload request is queued like any other callback. When it runs it drops the sound
// controller, clears the scheduler and removes the listeners, and each of these is given something
// to lose beforehand.
TEST_F(HostCallbacks, StateReloadRestartsOnTheUIThread) {
    StateMachineController::sharedController()->initializeStateMachines();  // a restart needs a running flow
    EventLog events({Events::EVENT_VIDEO_WATCH_RESULT});
    SoundController::sharedController();
    UserController::sharedController();
    int ticks = 0;
    // An interval of 0 asks for a tick on each frame. The callback runs inside runFrames on this
    // same thread, so a plain int will do for the counter.
    engine::Director::getInstance()->getScheduler()->schedule([&ticks](float) { ++ticks; }, this, 0.f, false,
                                                              "tick");

    std::thread host([] { Java_org_hostshell_app_AlertViewInterface_stateReload(nullptr, nullptr); });
    host.join();
    EXPECT_TRUE(Singleton<SoundController>::exists());  // nothing yet

    runFrames(1);
    EXPECT_FALSE(Singleton<SoundController>::exists());
    // Taken after the frame that restarts, because the tick may or may not have run in that frame
    // before the scheduler was cleared. Only growth during the next three frames would be wrong.
    const int ticksAtRestart = ticks;
    runFrames(3);
    EXPECT_EQ(ticks, ticksAtRestart);  // the scheduler was cleared
    // Published straight from this thread, past the queue, so silence can only mean that the
    // listener is gone. The EventLog object itself is still alive.
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_VIDEO_WATCH_RESULT, engine::Value(true));
    EXPECT_TRUE(events.seen().empty());  // and every listener removed
}

}  // namespace
