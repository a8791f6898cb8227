/*
 * Bends the time curve of an interval action. The ease keeps the clock itself, with the inner
 * action's duration, and hands the inner action update(ease(t)) in place of step(), so the inner
 * action's own elapsed time plays no part. The inner action must be started first, as it reads its
 * starting values then.
 */
#include "engine/2d/ActionEase.h"

namespace engine {

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    ActionInterval::initWithDuration(action->getDuration());
    _inner.reset(action);
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    _inner->update(ease(t));
}

namespace {
template <typename T>
T* makeEase(ActionInterval* action) {
    if (!action) return nullptr;
    T* ease = new T();
    ease->initWithAction(action);
    ease->autorelease();
    return ease;
}
}  // namespace

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return makeEase<EaseBackOut>(action);
}

float EaseBackOut::ease(float t) const {
    const float u = t - 1.f;
    // t = 0 gives 0, t = 0.5 gives about 1.088 (already past the end) and t = 1 gives exactly 1.
    return u * u * ((OVERSHOOT + 1.f) * u + OVERSHOOT) + 1.f;
}

EaseBackOut* EaseBackOut::clone() const {
    return create(_inner->clone());
}

// Back-in at t equals 1 minus back-out at 1 - t, so swapping the curve along with the action
// retraces the same path backwards.
ActionEase* EaseBackOut::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    return reversed ? static_cast<ActionEase*>(EaseBackIn::create(reversed)) : nullptr;
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return makeEase<EaseBackIn>(action);
}

float EaseBackIn::ease(float t) const {
    const float s = EaseBackOut::OVERSHOOT;
    // t = 0.5 gives about -0.088: the inner action must cope with a time below 0.
    return t * t * ((s + 1.f) * t - s);
}

EaseBackIn* EaseBackIn::clone() const {
    return create(_inner->clone());
}

ActionEase* EaseBackIn::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    return reversed ? static_cast<ActionEase*>(EaseBackOut::create(reversed)) : nullptr;
}

}  // namespace engine
