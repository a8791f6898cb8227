/*
 * Keeps track of the node an action runs on, and scales the time another action sees. Speed
 * forwards start, stop and step to its inner action, multiplying dt on the way, so the inner
 * action keeps its own clock and decides when both are done.
 */
#include "engine/2d/Action.h"

#include <cmath>

#include "engine/2d/ActionInterval.h"

namespace engine {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

void Action::stop() {
    // _originalTarget is left set, so it can still be read after the stop.
    _target = nullptr;
}

// --- Speed

Speed* Speed::create(ActionInterval* action, float speed) {
    auto* result = new Speed();
    if (!result->initWithAction(action, speed)) {
        delete result;
        return nullptr;
    }
    result->autorelease();
    return result;
}

Speed::Speed() = default;

Speed::~Speed() = default;

bool Speed::initWithAction(ActionInterval* action, float speed) {
    if (!action) return false;
    setInnerAction(action);
    setSpeed(speed);
    return true;
}

void Speed::setSpeed(float speed) {
    // NaN and infinity end up as 0 too; at 0 the inner action gets steps of dt 0 and stands still.
    _speed = std::isfinite(speed) && speed > 0.f ? speed : 0.f;
}

ActionInterval* Speed::getInnerAction() const {
    return _inner.get();
}

void Speed::setInnerAction(ActionInterval* action) {
    // Null is ignored: once set, _inner stays set, and the other methods use it unchecked.
    if (action) _inner.reset(action);
}

Speed* Speed::clone() const {
    return create(_inner->clone(), _speed);
}

Speed* Speed::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    return reversed ? create(reversed, _speed) : nullptr;
}

bool Speed::isDone() const {
    return _inner->isDone();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    _inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    _inner->step(dt * _speed);
}

}  // namespace engine
