/*
 * Checks when a frame-driven scheduler runs its callbacks. Time moves only through update(dt), so
 * tests count frames and compare the frame numbers of the runs with worked-out ones. Entries come
 * in two kinds, per-target updates ordered by priority and timers with an interval, repeat count
 * and delay; within a frame the updates run first. Timers are told apart by target together with a
 * key or member selector. Several tests have callbacks that change the scheduler or destroy their
 * target in the middle of a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UIThread.h"

using engine::REPEAT_FOREVER;
using engine::Ref;
using engine::Scheduler;

namespace {

// Records the frame of every run.
class Ticker : public Ref {
public:
    void tick(float dt) {
        frames.push_back(*frame);
        dts.push_back(dt);
    }
    const int* frame = nullptr;
    std::vector<int> frames;
    std::vector<float> dts;
};

class SchedulerTest : public ::testing::Test {
protected:
    // The counter goes up before the update, so callbacks in the first update see frame 1.
    void run(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            scheduler.update(dt);
        }
    }
    Scheduler scheduler;
    int frame = 0;
};

// One schedule and the frames it must run in. repeat counts the runs after the first, so 0 is a
// one-shot; delay and interval add up before the first run.
struct FiringCase {
    const char* name;
    float interval;
    unsigned int repeat;
    float delay;
    float dt;
    int frames;
    std::vector<int> expected;
};

// The rows are worked out as time over dt: a delay of 1 plus an interval of 0.5 at 0.25 a frame
// gives 6, then 8 and 10. A frame of 2.5 with an interval of 1 still gives one run, not two. In
// the last row ten additions of 0.07f need not reach 0.7f exactly, yet frame 10 is required, so
// the comparison has to allow for rounding.
const FiringCase kFiringCases[] = {
    {"first run one interval after scheduling", 1.f, REPEAT_FOREVER, 0.f, 0.25f, 9, {4, 8}},
    {"delay comes before the first interval", 0.5f, REPEAT_FOREVER, 1.f, 0.25f, 10, {6, 8, 10}},
    {"interval zero runs every frame", 0.f, REPEAT_FOREVER, 0.f, 0.1f, 3, {1, 2, 3}},
    {"interval below a frame runs once per frame", 0.02f, REPEAT_FOREVER, 0.f, 1.f / 30.f, 3, {1, 2, 3}},
    {"a long frame drops the missed runs", 1.f, REPEAT_FOREVER, 0.f, 2.5f, 3, {1, 2, 3}},
    {"one-shot after its delay", 0.f, 0, 1.f, 0.25f, 8, {4}},
    {"repeat 2 runs three times", 0.5f, 2, 0.f, 0.5f, 6, {1, 2, 3}},
    {"float frame times reach the interval", 0.7f, REPEAT_FOREVER, 0.f, 0.07f, 20, {10, 20}},
};

TEST_F(SchedulerTest, MemberTimersFireOnTime) {
    for (const FiringCase& c : kFiringCases) {
        Scheduler local;
        int f = 0;
        Ticker t;
        t.frame = &f;
        local.schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::tick), &t, c.interval, c.repeat, c.delay, false);
        for (int i = 0; i < c.frames; ++i) {
            ++f;
            local.update(c.dt);
        }
        EXPECT_EQ(t.frames, c.expected) << c.name;
    }
}

TEST_F(SchedulerTest, KeyedFunctionTimersFireOnTime) {
    for (const FiringCase& c : kFiringCases) {
        Scheduler local;
        int f = 0;
        std::vector<int> frames;
        int target = 0;
        local.schedule([&](float) { frames.push_back(f); }, &target, c.interval, c.repeat, c.delay, false, "k");
        for (int i = 0; i < c.frames; ++i) {
            ++f;
            local.update(c.dt);
        }
        EXPECT_EQ(frames, c.expected) << c.name;
    }
}

TEST_F(SchedulerTest, RepeatTwentySixRunsTwentySevenTimesTheFirstAfterOneInterval) {
    Ticker t;
    t.frame = &frame;
    // Two seconds at 30 frames a second are 60 frames, so run 27 falls on frame 1620; the 1800
    // frames below would fit 30 runs.
    scheduler.schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::tick), &t, 2.f, 26, 0.f, false);
    run(30 * 60, 1.f / 30.f);  // a minute: room for more runs than allowed
    ASSERT_EQ(t.frames.size(), 27u);
    EXPECT_EQ(t.frames.front(), 60);
    EXPECT_EQ(t.frames.back(), 27 * 60);
    EXPECT_NEAR(t.dts.front(), 2.f, 1e-4);
    EXPECT_FALSE(scheduler.isScheduled(ENGINE_SCHEDULE_SELECTOR(Ticker::tick), &t));
}

TEST_F(SchedulerTest, SchedulingAgainKeepsOneTimerWithTheNewInterval) {
    Ticker t;
    t.frame = &frame;
    const auto sel = ENGINE_SCHEDULE_SELECTOR(Ticker::tick);
    scheduler.schedule(sel, &t, 1.f, false);
    run(2, 0.25f);  // half a second into the first interval
    scheduler.schedule(sel, &t, 0.25f, false);
    scheduler.schedule(sel, &t, 0.25f, false);
    run(3, 0.25f);
    EXPECT_EQ(t.frames, (std::vector<int>{3, 4, 5}));

    int target = 0;
    int runs = 0;
    scheduler.schedule([&](float) { ++runs; }, &target, 1.f, false, "poll");
    scheduler.schedule([&](float) { runs += 100; }, &target, 0.5f, false, "poll");
    run(2, 0.25f);
    // Two frames make 0.5: keeping the old interval would give 0 runs, taking the new callback
    // 100.
    EXPECT_EQ(runs, 1) << "one timer, the first callback, the new interval";
}

TEST_F(SchedulerTest, ACallbackCanChangeItsOwnPaceOrArmItselfAgain) {
    int target = 0;
    std::vector<int> fast;
    scheduler.schedule(
        [&](float) {
            fast.push_back(frame);
            // Same key and target, so only the pace changes and the empty callback is dropped. The
            // first run comes at frame 5 after 0.5, then one follows each 0.1.
            scheduler.schedule([](float) {}, &target, 0.1f, false, "pace");
        },
        &target, 0.5f, false, "pace");
    run(7, 0.1f);
    EXPECT_EQ(fast, (std::vector<int>{5, 6, 7}));

    std::vector<int> once;
    std::function<void(float)> rearm = [&](float) {
        once.push_back(frame);
        // The timer is on its last run while this arms it again under the same key; the new one
        // must survive the end of the old. Started after frame 7, 0.5 gives frame 12 and then 17.
        if (once.size() < 2) scheduler.scheduleOnce(rearm, &target, 0.5f, "once");
    };
    scheduler.scheduleOnce(rearm, &target, 0.5f, "once");
    run(12, 0.1f);
    EXPECT_EQ(once, (std::vector<int>{12, 17})) << "armed at frame 7, again from its last run";
}

TEST_F(SchedulerTest, UnscheduleFromInsideACallback) {
    int a = 0;
    int b = 0;
    int selfRuns = 0;
    int victimRuns = 0;
    scheduler.schedule(
        [&](float) {
            if (++selfRuns == 3) scheduler.unschedule("self", &a);
        },
        &a, 0.f, false, "self");
    // Scheduled later, so it runs after "killer" within each frame.
    scheduler.schedule([&](float) { scheduler.unschedule("victim", &b); }, &a, 0.f, false, "killer");
    scheduler.schedule([&](float) { ++victimRuns; }, &b, 0.f, false, "victim");
    run(10, 0.1f);
    EXPECT_EQ(selfRuns, 3);
    EXPECT_EQ(victimRuns, 0) << "unscheduled earlier in the same frame";
    EXPECT_FALSE(scheduler.isScheduled("self", &a));
    EXPECT_TRUE(scheduler.isScheduled("killer", &a));
}

// A target that schedules on itself and cleans up in its destructor, as nodes do.
class SelfDestroying : public Ref {
public:
    SelfDestroying(Scheduler& s, int& laterRuns) : scheduler(s), later(laterRuns) {
        scheduler.scheduleUpdate(this, 0, false, [this](float) { update(); });
        scheduler.schedule(ENGINE_SCHEDULE_SELECTOR(SelfDestroying::tick), this, 0.f, false);
        scheduler.schedule([this](float) { ++later; }, this, 0.f, false, "later");
    }
    // Runs while one of the target's own callbacks is still on the stack, so the scheduler must
    // cope with losing the entry it is calling.
    ~SelfDestroying() override { scheduler.unscheduleAllForTarget(this); }
    void update() {
        if (dieInUpdate) release();
    }
    // After a release in update, a call to tick in the same frame would use freed memory, so the
    // frame must skip it.
    void tick(float) { release(); }
    Scheduler& scheduler;
    int& later;
    bool dieInUpdate = false;
};

TEST_F(SchedulerTest, ATargetDestroyedInsideItsOwnCallback) {
    for (bool inUpdate : {false, true}) {
        int laterRuns = 0;
        auto* target = new SelfDestroying(scheduler, laterRuns);
        target->dieInUpdate = inUpdate;
        run(3, 0.1f);
        EXPECT_EQ(laterRuns, 0) << "its later timer died with it; inUpdate=" << inUpdate;
        EXPECT_FALSE(scheduler.isScheduled("later", target));
    }
}

TEST_F(SchedulerTest, KeyedTimersOnPlainAddressesAreKeptPerTarget) {
    struct Bot {
        int presses = 0;
    } red, green;
    scheduler.scheduleOnce([&](float) { ++red.presses; }, &red, 1.f, "replyDiceRoll");
    scheduler.scheduleOnce([&](float) { ++green.presses; }, &green, 1.f, "replyDiceRoll");
    scheduler.schedule([&](float) { ++red.presses; }, &red, 0.5f, false, "other");
    EXPECT_TRUE(scheduler.isScheduled("replyDiceRoll", &red));
    scheduler.unschedule("replyDiceRoll", &green);
    EXPECT_FALSE(scheduler.isScheduled("replyDiceRoll", &green));
    EXPECT_TRUE(scheduler.isScheduled("replyDiceRoll", &red));
    // Four frames make one second: the one-shot runs at frame 4 and "other" at 2 and 4, three in
    // total.
    run(4, 0.25f);
    EXPECT_EQ(red.presses, 3);  // once plus "other" twice
    EXPECT_EQ(green.presses, 0);
    EXPECT_FALSE(scheduler.isScheduled("replyDiceRoll", &red)) << "a finished one-shot is gone";
    scheduler.unscheduleAllForTarget(&red);
    run(4, 0.25f);
    EXPECT_EQ(red.presses, 3);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    std::vector<std::string> calls;
    struct Entry {
        int priority;
        const char* name;
    };
    const Entry entries[] = {{5, "p5"}, {0, "a"}, {-3, "m3"}, {0, "b"}, {Scheduler::PRIORITY_SYSTEM, "system"}};
    int targets[5] = {};
    int timerTarget = 0;
    // Scheduled before the updates, so its last place shows that the order of phases decides, not
    // that of scheduling.
    scheduler.schedule([&](float) { calls.push_back("timer"); }, &timerTarget, 0.f, false, "t");
    for (int i = 0; i < 5; ++i) {
        scheduler.scheduleUpdate(&targets[i], entries[i].priority, false,
                                 [&calls, name = entries[i].name](float) { calls.push_back(name); });
    }
    run(1, 0.1f);
    // Lower priorities run first; a and b share 0 and keep the order they were scheduled in.
    EXPECT_EQ(calls, (std::vector<std::string>{"system", "m3", "a", "b", "p5", "timer"}));

    calls.clear();
    // A target has one update, so this moves a to -10 and replaces its callback, unlike a keyed
    // timer, which keeps the first one.
    scheduler.scheduleUpdate(&targets[1], -10, false, [&](float) { calls.push_back("a moved"); });
    scheduler.unscheduleUpdate(&targets[3]);
    run(1, 0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"system", "a moved", "m3", "p5", "timer"}));
}

TEST_F(SchedulerTest, PausedTargetsStandStill) {
    Ticker t;
    t.frame = &frame;
    int updates = 0;
    scheduler.scheduleUpdate(&t, 0, false, [&](float) { ++updates; });
    scheduler.schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::tick), &t, 1.f, false);
    run(2, 0.25f);
    scheduler.pauseTarget(&t);
    EXPECT_TRUE(scheduler.isTargetPaused(&t));
    int lateRuns = 0;
    // The false does not override the pause of the target: this timer waits as well.
    scheduler.schedule([&](float) { ++lateRuns; }, &t, 0.f, false, "added while paused");
    run(20, 0.25f);
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(t.frames.empty());
    EXPECT_EQ(lateRuns, 0);
    scheduler.resumeTarget(&t);
    // Pausing came at frame 2 with 0.5 of 1 elapsed; the 20 paused frames add nothing, so two more
    // complete the interval at frame 24.
    run(2, 0.25f);
    EXPECT_EQ(t.frames, (std::vector<int>{24})) << "the half second left runs after the pause";
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(lateRuns, 2);

    int other = 0;
    int pausedRuns = 0;
    scheduler.scheduleUpdate(&other, 0, true, [&](float) { ++pausedRuns; });
    run(3, 0.25f);
    EXPECT_EQ(pausedRuns, 0);
    EXPECT_TRUE(scheduler.isTargetPaused(&other));
}

TEST_F(SchedulerTest, EntriesAddedDuringAFrameStartFromTheNext) {
    int a = 0;
    int b = 0;
    std::vector<int> timerFrames;
    std::vector<int> updateFrames;
    scheduler.scheduleOnce(
        [&](float) {
            scheduler.schedule([&](float) { timerFrames.push_back(frame); }, &b, 0.2f, false, "new");
            scheduler.scheduleUpdate(&b, -1, false, [&](float) { updateFrames.push_back(frame); });
        },
        &a, 0.f, "spawn");
    // "spawn" runs in frame 1, whose time does not count for the new entries. The update starts in
    // frame 2, and the timer reaches 0.2 in frame 3; its next run would be frame 5.
    run(4, 0.1f);
    EXPECT_EQ(updateFrames, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(timerFrames, (std::vector<int>{3})) << "one interval after it was scheduled";
}

TEST_F(SchedulerTest, UnscheduleAllStopsEverythingButLeavesTheUIQueue) {
    // The queue is shared beyond this scheduler, so leftovers would upset the count of 1 that
    // drain returns below.
    engine::uiThreadQueue().clear();
    int a = 0;
    int runs = 0;
    scheduler.scheduleUpdate(&a, 0, false, [&](float) {
        ++runs;
        scheduler.unscheduleAll();
    });
    scheduler.schedule([&](float) { runs += 100; }, &a, 0.f, false, "after");
    bool ran = false;
    scheduler.performFunctionInUIThread([&] { ran = true; });
    run(3, 0.1f);
    EXPECT_EQ(runs, 1) << "the timer after the update never ran";
    EXPECT_FALSE(scheduler.isScheduled("after", &a));
    EXPECT_FALSE(scheduler.isUpdateScheduled(&a));
    // Three updates have passed and the function is still waiting: update does not drain the
    // queue, and unscheduleAll does not empty it.
    EXPECT_EQ(engine::uiThreadQueue().drain(), 1u);
    EXPECT_TRUE(ran);
}

TEST_F(SchedulerTest, BadArgumentsAreDropped) {
    int a = 0;
    scheduler.schedule([](float) {}, &a, 1.f, false, "");
    scheduler.schedule(engine::SchedulerFunc(), &a, 1.f, false, "k");
    scheduler.schedule([](float) {}, nullptr, 1.f, false, "k");
    scheduler.scheduleUpdate(nullptr, 0, false, [](float) {});
    EXPECT_FALSE(scheduler.isScheduled("", &a));
    EXPECT_FALSE(scheduler.isScheduled("k", &a));
    int runs = 0;
    // Repeat 0 allows one run, which comes in the first frame because interval and delay are taken
    // as 0.
    scheduler.schedule([&](float) { ++runs; }, &a, -3.f, 0, -1.f, false, "negative");
    run(1, -5.f);  // a negative frame counts as no time
    EXPECT_EQ(runs, 1) << "negative interval and delay count as zero";
}

}  // namespace
