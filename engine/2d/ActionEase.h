#pragma once

#include "engine/2d/ActionInterval.h"

namespace engine {

// Runs an inner interval action on a reshaped time curve.
class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return _inner.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    // The curve: t in [0, 1] to the inner action's time.
    virtual float ease(float t) const = 0;

    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;

protected:
    ActionEase() = default;
    RefPtr<ActionInterval> _inner;
};

// Overshoots the end a little and settles back (the classic back-out curve, overshoot 1.70158:
// it peaks about 10 % past the end near t = 0.6).
class EaseBackOut : public ActionEase {
public:
    static constexpr float OVERSHOOT = 1.70158f;
    // Null without an inner action.
    static EaseBackOut* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBackOut* clone() const override;
    // The back-in curve over the reversed action.
    ActionEase* reverse() const override;
};

// Starts by pulling back a little before moving on (the mirror of EaseBackOut).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    float ease(float t) const override;
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
};

}  // namespace engine
