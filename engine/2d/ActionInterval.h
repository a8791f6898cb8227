#pragma once

#include <initializer_list>
#include <vector>

#include "engine/2d/Action.h"
#include "engine/base/Types.h"

namespace engine {

class Animation;
class SpriteFrame;

// An action spread over its duration: each step adds dt to the elapsed time and calls
// update(elapsed / duration), clamped to [0, 1]; a zero duration finishes on its first step.
// The first step comes in the frame after the action was started and shows the start
// (elapsed 0); every later step adds its frame's dt. So an action of d seconds started in
// frame N ends in the frame where d seconds have passed since frame N + 1.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);

    float getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    ActionInterval() = default;
    float _elapsed = 0.f;
    bool _started = false;
    bool _firstTick = true;
};

// Moves by a distance; several MoveBy on one node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta;
    Vec2 _start;
    Vec2 _previous;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);
    MoveTo* clone() const override;
    // Null: a move to a point has no opposite.
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    Vec2 _end;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1.f, _startY = 1.f;
    float _endX = 1.f, _endY = 1.f;
    float _deltaX = 0.f, _deltaY = 0.f;
};

// Scales by a factor of the scale at start.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

// Turns to an angle the short way round (degrees).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _end = 0.f;
    float _start = 0.f;
    float _delta = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    bool initWithDuration(float duration, float deltaDegrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _delta = 0.f;
    float _start = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool initWithDuration(float duration, std::uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    std::uint8_t _to = 255;
    std::uint8_t _from = 255;
};

// Fades to fully opaque.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// Fades to fully transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool initWithDuration(float duration, const Color3B& color);
    TintTo* clone() const override;
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B _to;
    Color3B _from;
};

// Changes each channel by a signed amount; the result is kept within 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                          std::int16_t deltaBlue);
    bool initWithDuration(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                          std::int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
    Color3B _from;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Runs actions one after the other. Null entries are skipped; an empty sequence finishes at once.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // Variadic form, as in create(a, b, c) or create(a, b, c, nullptr).
    template <typename... A>
    static Sequence* create(FiniteTimeAction* first, A... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }

    Sequence();
    ~Sequence() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    const std::vector<FiniteTimeAction*>& getActions() const { return _actions; }

private:
    std::vector<FiniteTimeAction*> _actions;
    std::vector<float> _ends;  // each action's end time
    int _current = -1;         // the action started last
    bool _currentStopped = false;
};

// Runs actions side by side; it lasts as long as the longest. Null entries are skipped.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // Variadic form, as in create(a, b, c) or create(a, b, c, nullptr).
    template <typename... A>
    static Spawn* create(FiniteTimeAction* first, A... rest) {
        return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(rest)...});
    }

    Spawn();
    ~Spawn() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
};

// Runs an action times times in a row (0 times: done at once).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    Repeat();
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }
    unsigned int getTimes() const { return _times; }
    // Runs completed so far.
    unsigned int getCompletedRuns() const { return _completed; }

private:
    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times = 1;
    unsigned int _completed = 0;
    bool _innerRunning = false;
};

// Runs an interval action again and again until stopped; never done. An inner action of zero
// duration runs once per frame.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    RepeatForever();
    bool initWithAction(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return _inner.get(); }
    // Runs completed so far.
    unsigned int getCompletedRuns() const { return _completed; }

private:
    RefPtr<ActionInterval> _inner;
    unsigned int _completed = 0;
};

// Shows an animation's frames on a sprite, each for its delay. On a node that is not a sprite
// it only waits. When the animation asks for it, the frame shown before is put back at the end.
class Animate : public ActionInterval {
public:
    // Null without an animation.
    static Animate* create(Animation* animation);

    Animate();
    ~Animate() override;
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const;
    void setAnimation(Animation* animation);
    // The index of the frame shown last (-1 before the first).
    int getCurrentFrameIndex() const { return _currentFrame; }

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<Animation> _animation;
    std::vector<float> _splitTimes;  // each frame's start, normalised
    int _currentFrame = -1;
    unsigned int _executedLoops = 0;
    RefPtr<SpriteFrame> _originalFrame;  // held while running
};

}  // namespace engine
