/*
 * Plays touches and key presses by sending events through the director's dispatcher. Every touch
 * method ends in dispatch, which keeps one Touch per finger id in _touches, so a gesture uses the
 * same object from began to ended or cancelled. The tapNode methods first drive a frame, then find
 * the node, check that it is shown and tap its centre.
 */
#include "engine/ui/InputInjector.h"

#include <cmath>
#include <vector>

#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/ui/NodePath.h"

namespace engine {

namespace {
// The values index kCodes in dispatch, so both must keep the same order.
enum Phase { kBegan, kMoved, kEnded, kCancelled };
}  // namespace

void InputInjector::dispatch(int phase, int id, const Vec2& point) {
    // A point with a NaN or infinite coordinate is dropped before _touches changes.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    RefPtr<Touch> touch;
    if (phase == kBegan) {
        touch.reset(Touch::create());
        if (!touch) return;
        _touches[id] = touch;
    } else {
        auto it = _touches.find(id);
        if (it == _touches.end()) return;
        touch = it->second;
        // Erased before the event goes out, so a listener sees the finger as up and may start a
        // new touch with the same id. The local reference keeps the Touch alive until dispatch
        // returns.
        if (phase == kEnded || phase == kCancelled) _touches.erase(it);
    }
    touch->setTouchInfo(id, point.x, point.y);
    static constexpr EventTouch::EventCode kCodes[] = {EventTouch::EventCode::BEGAN, EventTouch::EventCode::MOVED,
                                                       EventTouch::EventCode::ENDED, EventTouch::EventCode::CANCELLED};
    Director::getInstance()->getEventDispatcher()->dispatchTouches(kCodes[phase], {touch.get()});
}

void InputInjector::touchBegan(int id, const Vec2& point) {
    dispatch(kBegan, id, point);
}

void InputInjector::touchMoved(int id, const Vec2& point) {
    dispatch(kMoved, id, point);
}

void InputInjector::touchEnded(int id, const Vec2& point) {
    dispatch(kEnded, id, point);
}

void InputInjector::touchCancelled(int id, const Vec2& point) {
    dispatch(kCancelled, id, point);
}

void InputInjector::tap(const Vec2& point, int id) {
    touchBegan(id, point);
    touchEnded(id, point);
}

void InputInjector::drag(const Vec2& from, const Vec2& to, int steps, int id) {
    if (steps < 1) steps = 1;
    touchBegan(id, from);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps from (0, 0) to (100, 0) the moves land at x = 25, 50, 75 and 100, so the
        // last one is already at the end point.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMoved(id, from + (to - from) * t);
    }
    touchEnded(id, to);
}

void InputInjector::driveFrame() {
    Director::getInstance()->mainLoop(0.f);
}

Vec2 InputInjector::worldCenterOf(const Node* node) {
    if (!node) return Vec2::ZERO;
    const Size& size = node->getContentSize();
    // The centre is taken in the node's own space, (50, 20) for a 100 by 40 node, and then
    // converted, so the node's transform counts. Null gives the origin.
    return node->convertToWorldSpace(Vec2(size.width / 2.f, size.height / 2.f));
}

InputInjector::TapResult InputInjector::tapResolved(Node* node) {
    if (!node) return TapResult::MISSING;
    if (!isNodeShown(node)) return TapResult::HIDDEN;
    // A listener may remove the node during the tap. TAPPED says only that the touches were sent;
    // another node on top may have swallowed them.
    RefPtr<Node> hold(node);
    tap(worldCenterOf(node));
    return TapResult::TAPPED;
}

InputInjector::TapResult InputInjector::tapNode(const std::string& path) {
    driveFrame();
    // Read after the frame, which may have switched the scene.
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return TapResult::NO_SCENE;
    const std::vector<Node*> found = findAllNodesByPath(scene, path);
    if (found.empty()) return TapResult::MISSING;
    // Matches come in drawing order, so walking backwards meets the topmost first. HIDDEN is
    // returned only when there are matches and none is shown.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (isNodeShown(*it)) return tapResolved(*it);
    }
    return TapResult::HIDDEN;
}

InputInjector::TapResult InputInjector::tapNode(Node* from, const std::string& path) {
    // The frame may release the node, so it is held until the lookup and tap are over. A null node
    // ends as MISSING.
    RefPtr<Node> hold(from);
    driveFrame();
    return tapResolved(findNodeByPath(from, path));
}

InputInjector::TapResult InputInjector::tapNode(Node* node) {
    RefPtr<Node> hold(node);
    driveFrame();
    return tapResolved(node);
}

const char* InputInjector::describe(TapResult result) {
    switch (result) {
        case TapResult::TAPPED: return "tapped";
        case TapResult::NO_SCENE: return "no running scene";
        case TapResult::MISSING: return "no node at the path";
        case TapResult::HIDDEN: return "the node is hidden";
    }
    return "unknown";
}

void InputInjector::pressKey(EventKeyboard::KeyCode key) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKeyEvent(key, true);
    dispatcher->dispatchKeyEvent(key, false);
}

}  // namespace engine
