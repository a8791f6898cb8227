#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/ActionRunner.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Scene.h"
#include "engine/base/Clock.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UIThread.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

class JournalScene : public Scene {
public:
    // The journal is handed over after construction, so the destructor has to allow for a scene
    // that has none. The scene is autoreleased: it lives on if the director takes it.
    static JournalScene* create(Journal* journal, const std::string& name) {
        auto* scene = createAutoreleased<JournalScene>();
        if (scene) {
            scene->journal = journal;
            scene->setName(name);
        }
        return scene;
    }
    ~JournalScene() override {
        if (journal) journal->push_back("free " + getName());
    }
    void onEnter() override {
        Scene::onEnter();
        journal->push_back("enter " + getName());
    }
    // Writes its entry before the base class leaves the stage, while onEnter() writes after the
    // base has entered, so both entries fall while the scene is on stage.
    void onExit() override {
        journal->push_back("exit " + getName());
        Scene::onExit();
    }
    Journal* journal = nullptr;
};

// Writes its entry when it is destroyed. The tests give its single reference to the autorelease
// pool, so "pool" in the journal marks the moment the pool is emptied.
class Pooled : public Ref {
public:
    explicit Pooled(Journal* j) : journal(j) {}
    ~Pooled() override { journal->push_back("pool"); }
    Journal* journal;
};

// Stands in for the action manager: records its calls.
class RecordingRunner : public ActionRunner {
public:
    void update(float) override {
        // The journal is optional: tests that just count updates leave it null.
        if (journal) journal->push_back("actions");
        ++updates;
    }
    void pauseTarget(Node*) override {}
    void resumeTarget(Node*) override {}
    void removeAllActionsFromTarget(Node*) override {}
    // Counted, so a test can tell that a reset clears the actions exactly once.
    void removeAllActions() override { ++cleared; }
    Journal* journal = nullptr;
    int updates = 0;
    int cleared = 0;
};

class DirectorTest : public ludo_test::EngineFixture {
protected:
    Director* director = Director::getInstance();
    // Outlives the scenes: the fixture's tear-down frees them.
    Journal journal;
};

TEST_F(DirectorTest, AFrameRunsQueueThenSchedulerThenSceneSwitchThenPool) {
    auto* runner = new RecordingRunner;
    runner->journal = &journal;
    director->setActionRunner(runner);
    // The director holds its own reference, so the one from new can go; the runner then lives
    // until it is replaced.
    runner->release();

    director->runWithScene(JournalScene::create(&journal, "A"));
    // The first scene enters at once and has already left "enter A" here.
    journal.clear();
    int target = 0;
    director->getScheduler()->scheduleUpdate(&target, 0, false, [&](float) {
        journal.push_back("update");
        // Asked for in the middle of the frame, yet "exit A" is expected after "timer": the switch
        // waits until the scheduler is through.
        director->replaceScene(JournalScene::create(&journal, "B"));
        (new Pooled(&journal))->autorelease();
        // Queued after this frame's queue has been emptied, so it has to wait and come first in
        // the next frame.
        runOnUIThread([&] { journal.push_back("queued during the frame"); });
    });
    director->getScheduler()->scheduleOnce([&](float) { journal.push_back("timer"); }, &target, 0.f, "t");
    runOnUIThread([&] { journal.push_back("queued"); });

    director->mainLoop(1.f / 30.f);
    EXPECT_EQ(journal, (Journal{"queued", "actions", "update", "timer", "exit A", "enter B", "free A", "pool"}));
    EXPECT_EQ(director->getTotalFrames(), 1u);
    ASSERT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getRunningScene()->getName(), "B");

    // Otherwise the update would ask for yet another scene in the second frame, and its entries
    // would mix with the ones checked.
    director->getScheduler()->unscheduleUpdate(&target);
    journal.clear();
    director->mainLoop(1.f / 30.f);
    EXPECT_EQ(journal, (Journal{"queued during the frame", "actions"}));
    // The runner writes into this test's journal, so it is taken off before the journal goes away.
    director->setActionRunner(nullptr);
}

TEST_F(DirectorTest, VirtualClockMovesByWholeMillisecondsAndKeepsTheFraction) {
    struct Case {
        float dt;
        int frames;
        std::int64_t expectedMs;
    };
    // One frame of 1/30 s is 33.33 ms; dropping the fraction each time would give 990 after 30
    // frames, not 1000. Three times 16.6 ms is 49.8, and the clock shows 49, since a started
    // millisecond is held back and not rounded up. The float nearest to 0.7 lies slightly below
    // it, which must not cost the last millisecond of 7000.
    const Case cases[] = {
        {1.f / 30.f, 30, 1000}, {1.f / 60.f, 60, 1000}, {0.7f, 10, 7000}, {0.0166f, 3, 49}, {0.f, 5, 0},
    };
    for (const Case& c : cases) {
        // Every case starts from a reset, not from the fraction the previous one may have left.
        director->reset();
        const std::int64_t start = Clock::nowMilliseconds();
        for (int i = 0; i < c.frames; ++i) director->mainLoop(c.dt);
        EXPECT_EQ(Clock::nowMilliseconds() - start, c.expectedMs) << c.dt << " x " << c.frames;
    }
}

TEST_F(DirectorTest, TimeWithoutFramesMovesTheClockAndSharesTheFraction) {
    const std::int64_t start = Clock::nowMilliseconds();
    const unsigned int frames = director->getTotalFrames();
    // 1/30 s is 33.33 ms: three turns make 100 ms whichever of them run a frame.
    director->mainLoop(1.f / 30.f);
    // Moves the clock without running a frame, so the frame count rises by one in total. With
    // separate fractions the three turns would add up to 99 ms.
    director->advanceClock(1.f / 30.f);
    director->advanceClock(1.f / 30.f);
    EXPECT_EQ(Clock::nowMilliseconds() - start, 100);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    // Negative, NaN and infinite times are ignored, and the clock stays at 100.
    for (float bad : {-1.f, std::nanf(""), INFINITY}) director->advanceClock(bad);
    EXPECT_EQ(Clock::nowMilliseconds() - start, 100);
}

TEST_F(DirectorTest, SceneStackReplacePushPop) {
    director->runWithScene(JournalScene::create(&journal, "A"));
    EXPECT_EQ(journal, (Journal{"enter A"})) << "the first scene starts at once";

    struct Step {
        const char* op;
        const char* scene;
        Journal expected;
        const char* running;
    };
    // Each step builds on the stack the one before it left: A, then A B, then A C, then A, then
    // empty. A scene that is replaced or popped is freed after its successor has entered; one that
    // is pushed over just exits.
    const Step steps[] = {
        {"push", "B", {"exit A", "enter B"}, "B"},  // A stays on the stack, alive
        {"replace", "C", {"exit B", "enter C", "free B"}, "C"},
        {"pop", "", {"exit C", "enter A", "free C"}, "A"},
        {"pop", "", {"exit A", "free A"}, ""},
    };
    for (const Step& step : steps) {
        journal.clear();
        const std::string op = step.op;
        Scene* before = director->getRunningScene();
        if (op == "push") director->pushScene(JournalScene::create(&journal, step.scene));
        if (op == "replace") director->replaceScene(JournalScene::create(&journal, step.scene));
        if (op == "pop") director->popScene();
        EXPECT_EQ(director->getRunningScene(), before) << op << ": nothing changes before the frame ends";
        // A frame of zero length moves no time but still carries out the switch.
        director->mainLoop(0.f);
        EXPECT_EQ(journal, step.expected) << op << " " << step.scene;
        Scene* running = director->getRunningScene();
        // After the last pop no scene is running, and the empty name stands for that.
        EXPECT_EQ(running ? running->getName() : std::string(), step.running) << op;
    }
    EXPECT_TRUE(director->isEndRequested()) << "popping the last scene asks the host to end";
}

TEST_F(DirectorTest, AReplacedSceneStopsItsSchedules) {
    auto* first = JournalScene::create(&journal, "A");
    director->runWithScene(first);
    // Keeps the scene alive past its replacement, so it can still be asked about its schedule.
    RefPtr<Scene> keep(first);
    int runs = 0;
    first->schedule([&](float) { ++runs; }, "tick");
    director->mainLoop(0.1f);
    director->replaceScene(JournalScene::create(&journal, "B"));
    // The scheduler runs before the switch, so the old scene ticks once more in the frame that
    // replaces it: 2 runs in all. The third frame adds none.
    director->mainLoop(0.1f);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(first->isScheduled("tick"));
    director->mainLoop(0.1f);
    EXPECT_EQ(runs, 2);
}

// Emptying the stack down to its root and replacing the root (as a restart does) drops scenes
// that are not running: each is cleaned up at once, so its endless actions and schedules stop
// and nothing keeps it alive.
TEST_F(DirectorTest, ScenesDroppedFromBelowTheRunningOneAreCleanedUpAndFreed) {
    ActionManager* actions = director->getActionManager();
    int ticks = 0;
    // Makes a scene with an endless action on a child and an endless schedule on itself. Both
    // would go on or hold their node if the scene were dropped without clean-up.
    const auto busyScene = [&](const char* name) {
        auto* scene = JournalScene::create(&journal, name);
        auto* spinner = Node::create();
        scene->addChild(spinner);
        spinner->runAction(RepeatForever::create(RotateBy::create(1.f, 360.f)));
        scene->schedule([&ticks](float) { ++ticks; }, "tick");
        return scene;
    };
    director->runWithScene(busyScene("A"));
    director->pushScene(busyScene("B"));
    // Lets B become the running scene before C is pushed on top of it.
    director->mainLoop(0.1f);
    director->pushScene(busyScene("C"));
    director->mainLoop(0.1f);
    ASSERT_EQ(director->getSceneCount(), 3u);
    // One spinner per scene. The two lower scenes are off stage, but their paused actions still
    // count.
    ASSERT_EQ(actions->getNumberOfRunningActions(), 3u);

    journal.clear();
    // Two requests before a single frame: the first leaves A alone on the stack, the second puts D
    // in its place. B and A are dropped without running again.
    director->popToRootScene();
    director->replaceScene(JournalScene::create(&journal, "D"));
    director->mainLoop(0.1f);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_EQ(director->getRunningScene()->getName(), "D");
    EXPECT_EQ(actions->getNumberOfRunningActions(), 0u);
    // Looks just for the presence of the entries; the order in which the three are freed is left
    // open.
    for (const char* name : {"A", "B", "C"}) {
        EXPECT_NE(std::find(journal.begin(), journal.end(), std::string("free ") + name), journal.end()) << name;
    }
    // D has no schedule, so a tick after this point could come only from a dropped scene.
    ticks = 0;
    director->mainLoop(0.1f);
    EXPECT_EQ(ticks, 0);
}

TEST_F(DirectorTest, WindowFitsTheDesignResolution) {
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        Size win;
        Size visible;
        Vec2 origin;
    };
    // Worked for a design of 300 x 450. Fixed width: 1080 / 300 = 3.6, and 1920 / 3.6 = 533.33
    // high. Fixed height: 1920 / 450 = 4.2667, and 1080 / 4.2667 = 253.125 wide. No border takes
    // the larger of the two scales, 4.2667: 253.125 of the 300 stay visible, and half of the
    // cut-off 46.875 on the left makes the origin 23.4375.
    const Case cases[] = {
        {"fixed width, tall phone", {1080, 1920}, ResolutionPolicy::FIXED_WIDTH, {300, 533.3333f}, {300, 533.3333f}, {0, 0}},
        {"fixed width, same aspect", {600, 900}, ResolutionPolicy::FIXED_WIDTH, {300, 450}, {300, 450}, {0, 0}},
        {"fixed width, tablet", {1536, 2048}, ResolutionPolicy::FIXED_WIDTH, {300, 400}, {300, 400}, {0, 0}},
        {"fixed height", {1080, 1920}, ResolutionPolicy::FIXED_HEIGHT, {253.125f, 450}, {253.125f, 450}, {0, 0}},
        {"show all", {1080, 1920}, ResolutionPolicy::SHOW_ALL, {300, 450}, {300, 450}, {0, 0}},
        {"no border", {1080, 1920}, ResolutionPolicy::NO_BORDER, {300, 450}, {253.125f, 450}, {23.4375f, 0}},
        {"exact fit", {1080, 1920}, ResolutionPolicy::EXACT_FIT, {300, 450}, {300, 450}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Drops the window of the fixture or of the previous case; without a window the sizes have
        // to read as zero.
        director->reset();
        EXPECT_EQ(director->getWindow(), nullptr);
        EXPECT_EQ(director->getVisibleSize(), Size::ZERO);
        director->setWindow(Window::create("LudoMarsh"));
        director->setFrameSize(c.frame.width, c.frame.height);
        director->setDesignResolutionSize(300, 450, c.policy);
        EXPECT_EQ(director->getWindow()->getName(), "LudoMarsh");
        EXPECT_NEAR(director->getWinSize().width, c.win.width, 1e-3) << c.name;
        EXPECT_NEAR(director->getWinSize().height, c.win.height, 1e-3) << c.name;
        EXPECT_NEAR(director->getVisibleSize().width, c.visible.width, 1e-3) << c.name;
        EXPECT_NEAR(director->getVisibleSize().height, c.visible.height, 1e-3) << c.name;
        EXPECT_TRUE(director->getVisibleOrigin().fuzzyEquals(c.origin, 1e-3f)) << c.name;
    }
    director->reset();
    director->setWindow(Window::create("LudoMarsh", Size(800, 1000)));
    EXPECT_EQ(director->getWinSize(), Size(800, 1000)) << "no design resolution: the frame itself";
}

TEST_F(DirectorTest, WindowTouchesArriveInDesignSpace) {
    // The fixture's window: 600 x 900 frame for 300 x 450 design points, scale 2.
    director->runWithScene(Scene::create());
    std::vector<std::string> seen;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back("began " + std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
        // Claims the touch; a listener that declines it here gets no moves and no end for it.
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) {
        // This is the first move, so the previous place and the start are still the same.
        EXPECT_EQ(t->getPreviousLocation(), Vec2(50, 300));
        EXPECT_EQ(t->getStartLocation(), Vec2(50, 300));
        EXPECT_EQ(t->getDelta(), Vec2(10, -10));
        seen.push_back("moved");
    };
    listener->onTouchEnded = [&](Touch* t, Event*) { seen.push_back("ended " + std::to_string(t->getId())); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    Window* window = director->getWindow();
    const int ids[] = {7};
    // Window coordinates run downwards, design space upwards. The touch at (100, 300) becomes (100
    // / 2, (900 - 300) / 2) = (50, 300), and the move to (120, 320) becomes (60, 290), a delta of
    // (10, -10).
    const float x0[] = {100}, y0[] = {300}, x1[] = {120}, y1[] = {320};
    window->handleTouchesBegin(1, ids, x0, y0);
    window->handleTouchesMove(1, ids, x1, y1);
    window->handleTouchesEnd(1, ids, x1, y1);
    window->handleTouchesMove(1, ids, x1, y1);  // already ended: dropped
    EXPECT_EQ(seen, (std::vector<std::string>{"began 50,300", "moved", "ended 7"}));
}

TEST_F(DirectorTest, OnlyTheShownWindowDeliversTouchesAndTheContentScaleLivesBelowTheSceneGraph) {
    int began = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Counts the touch and claims it in one expression, since the count is above zero after the
    // increment.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++began > 0; };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // Both windows are used after the director has let go of them, so the test holds its own
    // references.
    RefPtr<Window> first(director->getWindow());
    RefPtr<Window> second(Window::create("second", Size(600, 900)));
    const int ids[] = {1};
    const float xs[] = {10}, ys[] = {10};

    director->setWindow(second.get());
    EXPECT_EQ(Window::getRunning(), second.get());
    first->handleTouchesBegin(1, ids, xs, ys);
    EXPECT_EQ(began, 0) << "a window no longer shown delivers nothing";
    second->handleTouchesBegin(1, ids, xs, ys);
    EXPECT_EQ(began, 1);

    director->setContentScaleFactor(2.f);
    EXPECT_EQ(Window::getContentScaleFactor(), 2.f) << "textures read it there";
    // A negative factor is refused and the former value stays.
    director->setContentScaleFactor(-1.f);
    EXPECT_EQ(director->getContentScaleFactor(), 2.f);
    director->reset();
    EXPECT_EQ(Window::getRunning(), nullptr);
    EXPECT_EQ(Window::getContentScaleFactor(), 1.f);
    second->handleTouchesEnd(1, ids, xs, ys);  // no handler after reset: dropped, no crash
}

TEST_F(DirectorTest, ResetTearsDownToAFreshState) {
    director->runWithScene(JournalScene::create(&journal, "A"));
    director->pushScene(JournalScene::create(&journal, "B"));
    // Makes the pushed scene the running one, so the reset meets a running scene and one below it.
    director->mainLoop(0.f);
    auto* listener = EventListenerCustom::create("e", [](EventCustom*) {});
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // Keeps the listener readable after the reset. A count of 1 then means that this is the last
    // reference and the dispatcher has let go.
    RefPtr<EventListener> held(listener);
    int target = 0;
    director->getScheduler()->scheduleUpdate(&target, 0, false, [](float) {});
    runOnUIThread([] {});
    (new Pooled(&journal))->autorelease();
    director->setContentScaleFactor(4.f);
    director->end();
    // Drops the entries of the preparation, so the list below shows what the reset itself does.
    journal.clear();

    director->reset();
    // B alone exits, because A was not running. The scenes are freed from the bottom of the stack
    // up, and the pool is emptied last.
    EXPECT_EQ(journal, (Journal{"exit B", "free A", "free B", "pool"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    EXPECT_FALSE(director->getScheduler()->isUpdateScheduled(&target));
    EXPECT_EQ(uiThreadQueue().pending(), 0u);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
    EXPECT_EQ(director->getWindow(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 0u);
    EXPECT_EQ(director->getContentScaleFactor(), 1.f);
    EXPECT_FALSE(director->isEndRequested());
}

TEST_F(DirectorTest, TheActionManagerComesBackAfterUnscheduleAll) {
    auto* runner = new RecordingRunner;
    director->setActionRunner(runner);
    runner->release();
    director->mainLoop(0.1f);
    EXPECT_EQ(runner->updates, 1);

    // The runner's update is a scheduler entry like others and goes too, so the next frame leaves
    // the count at 1.
    director->getScheduler()->unscheduleAll();
    director->mainLoop(0.1f);
    EXPECT_EQ(runner->updates, 1);

    // Called twice on purpose: a second entry would step the runner twice in the next frame and
    // give 3 instead of 2.
    director->reregisterActionManager();
    director->reregisterActionManager();
    director->mainLoop(0.1f);
    EXPECT_EQ(runner->updates, 2) << "registered once";

    director->reset();
    EXPECT_EQ(runner->cleared, 1);
    director->mainLoop(0.1f);
    EXPECT_EQ(runner->updates, 3) << "reset keeps it registered";
    // Gives up the last reference to the runner, so it must not be used from here on. The frame
    // after it has to work without one.
    director->setActionRunner(nullptr);
    director->mainLoop(0.1f);
    EXPECT_EQ(director->getActionRunner(), nullptr);
}

}  // namespace
