#pragma once

#include <functional>

#include "engine/2d/Action.h"

namespace engine {

// An action done in one step (the frame after it is started); in a sequence it happens at its
// point in time.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Runs the action's effect; a sequence calls it with t = 1.
    void update(float t) override;

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    ActionInstant() = default;
    virtual void execute() = 0;
    bool _done = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;

protected:
    void execute() override;
};

// Removes the target from its parent (with clean-up by default, which stops its actions).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

protected:
    void execute() override;

private:
    bool _cleanup = true;
};

// Calls a function. It may stop actions, remove or release the target: the manager holds what
// it needs meanwhile.
class CallFunc : public ActionInstant {
public:
    // Null without a function.
    static CallFunc* create(const std::function<void()>& func);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

protected:
    void execute() override;

private:
    std::function<void()> _func;
};

// Calls a function with the target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

protected:
    void execute() override;

private:
    std::function<void(Node*)> _func;
};

}  // namespace engine
