/*
 * Plays keyframed tracks on a node tree by moving a fractional frame through a range and writing
 * the sampled values to the nodes. The play and goto calls pick the range and frame; step advances
 * the frame by time and hands over to reachEnd at the range's end, which wraps or stops and then
 * calls the end callback. Drawing a frame goes through applyFrame, which needs a target, so a
 * frame chosen earlier is shown by startWithTarget. The description data is shared and read-only.
 */
#include "engine/scene/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/base/Log.h"
#include "engine/ui/NodePath.h"

namespace engine {

namespace {

// Value of a track at a (fractional) frame.
void sample(const ActionTimeline::Track& track, double frame, float& x, float& y) {
    // Needs at least one keyframe, sorted by frame with no two alike. Frames outside the track
    // take the nearest end's value, so the search below has a neighbour on both sides.
    const auto& keys = track.keyframes;
    if (frame <= keys.front().frame) {
        x = keys.front().x;
        y = keys.front().y;
        return;
    }
    if (frame >= keys.back().frame) {
        x = keys.back().x;
        y = keys.back().y;
        return;
    }
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](double f, const ActionTimeline::Keyframe& k) { return f < k.frame; });
    auto prev = next - 1;
    if (track.property == ActionTimeline::Property::VISIBLE) {
        x = prev->x;
        y = prev->y;
        return;
    }
    // Keys at frames 10 and 20 with x 0 and 100 give t = 0.4 and x = 40 at frame 14. The divisor
    // is above 0 because no two keys share a frame.
    const double t = (frame - prev->frame) / static_cast<double>(next->frame - prev->frame);
    x = static_cast<float>(prev->x + (next->x - prev->x) * t);
    y = static_cast<float>(prev->y + (next->y - prev->y) * t);
}

}  // namespace

ActionTimeline* ActionTimeline::create(std::shared_ptr<const Data> data) {
    return createAutoreleased<ActionTimeline>(std::move(data));
}

bool ActionTimeline::init(std::shared_ptr<const Data> data) {
    if (!data) return false;
    _data = std::move(data);
    _start = 0;
    _end = _data->duration;
    return true;
}

bool ActionTimeline::hasAnimation(const std::string& animationName) const {
    return _data && _data->animations.count(animationName) > 0;
}

ActionTimeline::AnimationInfo ActionTimeline::getAnimationInfo(const std::string& animationName) const {
    if (!_data) return {};
    auto it = _data->animations.find(animationName);
    return it == _data->animations.end() ? AnimationInfo{} : it->second;
}

void ActionTimeline::setAnimationEndCallback(const std::string& animationName, std::function<void()> callback) {
    _endCallbacks[animationName] = std::move(callback);
}

void ActionTimeline::clearAnimationEndCallback(const std::string& animationName) {
    _endCallbacks.erase(animationName);
}

bool ActionTimeline::validFrame(int frame) const {
    return _data && frame >= 0 && frame <= _data->duration;
}

void ActionTimeline::play(const std::string& animationName, bool loop) {
    if (!hasAnimation(animationName)) {
        log("ActionTimeline: no animation named '%s'", animationName.c_str());
        return;
    }
    const AnimationInfo& info = _data->animations.at(animationName);
    startRange(info.startIndex, info.endIndex, loop, animationName);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    startRange(startIndex, endIndex, loop, "");
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) {
    startRange(startIndex, getDuration(), loop, "");
}

// Shared by play and both gotoFrameAndPlay forms. The range is checked before a field is written,
// so a refused request leaves the current playback running. An empty animation name means that no
// end callback will be called.
void ActionTimeline::startRange(int startIndex, int endIndex, bool loop, const std::string& animation) {
    if (!validFrame(startIndex) || !validFrame(endIndex) || startIndex > endIndex) {
        log("ActionTimeline: frames %d to %d are outside 0 to %d", startIndex, endIndex, getDuration());
        return;
    }
    _animation = animation;
    _start = startIndex;
    _end = endIndex;
    _loop = loop;
    _frame = startIndex;
    _playing = true;
    _positioned = true;
    if (_target) applyFrame(_frame);
}

void ActionTimeline::gotoFrameAndPause(int frameIndex) {
    if (!validFrame(frameIndex)) {
        log("ActionTimeline: frame %d is outside 0 to %d", frameIndex, getDuration());
        return;
    }
    // A frame outside the current range widens it to the whole timeline and forgets the named
    // animation, so a later resume does not call that animation's callback. A frame inside keeps
    // both.
    if (frameIndex < _start || frameIndex > _end) {
        _start = 0;
        _end = getDuration();
        _animation.clear();
    }
    _frame = frameIndex;
    _playing = false;
    _positioned = true;
    if (_target) applyFrame(_frame);
}

void ActionTimeline::pause() {
    _playing = false;
}

void ActionTimeline::resume() {
    // At the last frame a looping range may still resume, as the next step wraps it; a range of
    // one frame has nowhere to go.
    if (_frame < _end || (_loop && _end > _start)) {
        _playing = true;
        _positioned = true;
    }
}

int ActionTimeline::getCurrentFrame() const {
    // The small addition makes up for rounding in the summed frame: 29.9999999 reads as 30.
    return static_cast<int>(std::floor(_frame + 1e-6));
}

void ActionTimeline::setTimeSpeed(float speed) {
    _timeSpeed = std::isfinite(speed) && speed > 0.f ? speed : 0.f;
}

// The copy shares the data and takes the callbacks and speed, but not the playback state: it
// starts out stopped at frame 0 with the full range.
ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create(_data);
    if (!copy) return nullptr;
    copy->_endCallbacks = _endCallbacks;
    copy->_timeSpeed = _timeSpeed;
    return copy;
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_positioned && _target) applyFrame(_frame);
}

void ActionTimeline::step(float dt) {
    if (!_playing || !_target || !_data || !std::isfinite(dt) || dt <= 0.f) return;
    // The end callback may stop this action and drop the last outside reference to it.
    RefPtr<ActionTimeline> hold(this);
    // Half a second at 60 fps and speed 2 moves 60 frames.
    _frame += static_cast<double>(dt) * _data->fps * _timeSpeed;
    if (_frame >= _end) {
        reachEnd();
    } else {
        applyFrame(_frame);
    }
}

void ActionTimeline::reachEnd() {
    const std::string animation = _animation;
    if (_loop && _end > _start) {
        const double span = _end - _start;
        // Keeps the overshoot, so looping does not lose time: with range 10 to 40, frame 43
        // becomes 13. fmod also covers a step longer than the whole range.
        _frame = _start + std::fmod(_frame - _end, span);
    } else if (_loop) {
        _frame = _start;
    } else {
        _frame = _end;
        _playing = false;
    }
    applyFrame(_frame);
    if (animation.empty()) return;
    auto it = _endCallbacks.find(animation);
    if (it == _endCallbacks.end() || !it->second) return;
    // A copy: the callback may replace itself or play something else.
    std::function<void()> callback = it->second;
    // Stays last: the callback may start another range, and code after it would work on changed
    // state.
    callback();
}

void ActionTimeline::applyFrame(double frame) {
    if (!_target || !_data) return;
    for (const Track& track : _data->tracks) {
        if (track.keyframes.empty()) continue;
        // Looked up for each applied frame, so no node pointer is kept that could outlive its
        // node; a path that finds nothing skips its track.
        Node* node = findNodeByPath(_target, track.path);
        if (!node) continue;
        float x = 0.f;
        float y = 0.f;
        sample(track, frame, x, y);
        switch (track.property) {
            case Property::POSITION:
                node->setPosition(Vec2(x, y));
                break;
            case Property::SCALE:
                node->setScaleX(x);
                node->setScaleY(y);
                break;
            case Property::ROTATION:
                node->setRotation(x);
                break;
            case Property::OPACITY:
                // Clamped before rounding so that the value fits the byte.
                node->setOpacity(static_cast<std::uint8_t>(std::lround(std::min(std::max(x, 0.f), 255.f))));
                break;
            case Property::VISIBLE:
                node->setVisible(x >= 0.5f);
                break;
        }
    }
}

}  // namespace engine
