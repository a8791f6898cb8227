#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Action.h"
#include "engine/base/Types.h"

namespace engine {

// The animation of a scene description: keyframes of the position, scale, rotation, opacity and
// visibility of nodes, with named animations (ranges of frames). It is an action: run it on
// the node it was made for (node->runAction(timeline)); each track names its node by a path
// below that node ("" for the node itself). While it runs it is stepped once per frame and
// paused with its node; it never finishes on its own (stop it with node->stopAction).
//
// Between keyframes values are interpolated linearly; visibility holds the last keyframe's
// value. Before the first keyframe of a track the first value holds, after the last the last.
// Frames advance by fps x time speed per second. A named animation played once stops on its
// end frame; looped, it starts over from its start frame. Either way, reaching the end frame
// calls that animation's end callback (once per pass). Playing, going to a frame and pausing
// may be done before the timeline runs; the frame is then shown when it starts.
class ActionTimeline : public Action {
public:
    enum class Property { POSITION, SCALE, ROTATION, OPACITY, VISIBLE };
    struct Keyframe {
        int frame = 0;
        float x = 0.f;  // position x, scale x, rotation, opacity, or visible as 0/1
        float y = 0.f;  // position y, scale y
    };
    struct Track {
        std::string path;
        Property property = Property::POSITION;
        std::vector<Keyframe> keyframes;  // sorted by frame, one per frame
    };
    struct AnimationInfo {
        std::string name;
        int startIndex = 0;
        int endIndex = 0;
    };
    struct Data {
        float fps = 60.f;
        int duration = 0;  // the last frame
        std::map<std::string, AnimationInfo> animations;
        std::vector<Track> tracks;
    };

    static ActionTimeline* create(std::shared_ptr<const Data> data);
    bool init(std::shared_ptr<const Data> data);

    // Named animations. An unknown name changes nothing (and is logged).
    void play(const std::string& animationName, bool loop);
    bool hasAnimation(const std::string& animationName) const;
    AnimationInfo getAnimationInfo(const std::string& animationName) const;
    // Called each time the animation reaches its end frame; a later one replaces it.
    void setAnimationEndCallback(const std::string& animationName, std::function<void()> callback);
    void clearAnimationEndCallback(const std::string& animationName);

    // Frame ranges; frames outside 0 to the duration are refused (logged, nothing changes).
    // Playing a range by numbers calls no animation's end callback.
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, bool loop);
    // Shows the frame and stops there; resume() then plays on to the end of the range (the
    // whole timeline when the frame lies outside the range played before).
    void gotoFrameAndPause(int frameIndex);
    void pause();
    // Nothing once a range played once has reached its end.
    void resume();
    bool isPlaying() const { return _playing; }
    int getCurrentFrame() const;
    int getStartFrame() const { return _start; }
    int getEndFrame() const { return _end; }
    int getDuration() const { return _data ? _data->duration : 0; }
    // Frames per second of the description, and a multiplier on it (negative counts as 0).
    float getFps() const { return _data ? _data->fps : 0.f; }
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return _timeSpeed; }

    // Action
    ActionTimeline* clone() const override;
    ActionTimeline* reverse() const override { return nullptr; }
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

private:
    bool validFrame(int frame) const;
    void startRange(int startIndex, int endIndex, bool loop, const std::string& animation);
    void applyFrame(double frame);
    void reachEnd();

    std::shared_ptr<const Data> _data;
    std::map<std::string, std::function<void()>> _endCallbacks;
    std::string _animation;  // the named animation playing, if any
    double _frame = 0.0;
    int _start = 0;
    int _end = 0;
    bool _loop = false;
    bool _playing = false;
    bool _positioned = false;  // a frame was chosen: it is shown when the timeline starts
    float _timeSpeed = 1.f;
};

}  // namespace engine
