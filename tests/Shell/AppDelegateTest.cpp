/*
 * Exercises the application's start and its return from the background. The first test checks the
 * pure choice of resource folders and scale from platform and frame height. The others drive a
 * whole AppDelegate: one launches it and inspects the window, scale and first scene, the other
 * sends it to the background, moves the clock on and brings it back. What the return does depends
 * on the time stamp left on leaving and on the page being shown. Because the engine's director,
 * file utilities and scene loader are shared by the process, the fixture saves and restores what a
 * launch changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Dormant/BattleWidget.h"
#include "Shell/AppDelegate.h"
#include "Shell/MainScene.h"
#include "ShellFixture.h"
#include "engine/2d/Scene.h"
#include "engine/base/Clock.h"
#include "engine/base/Window.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneLoader.h"
#include "support/ClockGuard.h"

namespace {

using shell_test::ShellFixture;
using engine::TargetPlatform;

TEST(AppLaunch, SearchPathsAndScaleByPlatformAndFrameHeight) {
    // Heights come in pairs around each limit. Android moves up only above 640 and above 1024 and
    // lists the smaller folders as fallbacks. The phone already moves up at exactly 640, the
    // tablet only above 768, and both name a single resource folder. Desktop platforms leave the
    // scale alone whatever the height.
    const struct {
        TargetPlatform platform;
        float height;
        bool setsScale;
        float scale;
        std::vector<std::string> paths;
    } table[] = {
        {TargetPlatform::OS_ANDROID, 640, true, 1.f, {"config", "resources-ld"}},
        {TargetPlatform::OS_ANDROID, 641, true, 2.f, {"config", "resources-sd", "resources-ld"}},
        {TargetPlatform::OS_ANDROID, 1024, true, 2.f, {"config", "resources-sd", "resources-ld"}},
        {TargetPlatform::OS_ANDROID, 1025, true, 4.f, {"config", "resources-hd", "resources-sd", "resources-ld"}},
        {TargetPlatform::OS_IPHONE, 639, true, 1.f, {"config", "resources-ld"}},
        {TargetPlatform::OS_IPHONE, 640, true, 2.f, {"config", "resources-sd"}},
        {TargetPlatform::OS_IPAD, 768, true, 2.f, {"config", "resources-sd"}},
        {TargetPlatform::OS_IPAD, 769, true, 4.f, {"config", "resources-hd"}},
        {TargetPlatform::OS_MAC, 2000, false, 1.f, {"config", "resources-ld"}},
        {TargetPlatform::OS_LINUX, 2000, false, 1.f, {"config"}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(std::string(engine::targetPlatformName(row.platform)) + " " + std::to_string(row.height));
        const AppDelegate::SearchPaths got = AppDelegate::searchPathsFor(row.platform, row.height);
        EXPECT_EQ(got.paths, row.paths);
        EXPECT_EQ(got.setsScale, row.setsScale);
        // Where no scale is to be set, the value in the result carries no meaning, so it is not
        // compared.
        if (row.setsScale) {
            EXPECT_EQ(got.scale, row.scale);
        }
    }
}

class AppLife : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Taken after the base setup, so that TearDown puts back the state this fixture began
        // with, not one left by a launch.
        _savedSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        _savedScale = engine::Director::getInstance()->getContentScaleFactor();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
        engine::Director::getInstance()->setContentScaleFactor(_savedScale);
        engine::setTargetPlatform(TargetPlatform::OS_ANDROID);
        // The launch test loads BattleWidget by its class name; removing the name keeps it out of
        // the loader for tests that follow.
        engine::SceneLoader::unregisterNodeClass(BattleWidget::kClassName);
        ShellFixture::TearDown();
    }

    std::vector<std::string> _savedSearchPaths;
    float _savedScale = 1.f;
};

TEST_F(AppLife, LaunchSetsTheWindowUpAndRunsTheSplashScene) {
    engine::Director* director = engine::Director::getInstance();
    // Without a window beforehand, the one found after run must have been made by the launch.
    director->setWindow(nullptr);
    // 1025 is the first height above Android's upper limit of 1024, so the launch must pick scale
    // 4 and four search paths.
    engine::Window::setDeviceFrameSize(engine::Size(720.f, 1025.f));
    AppDelegate app;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(engine::Window::getGLContextAttrs().alphaBits, 8);
    EXPECT_EQ(engine::Window::getGLContextAttrs().depthBits, 24);
    EXPECT_EQ(engine::Window::getGLContextAttrs().stencilBits, 8);
    ASSERT_NE(director->getWindow(), nullptr);
    EXPECT_FALSE(director->isDisplayStats());
    // One thirtieth of a second, that is 30 frames per second.
    EXPECT_EQ(director->getAnimationInterval(), 0.033333335f);
    EXPECT_EQ(director->getWinSize().width, 300.f);
    EXPECT_EQ(director->getContentScaleFactor(), 4.f);
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_EQ(paths.size(), 4u);
    // Searches for a part of the path because the file utilities may hold it in a longer, resolved
    // form.
    EXPECT_NE(paths[0].find("config/"), std::string::npos);
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getName(), "SplashScene");
    EXPECT_EQ(StateMachineController::sharedController()->getCurrentState(), AppState::START);
    // A scene file may name the game's own root class.
    engine::RefPtr<engine::Node> root(engine::SceneLoader::createNodeFromData(
        R"({"format": "ludo-scene", "version": 1, "root": {"class": "BattleWidget", "name": "battle"}})"));
    EXPECT_NE(dynamic_cast<BattleWidget*>(root.get()), nullptr);
    director->reset();
}

TEST_F(AppLife, TheReturnFromTheBackgroundByTimeAwayAndPage) {
    test_support::ClockGuard clock;
    // Being away for more than 90000 ms restarts the game whatever the page. A shorter absence
    // resynchronises on the board page and otherwise announces the invite event. Exactly 90000 ms
    // still counts as short, and without a stamp nothing happens at all.
    const struct {
        const char* name;
        const char* page;  // "" before the main scene exists
        long long awayMs;  // -1: no trip to the background
        bool restart, resync, invite;  // resync: neither of the others, on the board page
    } table[] = {
        {"90 s exactly, lobby", PageNames::PAGE_LOBBY, 90000, false, false, true},
        {"90.001 s, lobby", PageNames::PAGE_LOBBY, 90001, true, false, false},
        {"90.001 s, board", PageNames::PAGE_BOARD, 90001, true, false, false},
        {"a while, board page", PageNames::PAGE_BOARD, 5000, false, true, false},
        {"a while, Snakes and Ladders", PageNames::PAGE_SAANP_SEEDHI, 5000, false, false, true},
        {"a while, no main scene", "", 5000, false, false, true},
        {"no stamp", PageNames::PAGE_BOARD, -1, false, false, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // Each row needs fresh controllers, as a match or scene left from the row before would
        // change which branch the return takes.
        resetAll();
        StateMachineController::sharedController()->initializeStateMachines();
        // On the board page a live (online) match, which the return resynchronises.
        PageExtra extra;
        if (std::string(row.page) == PageNames::PAGE_BOARD) {
            extra.battleMode = Mode::ONLINE;
            extra.players = 2;
        }
        // An empty page name skips the move, which leaves the row without a main scene.
        if (*row.page) SceneController::sharedController()->moveToScene(row.page, extra, false);
        // The server's join answer would start it; here the match starts at once.
        if (extra.battleMode == Mode::ONLINE) BoardController::sharedController()->initNewGame(extra, false);
        int invites = 0;
        // The event must carry a null value: a correct one adds 1 and any other adds 100, so a
        // wrong payload shows up in the count too.
        auto* listener = PWEventListener::create(
            Events::EVENT_INVITE_ROOM_ID, [&invites](engine::Value v) { invites += v.isNull() ? 1 : 100; }, this,
            false);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        SoundController::sharedController();  // the restart resets it

        AppDelegate app;
        // A negative time skips the trip, so the return below finds the stamp still at 0.
        if (row.awayMs >= 0) {
            app.applicationDidEnterBackground();
            EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
            EXPECT_EQ(app.getBackgroundStamp(), engine::Clock::nowMilliseconds());
            engine::Clock::advance(row.awayMs);
        }
        app.applicationWillEnterForeground();
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
        EXPECT_EQ(app.getBackgroundStamp(), 0);
        // The sound controller was created just before; its absence now is the trace a restart
        // leaves.
        EXPECT_EQ(!Singleton<SoundController>::exists(), row.restart);
        EXPECT_EQ(invites, row.invite ? 1 : 0);
        const auto resynchronising = [] {
            // Existence is asked first, so that the check does not itself bring a board controller
            // into being after a restart.
            return Singleton<BoardController>::exists() && BoardController::sharedController()->isReconnecting();
        };
        EXPECT_EQ(resynchronising(), row.resync);

        // A second return without a trip away finds the stamp cleared: nothing more happens.
        SoundController::sharedController();
        app.applicationWillEnterForeground();
        EXPECT_TRUE(Singleton<SoundController>::exists());
        EXPECT_EQ(invites, row.invite ? 1 : 0);
        // The listener refers to the local invites counter, so it must be gone before this pass of
        // the loop ends.
        PWEventListener::removeAllListenerForTarget(this);
        engine::Director::getInstance()->reset();
        // gtest runs SetUp once per test, not per row, so the engine is prepared again by hand
        // after the director's reset.
        ludo_test::EngineFixture::SetUp();
    }
}

}  // namespace
