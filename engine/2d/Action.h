#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something a node does over time, run by the action manager (Node::runAction).
//
// Life of an action: startWithTarget(node) when it is started, then step(dt) once per frame
// (from the frame after the one it was started in) until isDone(), then stop(). An action runs
// on one node at a time; clone() gives a fresh copy to run elsewhere.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    ~Action() override;

    // An autoreleased fresh copy (not started).
    virtual Action* clone() const = 0;
    // An autoreleased action doing the opposite; null when there is no such action.
    virtual Action* reverse() const = 0;

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called once when the action ends or is stopped; the target is forgotten.
    virtual void stop();
    // One frame of dt seconds.
    virtual void step(float dt) {}
    // The state at normalised time t (0 start, 1 end; easings may leave that range).
    virtual void update(float t) {}

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;

    // Not retained: the action manager holds the target while the action runs.
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
};

// An action with a known duration in seconds (0 for the instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    FiniteTimeAction() = default;
    float _duration = 0.f;
};

class ActionInterval;

// Runs an interval action faster (speed > 1) or slower; never done when the inner action never is.
class Speed : public Action {
public:
    // Null without an inner action; a negative or non-finite speed counts as 0.
    static Speed* create(ActionInterval* action, float speed);

    Speed();
    ~Speed() override;
    bool initWithAction(ActionInterval* action, float speed);

    float getSpeed() const { return _speed; }
    void setSpeed(float speed);
    ActionInterval* getInnerAction() const;
    void setInnerAction(ActionInterval* action);

    Speed* clone() const override;
    Speed* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

private:
    RefPtr<ActionInterval> _inner;
    float _speed = 1.f;
};

}  // namespace engine
