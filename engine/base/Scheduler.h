#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A member callback of a reference-counted object, run by the scheduler with the elapsed seconds.
using SEL_SCHEDULE = void (Ref::*)(float);
using SchedulerFunc = std::function<void(float)>;

// Repeat count meaning "until unscheduled".
constexpr unsigned int REPEAT_FOREVER = UINT_MAX;

// Per-frame updates and interval timers, driven only by update(dt) (the director calls it once
// per frame), so time is whatever the caller says it is.
//
// Order within one update(dt): the per-frame updates by priority (lower first, equal priorities
// in the order they were scheduled), then the timers in the order they were scheduled.
//
// Timers: the first run comes delay + interval seconds after scheduling, then one every interval;
// repeat n means n + 1 runs. A timer runs at most once per frame (missed intervals are dropped,
// never run in a burst) and receives the seconds since its previous run.
//
// Targets are plain addresses and are not retained: whoever schedules on a target unschedules it
// before the target goes away (Node does so itself). Callbacks may schedule, unschedule, or
// destroy their own target; entries added during update(dt) join from the next frame.
class Scheduler {
public:
    // The priority the action manager's update uses: before every other update.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void update(float dt);

    // Per-frame update of a target, one per target. Scheduling it again with another priority
    // replaces the entry (and its callback); with the same priority nothing changes.
    void scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc callback);
    // The same for an object with `void update(float dt)`, which is called.
    template <typename T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdate(static_cast<void*>(target), priority, paused, [target](float dt) { target->update(dt); });
    }
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // Member-callback timers, one per (target, selector). Scheduling a live timer again only
    // changes its interval (its progress, repeat count and callback stay); a timer that is in
    // its last run, or gone, is armed afresh with all the new settings.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                  float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // Keyed function timers on any address, one per (target, key); same rescheduling rule.
    void schedule(SchedulerFunc callback, void* target, float interval, unsigned int repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(SchedulerFunc callback, void* target, float interval, bool paused,
                  const std::string& key);
    void scheduleOnce(SchedulerFunc callback, void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Timers and the update of one target.
    void unscheduleAllForTarget(void* target);
    // Everything, the action manager's update included (see Director::reregisterActionManager).
    void unscheduleAll();

    // A target's pause state covers its update and all its timers, and timers added while it
    // lasts; it is kept while the target has anything scheduled. Paused entries do not run and
    // their time stands still. A schedule call on a target that has entries takes the target's
    // state; the paused argument applies to a target that has none.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Runs fn on the UI thread at the start of the next frame; unscheduleAll leaves it alone.
    void performFunctionInUIThread(std::function<void()> fn);

private:
    struct Timer {
        void* target = nullptr;
        Ref* refTarget = nullptr;
        SEL_SCHEDULE selector = nullptr;
        std::string key;
        SchedulerFunc callback;
        double interval = 0.0;
        double elapsed = 0.0;  // negative while the delay runs
        double sinceLastRun = 0.0;
        unsigned int repeat = 0;
        unsigned int runs = 0;
        bool paused = false;
        bool dead = false;
        bool finishing = false;  // inside its last run
    };
    struct UpdateEntry {
        void* target = nullptr;
        int priority = 0;
        std::uint64_t order = 0;
        SchedulerFunc callback;
        bool paused = false;
        bool dead = false;
    };
    struct TargetState {
        bool paused = false;
        std::vector<Timer*> timers;
        UpdateEntry* update = nullptr;
    };

    TargetState& stateFor(void* target, bool paused);
    void setTargetPaused(void* target, bool paused);
    Timer* findTimer(const void* target, SEL_SCHEDULE selector, const std::string* key) const;
    void armOrRetime(void* target, Ref* refTarget, SEL_SCHEDULE selector, const std::string* key,
                     SchedulerFunc callback, float interval, unsigned int repeat, float delay,
                     bool paused);
    void kill(Timer* timer);
    void kill(UpdateEntry* entry);
    void detachTimer(Timer* timer);
    void dropStateIfEmpty(void* target);
    void insertUpdate(UpdateEntry* entry);
    void mergePending();
    void purge();
    void runTimer(Timer* timer, float dt);

    std::unordered_map<const void*, TargetState> _targets;
    std::vector<UpdateEntry*> _updates;  // sorted by (priority, order)
    std::vector<UpdateEntry*> _updatesToAdd;
    std::vector<Timer*> _timers;         // in scheduling order
    std::vector<Timer*> _timersToAdd;
    std::uint64_t _nextOrder = 0;
    bool _updating = false;
    bool _needsPurge = false;
};

}  // namespace engine

// Turns a member function `void C::m(float)` of a Ref subclass into a SEL_SCHEDULE.
#define ENGINE_SCHEDULE_SELECTOR(_SELECTOR) static_cast<::engine::SEL_SCHEDULE>(&_SELECTOR)
