/*
 * Actions that spread a change to a node over a duration, and containers that combine them.
 * step(dt) adds up elapsed seconds, turns them into a normalised t and calls update(t), which
 * applies the state for t. Sequence, Spawn and Repeat drive their children through update() with a
 * t worked out from their own, so a child's own clock stays at 0 there; RepeatForever passes
 * seconds to its child's step() instead. Starting values are read from the node in
 * startWithTarget(), so an action has to be started before it is updated.
 */
#include "engine/2d/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Animation.h"
#include "engine/2d/Node.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"

namespace engine {

namespace {

// Frame times add up in float: thirty steps of 1/30 s fall a hair short of 1 s. Within this
// much of its end an action counts as done.
constexpr float kTimeSlack = 1e-5f;

// Negative, NaN and infinite durations become 0, which makes the action finish on its first step.
// Later code can then divide by any duration above 0.
float saneDuration(float duration) {
    return std::isfinite(duration) && duration > 0.f ? duration : 0.f;
}

template <typename T, typename... Args>
T* make(Args&&... args) {
    return createAutoreleasedBy<T>([&](T* action) { return action->initWithDuration(std::forward<Args>(args)...); });
}

// Works in float and clamps at the end because an easing may pass a t outside 0 to 1: from 255 to
// 0 at t = 1.1 gives -25.5, which must become 0 and not wrap round to a bright value.
std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, float t) {
    const float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The sum can leave the byte range even for t within 0 to 1: 10 with a delta of -20 reaches -10 at
// t = 1 and is held at 0.
std::uint8_t addByte(std::uint8_t from, std::int16_t delta, float t) {
    const float v = static_cast<float>(from) + static_cast<float>(delta) * t;
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Lets callers end a list with nullptr or pass on a failed create(); the containers can then use
// their children unchecked.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    for (FiniteTimeAction* a : actions) {
        if (a) out.push_back(a);
    }
    return out;
}

void retainAll(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->retain();
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}

}  // namespace

// --- ActionInterval

bool ActionInterval::initWithDuration(float duration) {
    _duration = saneDuration(duration);
    _elapsed = 0.f;
    _started = false;
    return true;
}

// Without the _started test, an action of duration 0 would count as done before it had run at all.
bool ActionInterval::isDone() const {
    return _started && _elapsed + kTimeSlack >= _duration;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.f;
    _started = true;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        // The first step shows the start, so a first animation frame is seen for its whole delay.
        _firstTick = false;
        _elapsed = 0.f;
    } else if (std::isfinite(dt) && dt > 0.f) {
        // _elapsed may run past the duration; RepeatForever reads that surplus to carry it into
        // the next run.
        _elapsed += dt;
    }
    float t = 1.f;
    // Near or past the end t is exactly 1, so the final state is hit precisely however the frame
    // times fell. A duration of 0 goes straight to 1 and avoids the division.
    if (_duration > 0.f && _elapsed + kTimeSlack < _duration) t = std::max(0.f, _elapsed / _duration);
    update(t);
}

// --- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return make<MoveBy>(duration, delta);
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    ActionInterval::initWithDuration(duration);
    _delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _delta);
}

MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target ? target->getPosition() : Vec2::ZERO;
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Moves by others meanwhile are kept: several MoveBy on one node add up.
    const Vec2 current = _target->getPosition();
    // Shifts the base by whatever others did since the last update. With a delta of 10, t = 0.5
    // puts the node at 5; if something else then moves it to 8, the base becomes 3 and t = 0.6
    // gives 3 + 6 = 9.
    _start += current - _previous;
    const Vec2 next = _start + _delta * t;
    _target->setPosition(next);
    // Must match what was just set, or the next update would take this action's own move for
    // someone else's.
    _previous = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return make<MoveTo>(duration, position);
}

bool MoveTo::initWithDuration(float duration, const Vec2& position) {
    ActionInterval::initWithDuration(duration);
    _end = position;
    return true;
}

MoveTo* MoveTo::clone() const {
    return create(_duration, _end);
}

MoveTo* MoveTo::reverse() const {
    // The way back depends on where the node stood at the start, which isn't known here. The other
    // "To" actions return null for the same reason, unless the opposite is fixed, as with FadeIn
    // and FadeOut.
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Overwritten at each start: a second run from another place needs another delta to arrive at
    // _end. MoveBy::update() does the rest.
    _delta = _end - _start;
}

// --- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) {
    return make<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    // Refused before anything is stored, since one NaN or infinite end value would spread to the
    // scale in update().
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY)) return false;
    ActionInterval::initWithDuration(duration);
    _endX = scaleX;
    _endY = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    return create(_duration, _endX, _endY);
}

ScaleTo* ScaleTo::reverse() const {
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target ? target->getScaleX() : 1.f;
    _startY = target ? target->getScaleY() : 1.f;
    // Kept as a delta so that ScaleBy can replace it after the start and share update().
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_startX + _deltaX * t);
    _target->setScaleY(_startY + _deltaY * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return make<ScaleBy>(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return make<ScaleBy>(duration, scaleX, scaleY);
}

ScaleBy* ScaleBy::clone() const {
    return create(_duration, _endX, _endY);
}

ScaleBy* ScaleBy::reverse() const {
    // Scaling by 0 loses the old size, and 1 / 0 would give an infinite factor.
    if (_endX == 0.f || _endY == 0.f) return nullptr;
    return create(_duration, 1.f / _endX, 1.f / _endY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Replaces the deltas from ScaleTo, which took _endX and _endY as final scales; here they are
    // factors. A node at scale 2 with a factor of 1.5 gets a delta of 1 and ends at 3.
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

// --- RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
    return make<RotateTo>(duration, degrees);
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    if (!std::isfinite(degrees)) return false;
    ActionInterval::initWithDuration(duration);
    _end = degrees;
    return true;
}

RotateTo* RotateTo::clone() const {
    return create(_duration, _end);
}

RotateTo* RotateTo::reverse() const {
    return nullptr;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target ? target->getRotation() : 0.f;
    // Takes the shorter way round. From 350 to 10 degrees the difference is -340, which becomes
    // +20, so the rotation runs up to 370 and not back through 180. A difference of exactly 180
    // either way is kept as it is.
    float delta = std::fmod(_end - _start, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta < -180.f) delta += 360.f;
    _delta = delta;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return make<RotateBy>(duration, deltaDegrees);
}

bool RotateBy::initWithDuration(float duration, float deltaDegrees) {
    if (!std::isfinite(deltaDegrees)) return false;
    ActionInterval::initWithDuration(duration);
    _delta = deltaDegrees;
    return true;
}

RotateBy* RotateBy::clone() const {
    return create(_duration, _delta);
}

RotateBy* RotateBy::reverse() const {
    return create(_duration, -_delta);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read once per start. Unlike MoveBy, update() sets the angle from this value, so turns made
    // by others during the run are overwritten.
    _start = target ? target->getRotation() : 0.f;
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

// --- FadeTo / FadeIn / FadeOut

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _to = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _to);
}

FadeTo* FadeTo::reverse() const {
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_from, _to, t));
}

FadeIn* FadeIn::create(float duration) {
    return make<FadeIn>(duration, static_cast<std::uint8_t>(255));
}

FadeIn* FadeIn::clone() const {
    return create(_duration);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    return make<FadeOut>(duration, static_cast<std::uint8_t>(0));
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// --- TintTo / TintBy

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return make<TintTo>(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return make<TintTo>(duration, color);
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    ActionInterval::initWithDuration(duration);
    _to = color;
    return true;
}

TintTo* TintTo::clone() const {
    return create(_duration, _to);
}

TintTo* TintTo::reverse() const {
    return nullptr;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target ? target->getColor() : Color3B::WHITE;
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor(Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t),
                              lerpByte(_from.b, _to.b, t)));
}

TintBy* TintBy::create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                       std::int16_t deltaBlue) {
    return make<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::initWithDuration(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                              std::int16_t deltaBlue) {
    ActionInterval::initWithDuration(duration);
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const {
    return create(_duration, _deltaR, _deltaG, _deltaB);
}

TintBy* TintBy::reverse() const {
    return create(_duration, static_cast<std::int16_t>(-_deltaR), static_cast<std::int16_t>(-_deltaG),
                  static_cast<std::int16_t>(-_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target ? target->getColor() : Color3B::WHITE;
}

void TintBy::update(float t) {
    if (!_target) return;
    // Worked out from the colour at the start and not from the current one, so rounding to whole
    // bytes doesn't build up over the frames.
    _target->setColor(Color3B(addByte(_from.r, _deltaR, t), addByte(_from.g, _deltaG, t),
                              addByte(_from.b, _deltaB, t)));
}

// --- DelayTime

DelayTime* DelayTime::create(float duration) {
    return make<DelayTime>(duration);
}

DelayTime* DelayTime::clone() const {
    return create(_duration);
}

DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

// --- Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    sequence->init(actions);
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

Sequence::Sequence() = default;

Sequence::~Sequence() {
    releaseAll(_actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept = withoutNulls(actions);
    // The new children are retained before the old ones are released, because an action may be in
    // both lists and could otherwise be destroyed in between.
    retainAll(kept);
    releaseAll(_actions);
    _actions = kept;
    _ends.clear();
    float total = 0.f;
    for (FiniteTimeAction* a : _actions) {
        // _ends holds the time at which each child finishes: durations 0.5, 0 and 0.3 give 0.5,
        // 0.5 and 0.8. The last sum is the length of the whole sequence.
        total += a->getDuration();
        _ends.push_back(total);
    }
    ActionInterval::initWithDuration(total);
    return true;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    // Both the order and each child are reversed. One child without a reverse makes the whole
    // result null, as leaving it out would change what the sequence does.
    for (auto it = _actions.rbegin(); it != _actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // -1 means that no child has started. Children are started from update() when their turn
    // comes, so each reads the node as the ones before it left it.
    _current = -1;
    _currentStopped = false;
}

void Sequence::stop() {
    // Children not yet reached, or already finished, get no stop().
    if (_current >= 0 && !_currentStopped) _actions[static_cast<std::size_t>(_current)]->stop();
    _currentStopped = true;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const int count = static_cast<int>(_actions.size());
    // The clamp cuts off an easing's overshoot, as there is nothing before the first child or
    // after the last. A sequence of length 0 has no time axis: now stays at -1, before the first
    // start, until t reaches 1, and then all children run in a single update.
    const float now = _duration > 0.f ? std::clamp(t, 0.f, 1.f) * _duration
                                      : (t >= 1.f ? 0.f : -1.f);
    Node* target = _target;
    // Goes round again after a child ends, since a long frame may finish several children; they
    // then still run in order, each brought to its final state.
    while (target) {
        if (_current >= 0 && !_currentStopped) {
            FiniteTimeAction* action = _actions[static_cast<std::size_t>(_current)];
            const float end = _ends[static_cast<std::size_t>(_current)];
            const float length = action->getDuration();
            if (now + kTimeSlack >= end || length <= 0.f) {
                // Set before the child runs: its effect may stop this sequence, and stop() would
                // otherwise stop the same child from in there.
                _currentStopped = true;
                action->update(1.f);
                action->stop();
            } else {
                // end - length is the child's start. With ends 0.5 and 0.8 and now at 0.65, the
                // second child gets 0.15 / 0.3 = 0.5. The max() covers a start reached a hair
                // early within kTimeSlack.
                action->update(std::max(0.f, (now - (end - length)) / length));
                return;
            }
        }
        if (_current + 1 >= count) return;
        const float nextStart = _current >= 0 ? _ends[static_cast<std::size_t>(_current)] : 0.f;
        if (now < nextStart - kTimeSlack) return;
        ++_current;
        _currentStopped = false;
        _actions[static_cast<std::size_t>(_current)]->startWithTarget(target);
    }
}

// --- Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    spawn->init(actions);
    spawn->autorelease();
    return spawn;
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

Spawn::Spawn() = default;

Spawn::~Spawn() {
    releaseAll(_actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept = withoutNulls(actions);
    retainAll(kept);
    // Same order as in Sequence::init(): retain first, then release.
    releaseAll(_actions);
    _actions = kept;
    float longest = 0.f;
    for (FiniteTimeAction* a : _actions) longest = std::max(longest, a->getDuration());
    ActionInterval::initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : _actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // One flag per child, so that a short child is stopped once at its own end and left alone
    // while the longer ones go on.
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) {
            // Marked first, so a nested call to stop() or update() passes this child by.
            _finished[i] = true;
            _actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float now = std::clamp(t, 0.f, 1.f) * _duration;
    // _target is tested for each child because an effect may stop this spawn, which clears it; the
    // remaining children must then not be updated.
    for (std::size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions[i];
        const float length = action->getDuration();
        // Each child ends at its own length: with lengths 1 and 0.4, t = 0.2 puts the short one at
        // 0.5 and t = 0.5 finishes it. t >= 1 ends all that are left, whatever rounding did to
        // now.
        const bool ends = t >= 1.f || length <= 0.f || now + kTimeSlack >= length;
        if (ends) {
            _finished[i] = true;
            action->update(1.f);
            action->stop();
        } else {
            // The longest part runs on the eased time itself, so an easing reaches through.
            action->update(length >= _duration ? t : now / length);
        }
    }
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) return nullptr;
    auto* repeat = new Repeat();
    repeat->initWithAction(action, times);
    repeat->autorelease();
    return repeat;
}

Repeat::Repeat() = default;

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    _inner.reset(action);
    _times = times;
    // With times = 0 the duration is 0 and update() finds no run to do, so the action ends without
    // touching its child.
    ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
    return true;
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = _inner->reverse();
    return reversed ? create(reversed, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerRunning = false;
}

void Repeat::stop() {
    if (_innerRunning) {
        _innerRunning = false;
        _inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const float length = _inner->getDuration();
    const float now = std::clamp(t, 0.f, 1.f) * _duration;
    // One update may cover several runs. With a length of 0.5 and 3 times, t = 0.5 means now =
    // 0.75: the first run is completed and the second is put at 0.25 / 0.5 = 0.5.
    while (_target && _completed < _times) {
        const bool lastDue = t >= 1.f;
        // A child of length 0 does all its runs in one update, and t >= 1 completes those still
        // due, so the count comes out right despite rounding.
        const bool runEnds = length <= 0.f || lastDue ||
                             now + kTimeSlack >= length * static_cast<float>(_completed + 1);
        if (!_innerRunning) {
            _inner->startWithTarget(_target);
            _innerRunning = true;
        }
        if (!runEnds) {
            _inner->update((now - length * static_cast<float>(_completed)) / length);
            return;
        }
        // Cleared before the child's last update, so that a stop() of this action from inside it
        // doesn't stop the child too; that follows below.
        _innerRunning = false;
        _inner->update(1.f);
        _inner->stop();
        ++_completed;
    }
}

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* repeat = new RepeatForever();
    repeat->initWithAction(action);
    repeat->autorelease();
    return repeat;
}

RepeatForever::RepeatForever() = default;

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner.reset(action);
    // There is no total length to give. The time of the current run is kept by the child.
    ActionInterval::initWithDuration(0.f);
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = _inner->reverse();
    return reversed ? create(reversed) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    _inner->step(dt);
    // The child's step may have stopped this action, so _target is tested again before a new run
    // is started.
    if (!_target || !_inner->isDone()) return;
    // The time past the end of a run counts towards the next one.
    const float length = _inner->getDuration();
    float over = _inner->getElapsed() - length;
    // fmod() keeps the surplus within one run: a child of 0.5 s at 1.3 s elapsed is 0.8 over, and
    // the next run starts 0.3 in. Whole runs skipped by a long frame are not replayed.
    over = length > 0.f && over > 0.f ? std::fmod(over, length) : 0.f;
    _inner->stop();
    ++_completed;
    _inner->startWithTarget(_target);
    // The first step after a start ignores its dt. This one uses it up, so that the surplus below
    // counts.
    _inner->step(0.f);
    if (over > 0.f) _inner->step(over);
}

// --- Animate

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* animate = new Animate();
    animate->initWithAnimation(animation);
    animate->autorelease();
    return animate;
}

Animate::Animate() = default;

Animate::~Animate() = default;

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation) return false;
    setAnimation(animation);
    return true;
}

Animation* Animate::getAnimation() const {
    return _animation.get();
}

void Animate::setAnimation(Animation* animation) {
    if (!animation) return;
    _animation.reset(animation);
    // A loop count of 0 plays once; update() applies the same minimum, and the two must agree for
    // the timing to fit.
    const unsigned int loops = std::max(1u, animation->getLoops());
    ActionInterval::initWithDuration(animation->getDuration() * static_cast<float>(loops));
    _splitTimes.clear();
    const float totalUnits = animation->getTotalDelayUnits();
    float accumulated = 0.f;
    for (const RefPtr<AnimationFrame>& frame : animation->getFrames()) {
        // Start of each frame as a fraction of one loop: delay units 1, 2, 1 give 0, 0.25 and
        // 0.75.
        _splitTimes.push_back(totalUnits > 0.f ? accumulated / totalUnits : 0.f);
        accumulated += frame->getDelayUnits();
    }
}

Animate* Animate::clone() const {
    return create(_animation->clone());
}

Animate* Animate::reverse() const {
    // Works on a clone so that the source animation keeps its frame order. Frames bring their own
    // delays along, and the split times are worked out anew for the new order.
    Animation* reversed = _animation->clone();
    std::vector<AnimationFrame*> frames;
    const auto& source = _animation->getFrames();
    for (auto it = source.rbegin(); it != source.rend(); ++it) frames.push_back(it->get());
    reversed->setFrames(frames);
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _currentFrame = -1;
    _executedLoops = 0;
    _originalFrame.reset();
    Sprite* sprite = target ? target->asSprite() : nullptr;
    if (sprite && _animation->getRestoreOriginalFrame()) {
        SpriteFrame* original = sprite->getSpriteFrame();
        // A sprite showing a plain texture has no frame to remember, so one is built from what it
        // shows now; stop() can then put that back.
        if (!original && sprite->getTexture()) {
            original = SpriteFrame::createWithTexture(sprite->getTexture(), sprite->getTextureRect(),
                                                      sprite->isTextureRectRotated(), Vec2::ZERO,
                                                      sprite->getContentSize());
        }
        _originalFrame.reset(original);
    }
}

void Animate::stop() {
    // Taken before ActionInterval::stop(), which clears _target.
    Sprite* sprite = _target ? _target->asSprite() : nullptr;
    if (sprite && _originalFrame && _animation->getRestoreOriginalFrame()) {
        sprite->setSpriteFrame(_originalFrame.get());
    }
    _originalFrame.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = _animation->getFrames();
    if (frames.empty()) return;
    const unsigned int loops = std::max(1u, _animation->getLoops());
    // Keeps an easing's overshoot out of the loop number and frame search below.
    t = std::clamp(t, 0.f, 1.f);
    float local = 1.f;
    if (t < 1.f) {
        const float scaled = t * static_cast<float>(loops);
        // With 2 loops, t = 0.6 gives scaled = 1.2: loop 1, at 0.2 of its length. At t = 1 this is
        // skipped and local stays 1, which selects the last frame and not the first of a further
        // loop.
        const auto loop = static_cast<unsigned int>(scaled);
        if (loop > _executedLoops) {
            _executedLoops = loop;
            // The search below moves forward from _currentFrame, so a new loop has to begin before
            // the first frame.
            _currentFrame = -1;
        }
        local = scaled - static_cast<float>(loop);
    }
    int next = _currentFrame;
    const int count = static_cast<int>(frames.size());
    if (local >= 1.f) {
        next = count - 1;
    } else {
        while (next + 1 < count && _splitTimes[static_cast<std::size_t>(next + 1)] <= local + kTimeSlack) ++next;
    }
    // The sprite is touched when the frame changes, not on each update. A long step goes straight
    // to the frame due: with splits 0, 0.25 and 0.75, local = 0.8 shows the third without setting
    // the second.
    if (next == _currentFrame || next < 0) return;
    _currentFrame = next;
    Sprite* sprite = _target ? _target->asSprite() : nullptr;
    if (sprite) sprite->setSpriteFrame(frames[static_cast<std::size_t>(next)]->getSpriteFrame());
}

}  // namespace engine
