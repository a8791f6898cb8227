/*
 * Runs per-frame callbacks and interval timers from one call to update(dt). A schedule call
 * creates a heap entry held in two places: a run list, which owns it, and the state of its target,
 * through which it is found again. Unscheduling marks the entry dead and unlinks it from the
 * target; purge() later takes it off the run list and frees it. While update() is looping, new
 * entries go to pending lists and dead ones stay allocated, so an entry whose callback is running
 * stays valid. Afterwards purge() and then mergePending() settle both.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/UIThread.h"

namespace engine {

namespace {
// Float frame times summed up land a hair below the interval they should reach (ten frames of
// 0.7f add up to 6.9999999 s); this much early is still on time.
constexpr double kOnTimeSlack = 1e-5;
}  // namespace

Scheduler::Scheduler() = default;

// The four lists together own the entries, dead ones included, while _targets merely points at
// them, so nothing is deleted through it.
Scheduler::~Scheduler() {
    for (UpdateEntry* e : _updates) delete e;
    for (UpdateEntry* e : _updatesToAdd) delete e;
    for (Timer* t : _timers) delete t;
    for (Timer* t : _timersToAdd) delete t;
}

Scheduler::TargetState& Scheduler::stateFor(void* target, bool paused) {
    // An existing state wins over the paused argument. The returned reference survives later
    // insertions into the map but not the erasing of this state, so fetch it after any kill().
    auto it = _targets.find(target);
    if (it != _targets.end()) return it->second;
    TargetState& state = _targets[target];
    state.paused = paused;
    return state;
}

// A non-null key searches the keyed timers, which have a null selector; that test keeps a selector
// timer, whose key is empty, from matching. Pending timers are found as well, killed ones are not.
Scheduler::Timer* Scheduler::findTimer(const void* target, SEL_SCHEDULE selector,
                                       const std::string* key) const {
    auto it = _targets.find(target);
    if (it == _targets.end()) return nullptr;
    for (Timer* t : it->second.timers) {
        if (key ? (!t->selector && t->key == *key) : (t->selector == selector)) return t;
    }
    return nullptr;
}

void Scheduler::armOrRetime(void* target, Ref* refTarget, SEL_SCHEDULE selector,
                            const std::string* key, SchedulerFunc callback, float interval,
                            unsigned int repeat, float delay, bool paused) {
    // NaN, infinite and negative values all become 0, which for the interval means a run on every
    // frame.
    const double safeInterval = std::isfinite(interval) && interval > 0.f ? interval : 0.0;
    const double safeDelay = std::isfinite(delay) && delay > 0.f ? delay : 0.0;
    if (Timer* existing = findTimer(target, selector, key)) {
        // A finishing timer is killed by runTimer() as soon as its callback returns, so a new
        // interval on it would be lost. It is replaced by a fresh timer instead.
        if (!existing->finishing) {
            // The running callback may be the one rescheduling itself: keep it, change the pace.
            existing->interval = safeInterval;
            return;
        }
        // Read before kill(), which may erase the state that stateFor() would otherwise take the
        // pause flag from.
        paused = existing->paused;
        kill(existing);  // may drop the target's state
    }
    auto* timer = new Timer;
    timer->target = target;
    timer->refTarget = refTarget;
    timer->selector = selector;
    if (key) timer->key = *key;
    timer->callback = std::move(callback);
    timer->interval = safeInterval;
    // Starting below zero adds the delay to the first wait: with delay 2 and interval 0.5, elapsed
    // climbs from -2 to 0.5, so the first run comes after 2.5 s.
    timer->elapsed = -safeDelay;
    timer->repeat = repeat;
    TargetState& state = stateFor(target, paused);
    timer->paused = state.paused;
    // Linked to the target at once, even if the timer waits in _timersToAdd, so that it can be
    // found, paused or killed before its first frame.
    state.timers.push_back(timer);
    (_updating ? _timersToAdd : _timers).push_back(timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                         float delay, bool paused) {
    if (!selector || !target) return;
    armOrRetime(target, target, selector, nullptr, nullptr, interval, repeat, delay, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, REPEAT_FOREVER, 0.f, paused);
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || !target) return;
    if (key.empty()) {
        log("Scheduler: a function timer needs a key; ignored");
        return;
    }
    // The null selector is what marks the timer as keyed. The Ref pointer stays null too, because
    // the target may be any address.
    armOrRetime(target, nullptr, nullptr, &key, std::move(callback), interval, repeat, delay, paused);
}

void Scheduler::schedule(SchedulerFunc callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.f, paused, key);
}

void Scheduler::scheduleOnce(SchedulerFunc callback, void* target, float delay,
                             const std::string& key) {
    // Repeat 0 gives one run, and interval 0 makes the delay the whole wait. Calling this again
    // while the key is still waiting does not restart the delay, since armOrRetime() then changes
    // just the interval.
    schedule(std::move(callback), target, 0.f, 0, delay, false, key);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (Timer* t = findTimer(target, selector, nullptr)) kill(t);
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    const Timer* t = findTimer(target, selector, nullptr);
    // A timer inside its last run counts as gone, so a callback asking about itself at that point
    // gets false.
    return t && !t->finishing;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* t = findTimer(target, nullptr, &key)) kill(t);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    const Timer* t = findTimer(target, nullptr, &key);
    return t && !t->finishing;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, SchedulerFunc callback) {
    if (!target || !callback) return;
    auto found = _targets.find(target);
    if (found != _targets.end() && found->second.update) {
        if (found->second.update->priority == priority) return;
        paused = found->second.paused;  // the entry's replacement keeps the target's state
        kill(found->second.update);      // may drop the target's state
    }
    TargetState& state = stateFor(target, paused);
    auto* entry = new UpdateEntry;
    entry->target = target;
    entry->priority = priority;
    // The number grows with each new entry, so an update moved to another priority goes behind
    // those already there.
    entry->order = _nextOrder++;
    entry->callback = std::move(callback);
    entry->paused = state.paused;
    state.update = entry;
    // Inserting into _updates now could shift the running entry to the next index, and the loop in
    // update() would call it twice.
    if (_updating) {
        _updatesToAdd.push_back(entry);
    } else {
        insertUpdate(entry);
    }
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end() && it->second.update) kill(it->second.update);
}

bool Scheduler::isUpdateScheduled(void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.update != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    // kill() drops the state once it is empty; work on a copy of what it holds.
    std::vector<Timer*> timers = it->second.timers;
    // Taken before the loop: if there is no update, killing the last timer erases the state and
    // leaves the iterator dangling.
    UpdateEntry* update = it->second.update;
    for (Timer* t : timers) kill(t);
    if (update) kill(update);
}

void Scheduler::unscheduleAll() {
    auto retire = [](auto& list) {
        // Marked, not deleted, because the caller may be the callback of one of these entries; in
        // that case update() purges them when its loops are done.
        for (auto* entry : list) entry->dead = true;
    };
    retire(_updates);
    retire(_updatesToAdd);
    retire(_timers);
    retire(_timersToAdd);
    _targets.clear();
    _needsPurge = true;
    if (!_updating) purge();
}

// The flag is copied into each entry so that update() needs no lookup per call. A target with
// nothing scheduled has no state, and pausing it has no effect.
void Scheduler::setTargetPaused(void* target, bool paused) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    it->second.paused = paused;
    for (Timer* t : it->second.timers) t->paused = paused;
    if (it->second.update) it->second.update->paused = paused;
}

void Scheduler::pauseTarget(void* target) {
    setTargetPaused(target, true);
}

void Scheduler::resumeTarget(void* target) {
    setTargetPaused(target, false);
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

// Goes straight to the UI thread's queue and touches none of the scheduler's own lists.
void Scheduler::performFunctionInUIThread(std::function<void()> fn) {
    runOnUIThread(std::move(fn));
}

void Scheduler::detachTimer(Timer* timer) {
    auto it = _targets.find(timer->target);
    if (it == _targets.end()) return;
    auto& timers = it->second.timers;
    timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
    dropStateIfEmpty(timer->target);
}

void Scheduler::dropStateIfEmpty(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end() && it->second.timers.empty() && !it->second.update) _targets.erase(it);
}

void Scheduler::kill(Timer* timer) {
    // A second kill is harmless. This happens when a callback unschedules itself during its last
    // run and runTimer() then kills it again.
    if (timer->dead) return;
    timer->dead = true;
    detachTimer(timer);
    _needsPurge = true;
    // A callback may be running while we are inside update(); then it goes with the purge.
    if (!_updating) SchedulerFunc().swap(timer->callback);
}

void Scheduler::kill(UpdateEntry* entry) {
    if (entry->dead) return;
    entry->dead = true;
    auto it = _targets.find(entry->target);
    if (it != _targets.end() && it->second.update == entry) {
        it->second.update = nullptr;
        dropStateIfEmpty(entry->target);
    }
    _needsPurge = true;
    // Outside update() the captured objects are released at once, although the entry itself stays
    // until the next purge().
    if (!_updating) SchedulerFunc().swap(entry->callback);
}

// Priorities are compared, not subtracted, because PRIORITY_SYSTEM is INT_MIN and a difference
// could overflow. A new 0 put into priorities 0, 0, 5 lands just before the 5.
void Scheduler::insertUpdate(UpdateEntry* entry) {
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), entry,
                                [](const UpdateEntry* a, const UpdateEntry* b) {
                                    return a->priority != b->priority ? a->priority < b->priority
                                                                      : a->order < b->order;
                                });
    _updates.insert(pos, entry);
}

// Updates are sorted in by the order number they got when scheduled; timers are appended, which
// keeps their scheduling order.
void Scheduler::mergePending() {
    std::vector<UpdateEntry*> updates;
    updates.swap(_updatesToAdd);
    for (UpdateEntry* e : updates) insertUpdate(e);
    _timers.insert(_timers.end(), _timersToAdd.begin(), _timersToAdd.end());
    _timersToAdd.clear();
}

void Scheduler::purge() {
    if (!_needsPurge) return;
    // Cleared before anything is freed, so that a kill() made by a destructor below sets it again
    // and is not forgotten.
    _needsPurge = false;
    // Out of the lists first: freeing a callback may run destructors that schedule again.
    std::vector<UpdateEntry*> deadUpdates;
    std::vector<Timer*> deadTimers;
    auto sweep = [](auto& list, auto& graveyard) {
        // The partition keeps the live entries in order, which the sorted updates and the timers
        // rely on, and keeps the dead pointers intact at the tail. std::remove_if would leave that
        // tail unspecified.
        auto end = std::stable_partition(list.begin(), list.end(), [](auto* e) { return !e->dead; });
        graveyard.insert(graveyard.end(), end, list.end());
        list.erase(end, list.end());
    };
    sweep(_updates, deadUpdates);
    sweep(_updatesToAdd, deadUpdates);
    sweep(_timers, deadTimers);
    sweep(_timersToAdd, deadTimers);
    for (UpdateEntry* e : deadUpdates) delete e;
    for (Timer* t : deadTimers) delete t;
}

void Scheduler::runTimer(Timer* t, float dt) {
    t->elapsed += dt;
    t->sinceLastRun += dt;
    if (t->elapsed + kOnTimeSlack < t->interval) return;
    // The callback gets the real time since its last run, not the interval; on the first run this
    // includes the delay.
    const float passed = static_cast<float>(t->sinceLastRun);
    t->sinceLastRun = 0.0;
    ++t->runs;
    // With repeat 2 the third run is the last, as runs is then 3.
    const bool last = t->repeat != REPEAT_FOREVER && t->runs > t->repeat;
    if (last) {
        t->finishing = true;
    } else if (t->interval <= 0.0) {
        t->elapsed = 0.0;
    } else {
        // The overshoot is carried over to keep the average pace. With interval 1 and frames of
        // 0.4, the timer runs at 1.2, keeps 0.2 and runs again at 2.0 instead of 2.4.
        t->elapsed -= t->interval;
        // After a long frame more than one interval may be left: 3.5 with interval 1 becomes 2.5,
        // then 0.5, which drops the two missed runs.
        if (t->elapsed + kOnTimeSlack >= t->interval) t->elapsed = std::fmod(t->elapsed, t->interval);
    }
    // The timer's bookkeeping is finished before the call, because the callback may retime or kill
    // this very timer.
    if (t->selector) {
        (t->refTarget->*(t->selector))(passed);
    } else {
        t->callback(passed);
    }
    if (last) kill(t);
}

void Scheduler::update(float dt) {
    // A nested pass would end by clearing _updating and purging entries whose callbacks are still
    // on the stack.
    if (_updating) {
        log("Scheduler: update called from inside an update; ignored");
        return;
    }
    // A NaN added to elapsed would stay there and stall the timer for good. With 0 the frame still
    // runs, but no time passes.
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    purge();
    _updating = true;
    // Entries scheduled by callbacks wait in the pending lists, so these loops see fixed lists.
    for (std::size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry* e = _updates[i];
        // The flags are tested right before each call, so a callback can stop an entry that comes
        // later in the same frame.
        if (!e->dead && !e->paused) e->callback(dt);
    }
    for (std::size_t i = 0; i < _timers.size(); ++i) {
        Timer* t = _timers[i];
        if (!t->dead && !t->paused) runTimer(t, dt);
    }
    // Cleared first, so that whatever the destructors in purge() schedule goes straight into the
    // run lists. Purging before merging also drops entries that were added and killed within the
    // same frame.
    _updating = false;
    purge();
    mergePending();
}

}  // namespace engine
