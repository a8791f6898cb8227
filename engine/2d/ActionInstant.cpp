/*
 * Actions that take effect in one go. Both step() from a frame and update() from a containing
 * action lead to update(), which calls execute() on the first call after a start and ignores later
 * ones. Starting the action again arms it for another run, which is how a repeat can fire it many
 * times.
 */
#include "engine/2d/ActionInstant.h"

#include "engine/2d/Node.h"

namespace engine {

namespace {
template <typename T, typename... Args>
T* make(Args&&... args) {
    T* action = new T(std::forward<Args>(args)...);
    action->autorelease();
    return action;
}
}  // namespace

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    update(1.f);
}

void ActionInstant::update(float) {
    if (_done) return;
    // Set before execute(), so that an update() arriving from inside the effect doesn't run it a
    // second time.
    _done = true;
    execute();
}

Show* Show::create() {
    return make<Show>();
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::execute() {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() {
    return make<Hide>();
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::execute() {
    if (_target) _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* action = make<RemoveSelf>();
    action->_cleanup = cleanup;
    return action;
}

RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}

RemoveSelf* RemoveSelf::reverse() const {
    // A removal has no opposite, so a Sequence or Spawn holding this action has no reverse either.
    return nullptr;
}

void RemoveSelf::execute() {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(const std::function<void()>& func) {
    if (!func) return nullptr;
    CallFunc* action = make<CallFunc>();
    action->_func = func;
    return action;
}

CallFunc* CallFunc::clone() const {
    return create(_func);
}

CallFunc* CallFunc::reverse() const {
    // A function has no known opposite; the reversed action calls the same one, which keeps a
    // surrounding sequence reversible.
    return clone();
}

void CallFunc::execute() {
    // A copy: the call may release this action.
    std::function<void()> func = _func;
    func();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
    if (!func) return nullptr;
    CallFuncN* action = make<CallFuncN>();
    action->_func = func;
    return action;
}

CallFuncN* CallFuncN::clone() const {
    return create(_func);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

void CallFuncN::execute() {
    // Copied for the same reason as in CallFunc::execute(): _func would go away with the action
    // during the call.
    std::function<void(Node*)> func = _func;
    func(_target);
}

}  // namespace engine
