/*
 * Checks that a soft restart takes down one run of the game and lets the next one reach the lobby
 * without leftovers. The fixture answers the host's connectivity question and points the network
 * settings at a local server; reachLobby then steps frames and acts as the player until the lobby
 * page is current. The test notes singleton pointers and the number of running actions at its
 * first lobby visit and compares later rounds with them, so that first visit has to succeed before
 * the loop means anything.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Core/Constants.h"
#include "Network/NetworkSettings.h"
#include "Profile/ConfigController.h"
#include "Shell/LoadingScene.h"
#include "Shell/MainScene.h"
#include "Shell/ShellFixture.h"
#include "Shell/SplashScene.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/Scene.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/InputInjector.h"
#include "support/GameTestServer.h"
#include "support/jvm/HostJvm.h"

namespace {

using test_support::GameTestServer;

// The game from its splash scene to the lobby against the scripted server, then soft restarts.
class SoftRestart : public shell_test::ShellFixtureOn<test_support::HostJvmTest> {
protected:
    void SetUp() override {
        ShellFixtureOn::SetUp();
        setAnswer("org/hostshell/app/DeviceInfoInterface.isConnected", "true");
        // The id in this reply is the pid the test later reads from UserLocalStorage. The handler
        // stays registered, so the login after a restart gets the same player again.
        server.on("us/ug", [](GameTestServer& s, const GameTestServer::Envelope& e) {
            s.reply(e, "us", "UR", R"({"id": "p-restart", "name": "Asha"})");
        });
        NetworkSettings::setGameServerUrl(server.url());
    }
    // The server is a member and is destroyed only after this method, so it still exists while
    // resetAll runs. The URL lives in static settings and would otherwise carry over into later
    // tests.
    void TearDown() override {
        resetAll();
        NetworkSettings::setGameServerUrl("");
        ShellFixtureOn::TearDown();
    }

    // Looks only at direct children of the running scene. Null means that no scene runs yet or
    // that another one is showing, which is normal for many frames of the wait.
    LoadingScene* runningLoading() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* loading = dynamic_cast<LoadingScene*>(child)) return loading;
        }
        return nullptr;
    }

    // Frames (on the virtual clock, with real time for the socket) until the lobby shows; the
    // player chooses guest play, and on later visits continues as a guest in the host's dialog.
    bool reachLobby() {
        // The limit is real time, not frame time, because the socket works in real time. A login
        // that never finishes returns false after 20 s instead of hanging the run.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Remembers which loading scene was tapped so that its guest button is pressed once, not
        // on every frame. The pointer is only compared, so it does not matter if that scene has
        // since gone.
        LoadingScene* tapped = nullptr;
        while (std::chrono::steady_clock::now() < limit) {
            runFrames(1);
            // exists() comes first because the scene controller is absent for a while after a
            // restart, as the test itself checks.
            if (Singleton<SceneController>::exists() &&
                SceneController::sharedController()->checkCurrentPage(PageNames::PAGE_LOBBY)) {
                return true;
            }
            StateMachineController* machine = StateMachineController::sharedController();
            LoadingScene* loading = runningLoading();
            if (loading && tapped != loading && machine->getCurrentState() == AppState::LOGIN &&
                loading->getLoginPanel()->isVisible()) {
                engine::InputInjector finger;
                finger.tapNode(loading->getLoginPanel()->getChildByName(LoadingScene::kGuestButton));
                tapped = loading;
                // A returning player gets the Facebook offer first: continue as a guest.
                if (machine->getCurrentState() == AppState::LOGIN) publish(Events::EVENT_FB_ALERT_RESPONSE, engine::Value(false));
            }
            // Frames on the virtual clock pass far faster than the server can answer; this pause
            // gives the socket some real time.
            if (machine->getCurrentState() == AppState::PLAYER_LOAD) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    GameTestServer server;
};

TEST_F(SoftRestart, FromTheLobbyAndFromABoardPageFiveTimesEach) {
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(SplashScene::createScene());
    ASSERT_TRUE(reachLobby());
    EXPECT_EQ(UserLocalStorage::getInstance()->getPid(), "p-restart");
    ConfigController* config = ConfigController::sharedController();
    StatsController* stats = StatsController::sharedController();
    StateMachineController* machine = StateMachineController::sharedController();
    // Every scene of a run goes with it: the actions running at the lobby stay as many.
    engine::ActionManager* actions = director->getActionManager();
    // The baseline for the leak check at the end of each round. It must be above zero, or the
    // later comparison would hold even with no actions running at all.
    const std::size_t actionsAtLobby = actions->getNumberOfRunningActions();
    ASSERT_GT(actionsAtLobby, 0u);

    for (int round = 0; round < 10; ++round) {
        // Rounds 0 to 4 restart from the lobby, rounds 5 to 9 from the board page.
        const bool fromBoard = round >= 5;
        SCOPED_TRACE(std::string(fromBoard ? "board page, round " : "lobby, round ") + std::to_string(round));
        if (fromBoard) {
            SceneController::sharedController()->moveToScene(PageNames::PAGE_BOARD, PageExtra(), false);
            ASSERT_TRUE(SceneController::sharedController()->checkCurrentPage(PageNames::PAGE_BOARD));
        }
        // Touched so that there is a sound controller to take down; otherwise the exists() check
        // after the restart could pass without proving anything.
        SoundController::sharedController();
        int oldListenerCalls = 0;
        // Stands for a listener of the old run. It captures a local of this round by reference, so
        // it must be gone before the round ends.
        auto* old = PWEventListener::create(
            Events::EVENT_VIDEO_WATCH_RESULT, [&oldListenerCalls](engine::Value) { ++oldListenerCalls; }, this, false);
        director->getEventDispatcher()->addEventListenerWithFixedPriority(old, 1);
        AnalyticsController::sharedController()->count("test", round, "before_restart", "", "", "", "");
        // The server counts joins over the whole test, so only a rise above this number proves a
        // new connection.
        const std::size_t joinsBefore = server.count("jo");

        machine->reloadGame();
        EXPECT_EQ(machine->getCurrentState(), AppState::START);
        EXPECT_FALSE(Singleton<SoundController>::exists());
        EXPECT_FALSE(Singleton<NetworkController>::exists());
        EXPECT_FALSE(Singleton<SceneController>::exists());
        runFrames(1);
        ASSERT_NE(director->getRunningScene(), nullptr);
        EXPECT_EQ(director->getRunningScene()->getName(), "SplashScene");
        EXPECT_EQ(director->getSceneCount(), 1u);  // the old main and loading scenes are gone

        // Same event the old listener waited for: a count still at 0 shows that the restart
        // dropped it.
        publish(Events::EVENT_VIDEO_WATCH_RESULT, engine::Value(true));
        EXPECT_EQ(oldListenerCalls, 0);
        PWEventListener::removeAllListenerForTarget(this);
        // Kept: the configuration, the stats queue with its upload check, the local store.
        EXPECT_EQ(ConfigController::sharedController(), config);
        EXPECT_EQ(StatsController::sharedController(), stats);
        EXPECT_TRUE(director->getScheduler()->isUpdateScheduled(stats));
        EXPECT_EQ(UserLocalStorage::getInstance()->getPid(), "p-restart");
        // Node actions still run: the splash title fades in.
        auto* splash = dynamic_cast<SplashScene*>(director->getRunningScene()->getChildren().front());
        ASSERT_NE(splash, nullptr);
        // Three frames of 0.1 s, 0.3 s in all, must be enough for the title to become fully opaque
        // (255).
        runFrames(3, 0.1f);
        EXPECT_EQ(splash->getChildByName(SplashScene::kTitleName)->getOpacity(), 255);

        ASSERT_TRUE(reachLobby());
        EXPECT_GT(server.count("jo"), joinsBefore);  // a new connection joined
        EXPECT_EQ(director->getSceneCount(), 2u);
        EXPECT_EQ(actions->getNumberOfRunningActions(), actionsAtLobby);
        EXPECT_NE(StatsController::sharedController()->serializeCounterQueue().find(
                      "test," + std::to_string(round) + ",before_restart"),
                  std::string::npos);
    }
}

}  // namespace
