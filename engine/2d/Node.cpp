/*
 * Keeps the tree of nodes and derives from it what each node shows, where it lies and whether its
 * timers run. Adding a child retains it, gives it an arrival number and, under a running parent,
 * enters it; detaching undoes this in reverse, with the exit hooks called while the child still
 * has its parent. Sorting is put off until the children are read or visited. Displayed opacity and
 * colour are pushed down the tree on change, while transforms are computed afresh on each call.
 * Callbacks may alter the tree at nearly every step, so loops that call them walk retained copies
 * or recheck the parent.
 */
#include "engine/2d/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Action.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/ActionRunner.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"
#include "engine/base/Touch.h"

namespace engine {

namespace {

// Numbers start at 1 and are never handed out twice, which lets them break ties between equal
// z-orders. The counter has no lock, so nodes must be added and reordered on one thread.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Treats 255 as one and rounds down: 200 scaled by 128 is 25600 / 255, giving 100. A factor of 255
// returns the value unchanged. The product is formed as unsigned, so it does not wrap at 255.
std::uint8_t scaleByte(std::uint8_t value, std::uint8_t factor) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) * factor / 255u);
}

// Fetched anew on each use and tested for null by the callers, since nodes may be destroyed or
// paused when there is no runner.
ActionRunner* actionRunner() {
    return Director::getInstance()->getActionRunner();
}

// Enter and exit walk a retained copy: callbacks may add or remove children meanwhile.
std::vector<RefPtr<Node>> retainedCopy(const std::vector<Node*>& nodes) {
    return std::vector<RefPtr<Node>>(nodes.begin(), nodes.end());
}

}  // namespace

// The scheduler and dispatcher are kept as plain pointers and used without null checks, even in
// the destructor, so both must outlive the node.
Node::Node() {
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _eventDispatcher = director->getEventDispatcher();
}

Node::~Node() {
    _scheduler->unscheduleAllForTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
    if (ActionRunner* runner = actionRunner()) runner->removeAllActionsFromTarget(this);
    // The list is emptied before any child is released, so code run by a child's destruction finds
    // no half-released entries here. A child that someone else retains lives on without a parent.
    std::vector<Node*> children;
    children.swap(_children);
    for (Node* child : children) {
        child->_parent = nullptr;
        child->release();
    }
}

bool Node::init() {
    return true;
}

// --- tree

void Node::addChild(Node* child) {
    // Keeps the z-order the child was given before it had a parent. A null child passes on as
    // z-order 0 and is refused by canAdopt.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (canAdopt(child)) insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The check comes before the tag is set, so a refused child is left unchanged. The overload
    // taking a name does the same.
    if (!canAdopt(child)) return;
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!canAdopt(child)) return;
    child->setName(name);
    insertChild(child, localZOrder);
}

bool Node::canAdopt(const Node* child) const {
    if (!child) return false;
    if (child->_parent) {
        log("Node: addChild of a node that already has a parent; ignored");
        return false;
    }
    // The child has no parent at this point, so a cycle can only arise when it is this node or the
    // root of this node's tree.
    if (child == this || child->isAncestorOf(this)) {
        log("Node: addChild would make a cycle; ignored");
        return false;
    }
    return true;
}

void Node::insertChild(Node* child, int localZOrder) {
    // This reference belongs to the list; detachChild or the destructor gives it back.
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextArrival();
    // Must come before the push: a visit under way copies the list as it stands, without the
    // newcomer.
    childrenChanging();
    _children.push_back(child);
    _childrenDirty = true;
    // The child's displayed values were worked out without this parent, so they are recomputed on
    // joining. An own opacity of 200 under a displayed 128 becomes 100.
    if (_cascadeOpacity) applyCascadeOpacityTo(child);
    if (_cascadeColor) applyCascadeColorTo(child);
    // A child already entered by hand is not entered twice. The extra reference keeps it alive for
    // the second call should its onEnter remove it from the tree.
    if (_running && !child->_running) {
        RefPtr<Node> hold(child);
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

bool Node::isAncestorOf(const Node* node) const {
    // Starts at the node's parent, so a node does not count as its own ancestor; a null node gives
    // false.
    for (const Node* p = node ? node->_parent : nullptr; p; p = p->_parent) {
        if (p == this) return true;
    }
    return false;
}

const std::vector<Node*>& Node::getChildren() {
    sortAllChildren();
    // This is the live list, not a copy. Adding or removing children while looping over it
    // invalidates the iterators, so loops that call back into nodes take a retainedCopy first.
    return _children;
}

void Node::sortAllChildren() {
    if (!_childrenDirty) return;
    childrenChanging();
    // Arrival numbers settle ties, so the order is fixed although std::sort is not stable. Z-order
    // and arrival pairs (0, 5), (-1, 7), (0, 3) sort to (-1, 7), (0, 3), (0, 5).
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                                  : a->_orderOfArrival < b->_orderOfArrival;
    });
    _childrenDirty = false;
}

Node* Node::getChildByName(const std::string& name) {
    // Unnamed nodes have an empty name, so an empty search would otherwise match the first of
    // them.
    if (name.empty()) return nullptr;
    for (Node* child : getChildren()) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) {
    for (Node* child : getChildren()) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    // The downcast relies on _isScene being set by scenes alone. A detached subtree ends at an
    // ordinary root and gives null.
    return root->_isScene ? static_cast<Scene*>(const_cast<Node*>(root)) : nullptr;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // The list may own the last reference, and the child is still used after hooks and cleanup
    // that could drop it.
    RefPtr<Node> hold(child);
    if (_running && child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit hooks may have moved it already.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    childrenChanging();
    _children.erase(it);
    child->_parent = nullptr;
    // Without a parent nothing dims or tints the node, so its displayed values return to its own.
    // 255 and white are the neutral factors.
    if (_cascadeOpacity) child->updateDisplayedOpacity(255);
    if (_cascadeColor) child->updateDisplayedColor(Color3B::WHITE);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Detaching erases from _children, hence the copy. The parent check skips a child that an
    // earlier sibling's exit hook has already removed or moved; children added by such hooks stay.
    std::vector<RefPtr<Node>> children = retainedCopy(getChildren());
    for (const RefPtr<Node>& child : children) {
        if (child->_parent == this) detachChild(child.get(), cleanup);
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A fresh number puts the child after its siblings of equal z-order, even when the z-order
    // itself is unchanged. The list is only marked dirty, so a walk under way keeps its order
    // until something sorts.
    child->_orderOfArrival = nextArrival();
    _childrenDirty = true;
}

void Node::setLocalZOrder(int localZOrder) {
    // An unchanged z-order returns early and so keeps the place among equals, unlike a direct call
    // of reorderChild.
    if (_localZOrder == localZOrder) return;
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
    }
}

void Node::setUserObject(Ref* object) {
    _userObject.reset(object);
}

// --- look

void Node::setOpacity(std::uint8_t opacity) {
    _realOpacity = opacity;
    // The parent's factor counts only if it cascades. Its displayed value already includes its own
    // ancestors, so one level is enough.
    const bool parentCascades = _parent && _parent->_cascadeOpacity;
    updateDisplayedOpacity(parentCascades ? _parent->_displayedOpacity : 255);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    _displayedOpacity = scaleByte(_realOpacity, parentOpacity);
    // The recursion stops at a node that does not cascade; its descendants keep their displayed
    // values.
    if (_cascadeOpacity) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::applyCascadeOpacityTo(Node* child) const {
    child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacity == enabled) return;
    _cascadeOpacity = enabled;
    // Switching off passes the neutral 255, so the children fall back to their own opacity at once
    // and not at their next change.
    for (Node* child : _children) child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    const bool parentCascades = _parent && _parent->_cascadeColor;
    updateDisplayedColor(parentCascades ? _parent->_displayedColor : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled by itself as opacity is, so white leaves a colour alone and black
    // turns it black.
    _displayedColor = Color3B(scaleByte(_realColor.r, parentColor.r), scaleByte(_realColor.g, parentColor.g),
                              scaleByte(_realColor.b, parentColor.b));
    if (_cascadeColor) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::applyCascadeColorTo(Node* child) const {
    child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColor == enabled) return;
    _cascadeColor = enabled;
    for (Node* child : _children) child->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

// --- geometry

AffineTransform Node::getNodeToParentTransform() const {
    const float radians = _rotation * 3.14159265358979323846f / 180.f;
    const float cosR = std::cos(radians);
    const float sinR = std::sin(radians);
    // Clockwise on screen with y up: (x, y) -> (x cos + y sin, -x sin + y cos).
    AffineTransform t;
    // The linear part scales first and then turns. At 90 degrees and scale 1 it is a = 0, b = -1,
    // c = 1, d = 0, which sends (1, 0) to (0, -1): clockwise with y up.
    t.a = cosR * _scaleX;
    t.b = -sinR * _scaleX;
    t.c = sinR * _scaleY;
    t.d = cosR * _scaleY;
    const Vec2 anchor = getAnchorPointInPoints();
    // The anchor goes to the position (or, ignoring it, the origin does), after scale and turn
    // about the anchor.
    const Vec2 pivot = _ignoreAnchorForPosition ? _position + anchor : _position;
    // Solves for the shift that lands the anchor on the pivot. With content 100 x 50, anchor (0.5,
    // 0.5), scale 2, no rotation and position (10, 20), the anchor is (50, 25) and the shift is
    // (-90, -30); 2 * 50 - 90 gives 10 again.
    t.tx = pivot.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = pivot.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The parent goes on the left because the node's own transform applies first. The whole chain
    // is multiplied on each call, so keep the result when converting many points.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0.f, 0.f, _contentSize.width, _contentSize.height));
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The offset is added before the conversion here and subtracted after it in
    // convertToNodeSpaceAR, as it is measured in this node's own space.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

// --- life cycle

void Node::onEnter() {
    // Running first: children added by the children's own onEnter are entered as they join.
    _running = true;
    resume();
    for (const RefPtr<Node>& child : retainedCopy(getChildren())) {
        // The running test skips a child that was already entered as it joined, or by hand.
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    for (const RefPtr<Node>& child : retainedCopy(getChildren())) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    for (const RefPtr<Node>& child : retainedCopy(getChildren())) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Cleared before the children exit, so a child added by one of their hooks is not entered
    // under a node that is leaving.
    _running = false;
    pause();
    for (const RefPtr<Node>& child : retainedCopy(getChildren())) {
        if (child->_parent == this && child->_running) child->onExit();
    }
}

void Node::cleanup() {
    if (ActionRunner* runner = actionRunner()) runner->removeAllActionsFromTarget(this);
    unscheduleAllCallbacks();
    // Copies the list unsorted, since drawing order does not matter here. Running state is left
    // alone; detachChild calls the exit hooks beforehand.
    for (const RefPtr<Node>& child : retainedCopy(_children)) {
        if (child->_parent == this) child->cleanup();
    }
}

void Node::pause() {
    _scheduler->pauseTarget(this);
    if (ActionRunner* runner = actionRunner()) runner->pauseTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    if (ActionRunner* runner = actionRunner()) runner->resumeTarget(this);
}

// --- actions

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // On a node that is not running the action is added paused, and resume() in onEnter sets it
    // going.
    getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action belonging to another node is ignored, so one node cannot stop another's.
    if (action && action->getOriginalTarget() == this) getActionManager()->removeAction(action);
}

// The manager itself ignores the invalid tag.
void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    return getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- drawing

// A visit walks the children in place. Only when the list changes under the walk (a child's
// visit adds, removes or reorders siblings) does the walk take a held copy of the list as it
// was, so it keeps its order and a node removed meanwhile stays alive until the walk ends.
struct Node::ChildWalk {
    // Links nested visits of the same node, which occur when something below it visits it again.
    // The records live on the stack of visitTree.
    ChildWalk* outer = nullptr;
    std::vector<RefPtr<Node>> held;
    Node* current = nullptr;  // the child of the list being visited by this walk
    bool copied = false;
};

void Node::childrenChanging() {
    for (ChildWalk* walk = _walk; walk; walk = walk->outer) {
        // One copy per walk is enough: it already shows the list from before the first change.
        if (walk->copied) continue;
        walk->held = retainedCopy(_children);
        walk->copied = true;
    }
}

void Node::visit() {
    if (!_visible) return;
    RenderTexture* target = RenderTexture::current();
    // Visited by its parent's walk, this node is held by the parent's list or by the walk's
    // copy of it; a walk that starts here (or anywhere else) holds its own root.
    const bool held = _parent && _parent->_walk && _parent->_walk->current == this;
    // Most nodes are leaves below a walking parent: nothing to hold, walk or count.
    if (!target && held && _children.empty()) {
        draw();
        return;
    }
    visitTree(target, held);
}

void Node::visitTree(RenderTexture* target, bool held) {
    // The target is told of each visit made while it draws, leaves included, which is why the fast
    // path is limited to visits without a target.
    if (target) target->noteVisit();
    RefPtr<Node> hold;
    if (!held) hold = this;
    const bool clip = target && isClippingEnabled();
    if (clip) target->pushClip(getNodeToWorldTransform().apply(Rect(0.f, 0.f, _contentSize.width, _contentSize.height)));
    // Done before this walk is registered, so the sort does not force a copy for it; outer walks
    // of this node still get theirs.
    if (_childrenDirty) sortAllChildren();
    ChildWalk walk;
    walk.outer = _walk;
    _walk = &walk;
    // Fixed at the start, so children added during the walk wait for the next visit. A copy taken
    // later has this same length, which keeps the index valid.
    const std::size_t count = _children.size();
    const auto childAt = [&](std::size_t i) { return walk.copied ? walk.held[i].get() : _children[i]; };
    // Children below z-order 0 go under their parent, the others over it.
    std::size_t i = 0;
    for (; i < count; ++i) {
        Node* child = childAt(i);
        // The list is sorted, so the first child at 0 or above ends this pass and the second loop
        // goes on from the same index. Z-orders -2, -1, 0, 3 draw as -2, -1, the node itself, 0,
        // 3.
        if (child->getLocalZOrder() >= 0) break;
        if (child->_parent != this) continue;
        walk.current = child;
        child->visit();
    }
    // No child is being walked during draw(), so a child visited from there must hold itself.
    walk.current = nullptr;
    draw();
    for (; i < count; ++i) {
        Node* child = childAt(i);
        if (child->_parent != this) continue;
        walk.current = child;
        child->visit();
    }
    // The record is about to go out of scope, so the chain must stop pointing at it.
    _walk = walk.outer;
    if (clip) target->popClip();
}

// --- schedules

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a bare pointer to this node; the destructor's unscheduling keeps it from
    // being called afterwards. On a node that is not running the update starts paused.
    _scheduler->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.f, REPEAT_FOREVER, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, REPEAT_FOREVER, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // A repeat count of 0 asks for a single call once the delay has passed.
    schedule(selector, 0.f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    _scheduler->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return _scheduler->isScheduled(selector, this);
}

void Node::schedule(const SchedulerFunc& callback, const std::string& key) {
    schedule(callback, 0.f, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const SchedulerFunc& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // The key names the callback within this node, and unschedule and isScheduled find it by the
    // same key.
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key) {
    schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
}

}  // namespace engine
