/*
 * Runs the desktop host inside the test process with a small probe application in place of the
 * game, and at the end also as a separate program stopped by signals. A test fills in the options,
 * the probe's record and the hooks, then calls run(); the factory makes the probe, which notes
 * what reaches it, while the summary and the log give the host's side. The factory, director, file
 * paths and stop request are process-wide, so they are put back between tests. Runs in the process
 * follow the engine's clock at 30 turns a second, so frame counts can be worked out from the
 * scripted times.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Host.h"
#include "HostLog.h"
#include "HostLoop.h"
#include "HostObservers.h"
#include "HostSignals.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Window.h"
#include "engine/platform/Application.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "support/TestFiles.h"

using namespace engine;
using host::HostLog;
using host::HostLoop;
using host::HostOptions;

namespace {

// What the probe application saw; it outlives the application, which the host deletes.
struct Seen {
    std::vector<std::string> calls;
    std::vector<Vec2> touches;
    // Counts releases of the back key alone, so one scripted "back" must add exactly one.
    int backReleases = 0;
    bool endOnBack = false;
    // When false, the launch reports failure before it touches the director.
    bool launches = true;
    // Engine clock at launch, in milliseconds; the length of a run is measured from here.
    std::int64_t launchedAtMs = 0;
    std::vector<std::string> urls;
    bool paint = false;  // a coloured layer at the bottom left of the scene
};

// Launches as the game does (window if none, 30 frames per second, 300 x 450 fixed width) and
// listens to touches and keys on its scene.
class ProbeApp : public Application {
public:
    // The record is borrowed and must outlive the application and its listeners.
    explicit ProbeApp(Seen* seen) : _seen(seen) {}
    // The host deletes the application before runHost returns, so the addresses are copied out
    // here, the last moment they can be read.
    ~ProbeApp() override { _seen->urls = getOpenedURLs(); }

    bool applicationDidFinishLaunching() override {
        _seen->calls.push_back("launch");
        _seen->launchedAtMs = Clock::nowMilliseconds();
        if (!_seen->launches) return false;
        Director* director = Director::getInstance();
        // A window that is already there is kept, so the probe draws into the one the host set up,
        // if it did.
        if (!director->getWindow()) director->setWindow(Window::create("LudoMarsh"));
        director->setAnimationInterval(1.f / 30.f);
        // With the fixture's 600 x 900 frame, 300 points of width give a scale of 600 / 300 = 2,
        // and the height is 900 / 2 = 450 points.
        director->setDesignResolutionSize(300.f, 450.f, ResolutionPolicy::FIXED_WIDTH);
        Scene* scene = Scene::create();
        scene->setName("probe");
        if (_seen->paint) scene->addChild(LayerColor::create(Color4B(10, 20, 30, 255), 100.f, 50.f));

        auto* touch = EventListenerTouchOneByOne::create();
        // Returning true claims the touch; a listener that declines it gets no onTouchEnded, and
        // no tap would be recorded.
        touch->onTouchBegan = [](Touch*, Event*) { return true; };
        // The listeners capture the record's pointer, not the application, so they stay usable
        // whichever of application and scene goes first.
        touch->onTouchEnded = [seen = _seen](Touch* t, Event*) { seen->touches.push_back(t->getLocation()); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene);

        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [seen = _seen](EventKeyboard::KeyCode code, Event*) {
            if (code != EventKeyboard::KeyCode::KEY_BACK) return;
            ++seen->backReleases;
            if (seen->endOnBack) Director::getInstance()->end();
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);

        director->runWithScene(scene);
        // No such sound exists: the test of the log expects the host to report it as not played.
        AudioEngine::play2d("Sound/none.mp3");
        openURL("https://example.org/like");
        logTagged(LogLevel::Info, "probe", "launched");
        return true;
    }
    void applicationDidEnterBackground() override {
        _seen->calls.push_back("background");
        // Stopping the animation is what makes background turns pass without a frame; the
        // foreground call below has to start it again or no later frame is drawn.
        Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        _seen->calls.push_back("foreground");
        Director::getInstance()->startAnimation();
    }

private:
    Seen* _seen;
};

class HostRunTest : public ::testing::Test {
public:
    // The paths are saved before any run can change them, and the director is reset so that no
    // scene or window of an earlier test is left for this one. The log records from here on,
    // across all runs of a test.
    void SetUp() override {
        FileUtils* files = FileUtils::getInstance();
        _writable = files->getWritablePath();
        _resources = files->getResourceRoot();
        Director::getInstance()->reset();
        log.startRecording();
        options.frameSize = Size(600, 900);  // scale 2 for 300 x 450
        // Reads the record when the host calls it, so a test may change it right up to run(). The
        // host owns the object returned.
        setApplicationFactory([this]() -> Application* { return new ProbeApp(&seen); });
    }
    // The factory goes first, so nothing can make another probe. Destroying an application writes
    // to the test's record, so that happens while the fixture is still alive. The platform is set
    // back because one test switches it to OS_IPHONE.
    void TearDown() override {
        setApplicationFactory(nullptr);
        destroyApplication();
        Director::getInstance()->reset();
        setTargetPlatform(TargetPlatform::OS_ANDROID);
        FileUtils* files = FileUtils::getInstance();
        files->setWritablePath(_writable);
        files->setResourceRoot(_resources);
    }

    // The hooks are copied at the call, so a test must set them before it. Returns the host's exit
    // status; the summary is filled in on the side.
    int run() {
        host::RunHooks hooks;
        hooks.tapper = tapper;
        hooks.dialogs = dialogs;
        hooks.stopGame = stopGame;
        return host::runHost(options, log, hooks, &summary);
    }

    Seen seen;
    HostOptions options;
    HostLog log{nullptr, nullptr};
    // Left empty, tapnode events go to the input injector; an empty answerer below makes dialog
    // events log "no host dialogs".
    HostLoop::NodeTapper tapper;
    HostLoop::DialogAnswerer dialogs;
    std::function<void()> stopGame;
    HostLoop::Summary summary;

protected:
    std::string _writable;
    std::string _resources;
};

// One press, one key and one trip to the background, each checked three ways: in the probe's
// record, in the summary's counts and in the time stamps of the log.
TEST_F(HostRunTest, ScriptedInputReachesTheGameOnTheVirtualClock) {
    options.seconds = 6;
    options.eventLines = {"at 0.5 tap 150 200", "at 1 back", "at 2 background", "at 5 foreground"};
    ASSERT_EQ(run(), 0);

    EXPECT_EQ(seen.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    ASSERT_EQ(seen.touches.size(), 1u);
    // Scripted taps are in design points, not frame pixels: 150 200 arrives as 150, 200 although
    // the frame is twice as large.
    EXPECT_NEAR(seen.touches[0].x, 150, 1e-3);
    EXPECT_NEAR(seen.touches[0].y, 200, 1e-3);
    EXPECT_EQ(seen.backReleases, 1) << "one press and release";

    EXPECT_EQ(summary.stop, HostLoop::Stop::TimeRanOut);
    EXPECT_EQ(summary.delivered, 4u);
    EXPECT_NEAR(summary.gameSeconds, 6.0, 1e-4);
    // Three of the six seconds in the background: time passed there without frames.
    EXPECT_NEAR(summary.frames, 90, 1);
    // Turns go on in the background: 6 s x 30 = 180 turns, of which 3 s x 30 = 90 draw a frame.
    // The margin of one allows for rounding at the edges.
    EXPECT_NEAR(summary.ticks, 180, 1);
    // The clock advances through the background too, so 6000 ms pass since launch and not 3000.
    EXPECT_NEAR(Clock::nowMilliseconds() - seen.launchedAtMs, 6000, 1);

    for (const char* line : {"[   0.000] log: D/main: androidStartHook", "[   0.000] scene: entered \"probe\"",
                             "[   0.500] tap: 150 200", "[   1.000] back: pressed and released",
                             "[   2.000] background:", "[   5.000] foreground:", "the time ran out"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
}

// The back key at 1 s ends the director from inside a listener, at about turn 30. The background
// event at 2 s is then still waiting: it must be counted as undelivered and not reach the
// application.
TEST_F(HostRunTest, TheDirectorsEndStopsTheRun) {
    seen.endOnBack = true;
    options.frames = 1000;
    options.eventLines = {"at 1 back", "at 2 background"};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(summary.stop, HostLoop::Stop::DirectorEnded);
    EXPECT_NEAR(summary.frames, 30, 1);
    EXPECT_EQ(summary.undelivered, 1u);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"launch"}));
    EXPECT_TRUE(log.contains("1 scripted event(s) not delivered"));
}

TEST_F(HostRunTest, ShowsTheSoundsAddressesAndLogLinesOfTheGame) {
    options.frames = 2;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(summary.stop, HostLoop::Stop::FramesRanOut);
    EXPECT_EQ(summary.frames, 2u);
    EXPECT_TRUE(log.contains("sound: \"Sound/none.mp3\" (AudioEngine) not played: no such file"));
    EXPECT_TRUE(log.contains("open-URL: https://example.org/like (not opened)"));
    EXPECT_TRUE(log.contains("log: I/probe: launched"));
    // Read from the record, since the application itself is gone by now.
    EXPECT_EQ(seen.urls, (std::vector<std::string>{"https://example.org/like"}));
}

// With no factory there is no application to launch or notify, yet background and foreground
// events still count as delivered and still hold back frames.
TEST_F(HostRunTest, WithoutAGameTheEngineRunsAlone) {
    setApplicationFactory(nullptr);
    options.frames = 5;
    options.eventLines = {"at 0.05 background", "at 0.1 foreground"};
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(log.contains("the engine runs alone on an empty scene"));
    EXPECT_TRUE(log.contains("scene: entered (unnamed)"));
    EXPECT_EQ(summary.delivered, 2u);
    // Turns at 0, 1/30, 2/30 (background due), 3/30 (foreground due), 4/30: one without a frame.
    EXPECT_EQ(summary.ticks, 5);
    EXPECT_EQ(summary.frames, 4u);
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(HostRunTest, TapnodeGoesThroughTheInputInjectorOrAGivenTapper) {
    options.eventLines = {"at 0 tapnode root/mainMenu/button1"};
    options.frames = 1;
    // A tap that finds no node is logged as a problem and leaves the exit status at 0.
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(log.contains("tapnode: root/mainMenu/button1: no node at the path"));

    std::vector<std::string> tapped;
    // The contract of a tapper: true means tapped; false comes with the reason in *problem, which
    // the host puts after the path in the log.
    tapper = [&](const std::string& path, std::string* problem) {
        tapped.push_back(path);
        if (path == "root/missing") *problem = "no node \"missing\"";
        return path != "root/missing";
    };
    // Both events are due at 0, so this also checks that events of equal time keep their order in
    // the script and that a single turn delivers both.
    options.eventLines = {"at 0 tapnode root/mainMenu/button1", "at 0 tapnode root/missing"};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(tapped, (std::vector<std::string>{"root/mainMenu/button1", "root/missing"}));
    const std::vector<std::string> lines = log.recorded();
    // The first run logged the same path followed by ": no node at the path", so a plain search
    // would match that line too. Comparing the end of each line counts the successful tap alone.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                const std::string tail = "] tapnode: root/mainMenu/button1";
                                // The length is tested first: for a shorter line the unsigned
                                // subtraction would wrap round and compare would throw.
                                return l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
                            }),
              1);
    EXPECT_TRUE(log.contains("tapnode: root/missing: no node \"missing\""));
}

TEST_F(HostRunTest, DialogLinesGoToTheAnswerer) {
    options.eventLines = {"at 0 dialog fbAlert 2"};
    options.frames = 1;
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(log.contains("dialog: fbAlert 2: no host dialogs"));

    std::vector<std::string> asked;
    // Has the same contract as the tapper, with the dialog's name and the button passed apart.
    dialogs = [&](const std::string& name, const std::string& button, std::string* problem) {
        asked.push_back(name + "|" + button);
        if (name == "fbAlert") return true;
        *problem = "no open dialog \"" + name + "\"";
        return false;
    };
    // The name ends at the first space and the rest of the line is the button, so a text with
    // spaces must arrive whole.
    options.eventLines = {"at 0 dialog fbAlert CONTINUE AS GUEST", "at 0 dialog other 1"};
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"fbAlert|CONTINUE AS GUEST", "other|1"}));
    EXPECT_TRUE(log.contains("] dialog: fbAlert CONTINUE AS GUEST"));
    EXPECT_TRUE(log.contains("dialog: other 1: no open dialog \"other\""));
}

// However the run ends, the game's threads are stopped once, after its application is gone.
TEST_F(HostRunTest, EveryEndOfARunStopsTheGameAfterItsApplication) {
    struct Case {
        const char* name;
        HostLoop::Stop stop;
    };
    const Case cases[] = {
        {"frames", HostLoop::Stop::FramesRanOut},   {"time", HostLoop::Stop::TimeRanOut},
        {"director", HostLoop::Stop::DirectorEnded}, {"signal", HostLoop::Stop::Signalled},
        {"launch", HostLoop::Stop::LaunchFailed},
    };
    // The fixture is reused for all the cases, so the record and the options start afresh each
    // time; otherwise a limit or an event of one case could end the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen = Seen();
        options = HostOptions();
        options.frameSize = Size(600, 900);
        // -1 means no limit. At most one limit is set, and none for the director, signal and
        // launch cases, so a run can end in no other way than the one under test.
        options.frames = c.stop == HostLoop::Stop::FramesRanOut ? 10 : -1;
        options.seconds = c.stop == HostLoop::Stop::TimeRanOut ? 0.5 : -1.0;
        seen.endOnBack = c.stop == HostLoop::Stop::DirectorEnded;
        seen.launches = c.stop != HostLoop::Stop::LaunchFailed;
        if (seen.endOnBack) options.eventLines = {"at 0.2 back"};
        setApplicationFactory([this, &c]() -> Application* {
            // The stop is requested while the application is being made, so it is already pending
            // before the first frame.
            if (c.stop == HostLoop::Stop::Signalled) host::requestStop(SIGTERM);
            return new ProbeApp(&seen);
        });
        std::vector<bool> appGoneAtStop;
        stopGame = [&] { appGoneAtStop.push_back(Application::getInstance() == nullptr); };
        // The status is not checked here, because a failed launch returns 1 where the other ends
        // return 0.
        run();
        // The request belongs to the process and not to a run, so it is cleared before the launch
        // case can meet it.
        host::clearStopSignal();
        EXPECT_EQ(summary.stop, c.stop);
        // One element proves that the hook ran once, and its value that the application was
        // already gone.
        EXPECT_EQ(appGoneAtStop, std::vector<bool>{true});
    }
}

TEST_F(HostRunTest, RunsThatCannotStartSayWhy) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture; what they change comes in
        // as parameters.
        void (*prepare)(HostOptions&, Seen&);
        // 2 when the run's files cannot be used, 1 when the application cannot be made or
        // launched.
        int status;
        const char* problem;
    };
    const Case cases[] = {
        {"missing script", [](HostOptions& o, Seen&) { o.scriptPath = "/nonexistent/run.script"; }, 2,
         "cannot read the script"},
        {"missing resources", [](HostOptions& o, Seen&) { o.resourceRoot = "/nonexistent/Resources"; }, 2,
         "no resource folder"},
        {"failed launch", [](HostOptions&, Seen& s) { s.launches = false; }, 1, "launch failed"},
        {"factory makes nothing",
         [](HostOptions&, Seen&) { setApplicationFactory([]() -> Application* { return nullptr; }); }, 1,
         "factory made no application object"},
    };
    for (const Case& c : cases) {
        Seen caseSeen;
        HostOptions caseOptions;
        HostLog caseLog(nullptr, nullptr);
        caseLog.startRecording();
        setApplicationFactory([&caseSeen]() -> Application* { return new ProbeApp(&caseSeen); });
        // Runs after the factory is set, because the last case replaces that factory with one that
        // returns null.
        c.prepare(caseOptions, caseSeen);
        EXPECT_EQ(host::runHost(caseOptions, caseLog), c.status) << c.name;
        EXPECT_TRUE(caseLog.contains(c.problem)) << c.name;
        EXPECT_EQ(Application::getInstance(), nullptr) << c.name;
    }
}

TEST_F(HostRunTest, TheRunUsesItsOwnFoldersAndTheOptionsSettings) {
    options.frames = 1;
    options.platform = TargetPlatform::OS_IPHONE;
    TargetPlatform during = TargetPlatform::OS_UNKNOWN;
    std::string writable;
    // The factory is called in the middle of a run, so it sees the platform and folder in force
    // then; after the run the folder is already removed.
    setApplicationFactory([&]() -> Application* {
        during = getTargetPlatform();
        writable = FileUtils::getInstance()->getWritablePath();
        return new ProbeApp(&seen);
    });
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(during, TargetPlatform::OS_IPHONE);
    // No writable path was given, so the host made a temporary folder of its own.
    EXPECT_NE(writable.find("ludo-host-"), std::string::npos) << writable;
    EXPECT_FALSE(FileUtils::getInstance()->isDirectoryExist(writable)) << "removed at the end";
}

TEST_F(HostRunTest, AnUnusableWritableFolderEndsTheRunWithOneLine) {
    test_support::TestFolder folder("host");
    const std::string file = (folder.path() / "plain-file").string();
    test_support::writeFile(file, "x");
    // A plain file can neither serve as the folder nor hold one, so the first path fails as it
    // stands and the second when it has to be created.
    for (const std::string& writable : {file, file + "/below"}) {
        SCOPED_TRACE(writable);
        HostLog caseLog(nullptr, nullptr);
        caseLog.startRecording();
        options.writablePath = writable;
        EXPECT_EQ(host::runHost(options, caseLog), 2);
        // Exactly one line: the run must stop at the folder, before the scene, launch or summary
        // lines. ASSERT leaves the test at once if there are more.
        ASSERT_EQ(caseLog.recorded().size(), 1u);
        EXPECT_TRUE(caseLog.contains("the writable folder \"" + writable + "\" cannot be used"));
        EXPECT_TRUE(seen.calls.empty()) << "nothing was launched";
    }
    // A folder that does not exist yet is made.
    options.writablePath = (folder.path() / "new" / "files").string();
    // "new" is missing as well as "files", so the parent has to be made too. Unlike a temporary
    // folder, a folder the caller names is still there after the run.
    options.frames = 1;
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(options.writablePath));
}

TEST_F(HostRunTest, AStopSignalEndsTheRunAndRemovesItsFolder) {
    // A limit far beyond what is needed: if the stop were missed, the run would still end, but
    // with TimeRanOut.
    options.seconds = 60;
    std::string writable;
    setApplicationFactory([&]() -> Application* {
        writable = FileUtils::getInstance()->getWritablePath();
        host::requestStop(SIGTERM);
        return new ProbeApp(&seen);
    });
    EXPECT_EQ(run(), 0);
    host::clearStopSignal();
    EXPECT_EQ(summary.stop, HostLoop::Stop::Signalled);
    EXPECT_EQ(summary.frames, 0u);
    EXPECT_TRUE(log.contains("a signal stopped the run"));
    // Checked first because exists() is false for an empty path, so the next line would pass even
    // if the factory had not been called.
    EXPECT_FALSE(writable.empty());
    EXPECT_FALSE(std::filesystem::exists(writable));
}

// The program itself, interrupted the ways a terminal (Ctrl-C, a closed terminal) or a pipeline
// interrupts it.
TEST(HostProgramTest, SignalsAndAClosedPipeLeaveNoTemporaryFolder) {
    // Each case starts a fresh process, waits until it has made its folder, sends the signal, and
    // then looks at how it ended and what it left.
    struct Case {
        const char* name;
        int signal;
        bool closePipeFirst;
    };
    const Case cases[] = {
        {"SIGINT", SIGINT, false}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false},
        {"SIGPIPE", SIGPIPE, false}, {"a closed pipe, then SIGINT", SIGINT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Used as the program's TMPDIR, so anything left behind shows up here, apart from the
        // files of other processes.
        test_support::TestFolder tmp("host");
        int out[2];
        // Close-on-exec keeps both original ends out of the program, which gets just the copy on
        // its standard output. If it inherited the read end, closing ours would not break the pipe
        // and no SIGPIPE could come.
        ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> env{"TMPDIR=" + tmp.path().string()};
        for (char** e = environ; *e; ++e) {
            // The inherited TMPDIR is dropped, as with two entries of the same name it is unclear
            // which one the program would read.
            if (std::strncmp(*e, "TMPDIR=", 7) != 0) env.emplace_back(*e);
        }
        std::vector<char*> envp;
        // These pointers reach into the strings of env, so env must not grow or change from here
        // until the spawn. The null entry ends the list.
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // In real time the 60 s last long enough for the signal to come first; on the virtual
        // clock the run could be over before it.
        const char* argv[] = {LUDO_HOST_EXE, "--realtime", "--seconds", "60", nullptr};
        pid_t pid = -1;
        ASSERT_EQ(::posix_spawn(&pid, LUDO_HOST_EXE, &actions, nullptr, const_cast<char* const*>(argv), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);

        // The host names its folder in its first line, once the folder is made.
        std::string seenOut;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Output comes in pieces of any size, so the text is looked for in all that has been read
        // so far, not in the last piece.
        while (seenOut.find("files ") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{out[0], POLLIN, 0};
            // Polling in steps of 100 ms lets the loop see the deadline even when the program
            // prints nothing; a bare read could block past it.
            if (::poll(&fd, 1, 100) <= 0) continue;
            char chunk[512];
            const ssize_t n = ::read(out[0], chunk, sizeof chunk);
            // End of output or an error: the program will say no more, and the check below reports
            // what it did say.
            if (n <= 0) break;
            seenOut.append(chunk, static_cast<std::size_t>(n));
        }
        EXPECT_NE(seenOut.find("ludo-host-"), std::string::npos) << seenOut;
        if (c.closePipeFirst) ::close(out[0]);
        ::kill(pid, c.signal);

        int status = 0;
        pid_t done = 0;
        // Up to 300 tries of 100 ms, about 30 s. WNOHANG returns 0 while the program still runs,
        // so a hang becomes a failure and not a stuck test.
        for (int i = 0; i < 300 && done == 0; ++i) {
            done = ::waitpid(pid, &status, WNOHANG);
            if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // SIGKILL cannot be caught, so the wait after it returns and no process outlives the test.
        if (done == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "the host did not stop";
        }
        // Kept open until the program has ended, so in these cases a late line cannot turn the
        // expected signal into a SIGPIPE.
        if (!c.closePipeFirst) ::close(out[0]);
        // With the pipe closed first, a line written before the signal arrives ends the run by
        // SIGPIPE instead: either way it must end by the signal and leave nothing behind.
        const bool bySignal = WIFSIGNALED(status) &&
                              (WTERMSIG(status) == c.signal || (c.closePipeFirst && WTERMSIG(status) == SIGPIPE));
        EXPECT_TRUE(bySignal) << "status " << status;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) left.push_back(entry.path().string());
        // The message is evaluated only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

}  // namespace

// Paints a box of known size and colour, takes the picture halfway through a run, and reads the
// file back to check its size, the box's edges and the empty area around it.
TEST_F(HostRunTest, ScreenshotWritesThePictureOfTheRunningSceneAndLogsItsPath) {
    test_support::TestFolder folder("host");
    // Ends in a slash because the expected path below is made by plain joining.
    options.writablePath = folder.path().string() + "/";
    seen.paint = true;
    options.eventLines = {"at 0.5 screenshot shot.png"};
    options.seconds = 1.0;
    ASSERT_EQ(run(), 0);
    const std::string path = options.writablePath + "shot.png";
    EXPECT_TRUE(log.contains("screenshot: " + path)) << path;

    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(image->initWithImageFile(path));
    // At the frame's pixel size: 600 x 900 for 300 x 450 points, two pixels a point.
    ASSERT_EQ(image->getWidth(), 600);
    ASSERT_EQ(image->getHeight(), 900);
    auto pixel = [&](int x, int y) {  // pixel from the left and from the bottom
        // Rows are stored from the top, four bytes a pixel, so y from the bottom is turned over:
        // pixel(199, 99) is row 899 - 99 = 800, at byte (800 x 600 + 199) x 4 = 1920796.
        const unsigned char* p = image->getData() + (static_cast<std::size_t>(899 - y) * 600u + static_cast<std::size_t>(x)) * 4u;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
    };
    EXPECT_EQ(pixel(10, 10), "10,20,30,255");
    // The box's last pixel at the top right; together with the next check, one column further
    // right, it pins the edge to the pixel.
    EXPECT_EQ(pixel(199, 99), "10,20,30,255") << "the 100 x 50 point box covers 200 x 100 pixels";
    EXPECT_EQ(pixel(200, 10), "0,0,0,0");
    // Nothing is drawn here, so the picture keeps transparent black and not an opaque background.
    EXPECT_EQ(pixel(400, 600), "0,0,0,0");
}
