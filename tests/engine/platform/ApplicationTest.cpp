/*
 * Checks the application object that starts the engine: the order of its launch callbacks, the
 * single-instance rule, the platform setting, URL requests, the frame size and the Android start
 * hook. RecordingApp appends a word to a shared list in each callback, so a test can compare the
 * whole order at once. The Director, the factory, the URL observer and the target platform are
 * global state that outlives a test, so the fixture puts them back after each one. Log output is
 * checked through a LogCapture, which has to exist before the call that logs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Window.h"
#include "engine/platform/Application.h"
#include "engine/platform/TargetPlatform.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Records what the engine calls, and asks for the surface the game asks for.
class RecordingApp : public Application {
public:
    // The list is borrowed and must outlive the application. Passing false for launches makes
    // applicationDidFinishLaunching report failure.
    explicit RecordingApp(Calls* calls, bool launches = true) : calls(calls), launches(launches) {}

    // The attributes are stored on the Window class, not on a window, so they must be set before
    // one is created; run() calls this ahead of the launch for that reason.
    void initGLContextAttrs() override {
        calls->push_back("attrs");
        GLContextAttrs attrs;
        attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
        attrs.depthBits = 24;
        attrs.stencilBits = 8;
        Window::setGLContextAttrs(attrs);
    }
    bool applicationDidFinishLaunching() override {
        calls->push_back("launch");
        Director* director = Director::getInstance();
        // Keeps a window the Director already has and makes one only when there is none.
        if (!director->getWindow()) director->setWindow(Window::create("LudoMarsh"));
        return launches;
    }
    void applicationDidEnterBackground() override { calls->push_back("background"); }
    void applicationWillEnterForeground() override { calls->push_back("foreground"); }

    Calls* calls;
    bool launches;
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    // The factory and the observer can hold references to locals of the test body, which are gone
    // by now, so both are cleared. The platform goes back to Android because another test expects
    // that as the starting value.
    void TearDown() override {
        destroyApplication();
        setApplicationFactory(nullptr);
        Application::setOpenURLObserver(nullptr);
        setTargetPlatform(TargetPlatform::OS_ANDROID);
        Director::getInstance()->reset();
    }
    Calls calls;
};

TEST_F(ApplicationTest, RunAsksForTheSurfaceThenLaunchesThenHandsOverToTheHostLoop) {
    RecordingApp app(&calls);
    // Constructing the object is enough to make it the instance.
    EXPECT_EQ(Application::getInstance(), &app);
    // run() takes the host's loop as a function and passes its result on, here 7.
    const int status = app.run([&] {
        calls.push_back("loop");
        return 7;
    });
    EXPECT_EQ(status, 7);
    EXPECT_EQ(calls, (Calls{"attrs", "launch", "loop"}));
    // The window made at launch has the surface asked for before it existed.
    const GLContextAttrs& attrs = Director::getInstance()->getWindow()->getContextAttrs();
    EXPECT_EQ((std::vector<int>{attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits, attrs.depthBits,
                                attrs.stencilBits}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));

    // Launch happens once.
    LogCapture capture;
    // The second run returns 1 without calling the attributes, launch or loop callbacks, so the
    // list keeps its three entries.
    EXPECT_EQ(app.run([&] {
        calls.push_back("loop again");
        return 0;
    }), 1);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(capture.contains("run called again"));
}

TEST_F(ApplicationTest, AFailedLaunchNeverReachesTheHostLoop) {
    RecordingApp app(&calls, false);
    LogCapture capture;
    // The surface is still asked for, since that comes before the launch, but the loop is skipped
    // and run() returns 1.
    EXPECT_EQ(app.run([&] {
        calls.push_back("loop");
        return 0;
    }), 1);
    EXPECT_EQ(calls, (Calls{"attrs", "launch"}));
    EXPECT_TRUE(capture.contains("launch failed"));
}

TEST_F(ApplicationTest, TheFirstApplicationObjectIsTheInstanceUntilItGoes) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        RecordingApp first(&calls);
        LogCapture capture;
        // Gets a log line but does not replace the first. It is destroyed before the first, and
        // only after both are gone is the instance null.
        RecordingApp second(&calls);
        EXPECT_EQ(Application::getInstance(), &first);
        EXPECT_TRUE(capture.contains("second application object"));
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(ApplicationTest, TargetPlatformIsAndroidUntilSet) {
    RecordingApp app(&calls);
    EXPECT_EQ(getTargetPlatform(), TargetPlatform::OS_ANDROID);
    EXPECT_EQ(app.getTargetPlatform(), TargetPlatform::OS_ANDROID);
    setTargetPlatform(TargetPlatform::OS_IPHONE);
    // The object reads the global setting when asked, so a change made after its construction
    // shows.
    EXPECT_EQ(app.getTargetPlatform(), TargetPlatform::OS_IPHONE);

    const TargetPlatform all[] = {TargetPlatform::OS_UNKNOWN, TargetPlatform::OS_ANDROID, TargetPlatform::OS_IPHONE,
                                  TargetPlatform::OS_IPAD,    TargetPlatform::OS_MAC,     TargetPlatform::OS_WINDOWS,
                                  TargetPlatform::OS_WINRT,   TargetPlatform::OS_WP8,     TargetPlatform::OS_LINUX};
    // Turns each platform into its name and back, so a name that is missing or shared by two
    // platforms would fail.
    for (TargetPlatform platform : all) {
        TargetPlatform parsed = TargetPlatform::OS_UNKNOWN;
        EXPECT_TRUE(targetPlatformFromName(targetPlatformName(platform), &parsed)) << targetPlatformName(platform);
        EXPECT_EQ(parsed, platform) << targetPlatformName(platform);
    }
    // A failed lookup must leave the output alone. Matching is exact: a capital letter or a
    // trailing space is enough to be refused.
    TargetPlatform untouched = TargetPlatform::OS_MAC;
    for (const char* bad : {"", "Android", "ios", "android "}) {
        EXPECT_FALSE(targetPlatformFromName(bad, &untouched)) << bad;
    }
    EXPECT_EQ(untouched, TargetPlatform::OS_MAC);
}

TEST_F(ApplicationTest, OpenURLIsRecordedAndShownNeverOpened) {
    RecordingApp app(&calls);
    std::vector<std::string> shown;
    Application::setOpenURLObserver([&](const std::string& url) { shown.push_back(url); });
    EXPECT_TRUE(app.openURL("https://example.org/page"));
    // The text is kept exactly as given, shell characters included, because it is only recorded
    // and shown to the observer.
    EXPECT_TRUE(app.openURL("market://details?id=x; rm -rf /"));
    // An empty URL is refused and reaches neither the record nor the observer, so both lists hold
    // two entries.
    EXPECT_FALSE(app.openURL(""));
    const std::vector<std::string> expected{"https://example.org/page", "market://details?id=x; rm -rf /"};
    EXPECT_EQ(app.getOpenedURLs(), expected);
    EXPECT_EQ(shown, expected);
    app.clearOpenedURLs();
    EXPECT_TRUE(app.getOpenedURLs().empty());
}

TEST_F(ApplicationTest, FrameSizeIsTheDevicesUntilAWindowRuns) {
    RecordingApp app(&calls);
    EXPECT_EQ(app.getFrameSize(), Size(720, 1280));
    app.setFrameSize(1080, 1920);
    // One bad dimension rejects the whole call, so the size stays at 1080 by 1920.
    app.setFrameSize(-1, 1920);  // ignored
    EXPECT_EQ(app.getFrameSize(), Size(1080, 1920));
    Director* director = Director::getInstance();
    director->setWindow(Window::create("LudoMarsh"));
    // A new window takes over the size set on the application; once it runs, setFrameSize changes
    // the window itself.
    EXPECT_EQ(director->getWindow()->getFrameSize(), Size(1080, 1920));
    app.setFrameSize(640, 960);
    EXPECT_EQ(director->getWindow()->getFrameSize(), Size(640, 960));
    director->reset();
    EXPECT_EQ(app.getFrameSize(), Size(720, 1280)) << "reset restores the device's default";
}

TEST_F(ApplicationTest, StartHookLogsUnderMainAndMakesTheApplicationOnce) {
    {
        LogCapture capture;
        EXPECT_EQ(androidStartHook(nullptr), nullptr) << "no factory registered";
        // Exactly one line: the hook logs its own name even when there is no factory to call, and
        // nothing more.
        ASSERT_EQ(capture.lines().size(), 1u);
        const LogCapture::Line line = capture.lines()[0];
        EXPECT_EQ(line.level, LogLevel::Debug);
        EXPECT_EQ(line.tag, "main");
        EXPECT_EQ(line.text, "androidStartHook");
    }
    int made = 0;
    // The object is made with new and handed over; destroyApplication() disposes of it below.
    EXPECT_TRUE(setApplicationFactory([&]() -> Application* {
        ++made;
        return new RecordingApp(&calls);
    }));
    EXPECT_TRUE(hasApplicationFactory());
    Application* app = androidStartHook(nullptr);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Application::getInstance(), app);
    // With an application already there, the hook returns it and does not call the factory again,
    // so made stays at 1.
    EXPECT_EQ(androidStartHook(nullptr), app);
    EXPECT_EQ(made, 1);
    destroyApplication();
    EXPECT_EQ(Application::getInstance(), nullptr);

    // An object that cannot be the instance is not kept as a second one.
    RecordingApp existing(&calls);
    LogCapture capture;
    EXPECT_EQ(createApplication(), nullptr);
    EXPECT_EQ(Application::getInstance(), &existing);
    // The factory did run a second time, but its object could not become the instance, so
    // createApplication() returned null and the existing one stayed in place.
    EXPECT_EQ(made, 2);
}

}  // namespace
