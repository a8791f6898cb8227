/*
 * Scrolls by moving one inner container node inside the view. Touches on the view and touches
 * intercepted from child widgets both end up in startDrag(), dragBy() and endDrag(), which work on
 * the container's bottom-left corner and the limits from bounds(). If a drag ends past a limit,
 * endDrag() schedules stepBounce() under one key until the content is back. Jumps and new drags
 * stop that bounce first, because its next step would overwrite their position. Child calls are
 * forwarded to the container, so most methods check that it exists before using it.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Touch.h"

namespace engine {
namespace ui {

namespace {

const char* const kBounceKey = "__scrollview_bounce";

// NaN and infinity are refused because they would spread through bounds() into each later
// position.
bool finiteSize(const Size& s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width >= 0.f && s.height >= 0.f;
}

}  // namespace

bool ScrollView::init() {
    if (!Widget::init()) return false;
    _container.reset(Node::create());
    if (!_container) return false;
    _container->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    _container->setCascadeOpacityEnabled(true);
    _container->setCascadeColorEnabled(true);
    // Called on Node directly: this class's own addChild() forwards to the container and would try
    // to add the container to itself.
    Node::addChild(_container.get(), 1);
    setTouchEnabled(true);
    return true;
}

// --- sizes and positions

void ScrollView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Until init() has made the container there is nothing to resize. Once an inner size was set
    // explicitly, a new view size leaves the container's size and position alone.
    if (_container && !_innerSizeSet) {
        _container->setContentSize(size);
        jumpToTop();
    }
}

void ScrollView::setInnerContainerSize(const Size& size) {
    if (!_container || !finiteSize(size)) return;
    // From here on the container no longer follows the view's size, even if the size given equals
    // the view's.
    _innerSizeSet = true;
    _container->setContentSize(size);
    jumpToTop();
}

const Size& ScrollView::getInnerContainerSize() const {
    return _container ? _container->getContentSize() : Size::ZERO;
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    if (_container && std::isfinite(position.x) && std::isfinite(position.y)) _container->setPosition(position);
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return _container ? _container->getPosition() : Vec2::ZERO;
}

// Converts the container's position, which refers to its anchor, into its bottom-left corner, the
// point that bounds() describes. Scrolling code uses this and setContainerOrigin() so that a
// changed anchor does not shift the limits.
Vec2 ScrollView::containerOrigin() const {
    if (!_container) return Vec2::ZERO;
    return _container->getPosition() - _container->getAnchorPointInPoints();
}

void ScrollView::setContainerOrigin(const Vec2& origin) {
    if (_container) _container->setPosition(origin + _container->getAnchorPointInPoints());
}

// A view 100 high with content 300 high gives minY -200 and maxY 0. With content 60 high both are
// 40, which pins it to the top; a content 60 wide in a view 100 wide gets 0 for both x limits,
// which pins it to the left. The minimum never exceeds the maximum, as clampToBounds() needs.
ScrollView::Bounds ScrollView::bounds() const {
    const Size view = getContentSize();
    const Size content = getInnerContainerSize();
    Bounds b{};
    b.minY = view.height - content.height;
    b.maxY = std::max(b.minY, 0.f);
    b.maxX = 0.f;
    b.minX = std::min(view.width - content.width, 0.f);
    return b;
}

Vec2 ScrollView::clampToBounds(const Vec2& origin) const {
    const Bounds b = bounds();
    return Vec2(std::min(std::max(origin.x, b.minX), b.maxX), std::min(std::max(origin.y, b.minY), b.maxY));
}

void ScrollView::jumpToTop() {
    stopBounce();
    setContainerOrigin(Vec2(containerOrigin().x, bounds().minY));
}

void ScrollView::jumpToBottom() {
    stopBounce();
    setContainerOrigin(Vec2(containerOrigin().x, bounds().maxY));
}

// The left edge shows when the container is furthest to the right, hence maxX here and minX for
// the right edge.
void ScrollView::jumpToLeft() {
    stopBounce();
    setContainerOrigin(Vec2(bounds().maxX, containerOrigin().y));
}

void ScrollView::jumpToRight() {
    stopBounce();
    setContainerOrigin(Vec2(bounds().minX, containerOrigin().y));
}

// --- children go to the content

void ScrollView::addChild(Node* child) {
    if (_container) _container->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    if (_container) _container->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (_container) _container->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_container) _container->addChild(child, localZOrder, name);
}

Node* ScrollView::getChildByName(const std::string& name) {
    return _container ? _container->getChildByName(name) : nullptr;
}

Node* ScrollView::getChildByTag(int tag) {
    return _container ? _container->getChildByTag(tag) : nullptr;
}

// Content is removed from the container and other direct children from the view. A request to
// remove the container itself is ignored, since the view depends on it.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    if (_container && child->getParent() == _container.get()) {
        _container->removeChild(child, cleanup);
    } else if (child != _container.get()) {
        Widget::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (_container) _container->removeAllChildrenWithCleanup(cleanup);
}

// --- dragging

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    // A touch can be accepted without being the tracked one; then it must not start a drag, as the
    // move and end handlers would ignore it.
    if (isTrackedTouch(touch)) startDrag();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    if (!isTrackedTouch(touch)) return;
    // Keeps the view alive until the handler returns, even if something run by the base call drops
    // the last other reference; dragBy() still needs its members.
    RefPtr<ScrollView> hold(this);
    Widget::onTouchMoved(touch, event);
    dragBy(touch->getDelta());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    if (!isTrackedTouch(touch)) return;
    RefPtr<ScrollView> hold(this);
    Widget::onTouchEnded(touch, event);
    endDrag();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    if (!isTrackedTouch(touch)) return;
    RefPtr<ScrollView> hold(this);
    Widget::onTouchCancelled(touch, event);
    endDrag();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefPtr<ScrollView> hold(this);
    if (touch) {
        switch (type) {
            case TouchEventType::BEGAN:
                // Notes the starting point but starts no drag yet, so a plain tap still reaches
                // the child.
                _childTouchActive = true;
                _childTouchStart = touch->getLocation();
                stopBounce();
                break;
            case TouchEventType::MOVED:
                if (!_childTouchActive) break;
                // Measures from the starting point, so many small moves add up. An offset of (3,
                // 4) is exactly 5 and not enough; (4, 4) is about 5.7 and starts the drag. The
                // content then moves by this event's delta alone and does not catch up on the
                // earlier distance.
                if (!_dragging && _direction != Direction::NONE &&
                    touch->getLocation().distance(_childTouchStart) > kChildCancelDistance) {
                    startDrag();
                }
                if (_dragging) {
                    // Repeated with each move of the drag, so a child that lit up again in between
                    // loses its press again.
                    if (sender) sender->setHighlighted(false);
                    dragBy(touch->getDelta());
                }
                break;
            case TouchEventType::ENDED:
            case TouchEventType::CANCELED:
                _childTouchActive = false;
                endDrag();
                break;
        }
    }
    Widget::interceptTouchEvent(type, sender, touch);
}

void ScrollView::startDrag() {
    stopBounce();
    // With direction NONE no drag begins, and dragBy() and endDrag() then return at once.
    _dragging = _direction != Direction::NONE;
}

void ScrollView::dragBy(const Vec2& delta) {
    if (!_dragging || !_container) return;
    Vec2 step = delta;
    if (_direction == Direction::VERTICAL) step.x = 0.f;
    if (_direction == Direction::HORIZONTAL) step.y = 0.f;
    if (!std::isfinite(step.x) || !std::isfinite(step.y)) return;
    const Vec2 from = containerOrigin();
    Vec2 to = from + step;
    if (!_bounceEnabled) {
        setContainerOrigin(clampToBounds(to));
        return;
    }
    // Past a bound the content follows at half speed, up to a quarter of the view.
    const Bounds b = bounds();
    const Size view = getContentSize();
    // Halves only the outward part beyond the bound; movement back inside follows the finger in
    // full. With hi 0, going from -10 to 10 lands on 5, and from 5 to 15 lands on 10. The last
    // line caps the overshoot at limit, 25 for a view of 100.
    auto resist = [](float fromV, float toV, float lo, float hi, float limit) {
        if (toV > hi && toV > fromV) toV = std::max(fromV, hi) + (toV - std::max(fromV, hi)) * 0.5f;
        if (toV < lo && toV < fromV) toV = std::min(fromV, lo) - (std::min(fromV, lo) - toV) * 0.5f;
        return std::min(std::max(toV, lo - limit), hi + limit);
    };
    to.x = resist(from.x, to.x, b.minX, b.maxX, view.width / 4.f);
    to.y = resist(from.y, to.y, b.minY, b.maxY, view.height / 4.f);
    setContainerOrigin(to);
}

void ScrollView::endDrag() {
    if (!_dragging) return;
    _dragging = false;
    const Vec2 at = containerOrigin();
    const Vec2 inside = clampToBounds(at);
    // Exact comparison works here because clamping returns coordinates within the bounds
    // unchanged.
    if (at == inside) return;
    _bouncing = true;
    _bounceElapsed = 0.f;
    _bounceFrom = at;
    _bounceTo = inside;
    schedule([this](float dt) { stepBounce(dt); }, kBounceKey);
}

void ScrollView::stepBounce(float dt) {
    if (!_bouncing) {
        unschedule(kBounceKey);
        return;
    }
    _bounceElapsed += dt;
    float t = std::min(_bounceElapsed / kBounceSeconds, 1.f);
    // At 0.15 of 0.3 seconds t is 0.5 and becomes 0.75, so three quarters of the way back is done
    // at half time. A long frame is capped at 1 and cannot overshoot.
    t = 1.f - (1.f - t) * (1.f - t);  // eases out
    setContainerOrigin(_bounceFrom + (_bounceTo - _bounceFrom) * t);
    if (_bounceElapsed >= kBounceSeconds) stopBounce();
}

void ScrollView::stopBounce() {
    if (!_bouncing) return;
    _bouncing = false;
    unschedule(kBounceKey);
}

// Clears the flags without endDrag(), so that leaving the screen does not start a bounce.
void ScrollView::onExit() {
    _dragging = false;
    _childTouchActive = false;
    Widget::onExit();
}

// --- cloning

void ScrollView::copyKindProperties(Widget* model) {
    auto* view = static_cast<ScrollView*>(model);
    _direction = view->_direction;
    _bounceEnabled = view->_bounceEnabled;
    _scrollBarEnabled = view->_scrollBarEnabled;
    _clippingEnabled = view->_clippingEnabled;
    _innerSizeSet = view->_innerSizeSet;
    if (_container && view->_container) {
        _container->setAnchorPoint(view->_container->getAnchorPoint());
        _container->setContentSize(view->_container->getContentSize());
        _container->setPosition(view->_container->getPosition());
    }
}

void ScrollView::copyChildrenFrom(Widget* model) {
    auto* view = static_cast<ScrollView*>(model);
    if (!view->_container || !_container) return;
    // Walks the model's container, where its content lives; a child that yields no copy is left
    // out.
    for (Node* child : view->_container->getChildren()) {
        if (Node* copy = cloneNodeTree(child)) _container->addChild(copy);
    }
}

}  // namespace ui
}  // namespace engine
