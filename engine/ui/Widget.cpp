/*
 * Turns raw touches into press, move, release and cancel phases for a widget, and keeps track of
 * which widget has the focus in a scene. The dispatcher calls the onTouch methods, which check or
 * update the tracked finger and the highlight, show the phase to the enclosing widgets, and then
 * run the widget's own handle method, where the callbacks fire. Focus lives in a file-wide list of
 * bare pointers, so a widget has to leave that list before it dies. Cloning builds an empty widget
 * of the same kind, fills in its properties and then adds copies of the children.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Log.h"
#include "engine/base/Touch.h"

namespace engine {
namespace ui {

namespace {

// The focused widgets, one per scene at most. Not owning: a widget leaves the list when it
// loses the focus or is destroyed.
std::vector<Widget*>& focusedWidgets() {
    static std::vector<Widget*> widgets;
    return widgets;
}

// Does nothing when the widget is not in the list, so callers need not check first.
void forgetFocused(Widget* widget) {
    std::vector<Widget*>& widgets = focusedWidgets();
    widgets.erase(std::remove(widgets.begin(), widgets.end(), widget), widgets.end());
}

}  // namespace

Widget::Widget() = default;

// Only the list entry is dropped here; onFocusChanged is not called, since an override's part of
// the object is already gone by the time a base destructor runs.
Widget::~Widget() {
    if (_focused) forgetFocused(this);
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// --- touch set-up

void Widget::setTouchEnabled(bool enabled) {
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = getEventDispatcher();
    if (!enabled) {
        // Ends a touch in progress without reporting CANCELED: later moves and the lift of that
        // finger fail isTrackedTouch and are dropped.
        stopTracking();
        if (_touchListener && _touchListener->isRegistered()) dispatcher->removeEventListener(_touchListener.get());
        return;
    }
    // Enabling twice must not register the listener twice. A listener that was removed through the
    // dispatcher fails this test and is registered again below.
    if (_touchListener && _touchListener->isRegistered()) return;
    if (!_touchListener) {
        _touchListener.reset(EventListenerTouchOneByOne::create());
        if (!_touchListener) return;
        // The lambdas capture a bare this, which fits because the listener is created once per
        // widget and a clone makes its own.
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    }
    _touchListener->setSwallowTouches(_swallowTouches);
    dispatcher->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::onExit() {
    RefPtr<Widget> hold(this);
    // A touch held while the widget leaves the screen never reaches it again, nor does the focus.
    stopTracking();
    // Comes before Node::onExit, so onFocusChanged runs ahead of the base class's exit work.
    setFocused(false);
    Node::onExit();
}

// --- focus

void Widget::setFocused(bool focused) {
    // Taking the focus from an unfocused widget is a no-op, but focusing a focused one goes on so
    // that onFocusChanged(true) runs again.
    if (!focused && !_focused) return;
    RefPtr<Widget> hold(this);
    if (!focused) {
        // The flag and the list are updated before the hook runs, so a setFocused(false) made from
        // inside the hook returns at once instead of recursing.
        _focused = false;
        forgetFocused(this);
        onFocusChanged(false);
        return;
    }
    const Scene* scene = getScene();
    if (!scene) return;
    // Held: a widget that loses the focus may remove the others from the scene.
    std::vector<RefPtr<Widget>> others;
    // Gathered first and unfocused afterwards, because setFocused(false) erases from the list
    // being walked here and would invalidate the iteration.
    for (Widget* widget : focusedWidgets()) {
        if (widget != this && widget->getScene() == scene) others.emplace_back(widget);
    }
    for (const RefPtr<Widget>& other : others) other->setFocused(false);
    // Guards against a second list entry when the widget already holds the focus.
    if (!_focused) {
        _focused = true;
        focusedWidgets().push_back(this);
    }
    onFocusChanged(true);
}

Widget* Widget::getFocusedWidget(const Scene* scene) {
    if (!scene) return nullptr;
    for (Widget* widget : focusedWidgets()) {
        if (widget->getScene() == scene) return widget;
    }
    return nullptr;
}

// --- state and look

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    updateLook();
}

// Moves call this for each step of the finger, so an unchanged state returns before the look is
// applied again.
void Widget::setHighlighted(bool highlighted) {
    if (_highlighted == highlighted) return;
    _highlighted = highlighted;
    updateLook();
}

// Not being bright wins over being highlighted: a dimmed widget keeps its disabled look even under
// a finger.
void Widget::updateLook() {
    if (!_bright) {
        showDisabled();
    } else if (_highlighted) {
        showPressed();
    } else {
        showNormal();
    }
}

// --- hit testing

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in the widget's own space makes its position, scale and rotation count without any
    // extra work; the rectangle then starts at 0,0 whatever the anchor point is.
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0.f, 0.f, size.width, size.height).containsPoint(p);
}

bool Widget::clippingAncestorsContain(const Vec2& worldPoint) const {
    // Walks plain nodes too, since a clipping widget may sit several levels up with ordinary nodes
    // in between.
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* widget = dynamic_cast<Widget*>(p);
        if (widget && widget->isClippingEnabled() && !widget->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isAncestorsEnabled() const {
    for (Widget* w = getWidgetParent(); w; w = w->getWidgetParent()) {
        if (!w->isEnabled()) return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(p)) return widget;
    }
    return nullptr;
}

// --- touches

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // Returning false leaves the touch unclaimed, so widgets below can still get it.
    if (!touch || !_touchEnabled || !_enabled || !isAncestorsEnabled()) return false;
    const Vec2 p = touch->getLocation();
    if (!hitTest(p) || !clippingAncestorsContain(p)) return false;
    // One finger at a time: another finger on a held widget is kept from those below (when
    // swallowing) and otherwise ignored.
    if (_tracking && touch->getId() != _trackedTouchId) return _swallowTouches;
    RefPtr<Widget> hold(this);
    _tracking = true;
    _trackedTouchId = touch->getId();
    _touchBeganPosition = p;
    _touchMovePosition = p;
    // The pressed look comes first, then the enclosing widgets, then the widget's own callback,
    // which therefore sees the state already updated.
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    handlePress();
    return true;
}

bool Widget::isTrackedTouch(const Touch* touch) const {
    return touch && _tracking && touch->getId() == _trackedTouchId;
}

void Widget::stopTracking() {
    _tracking = false;
    setHighlighted(false);
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!isTrackedTouch(touch)) return;
    RefPtr<Widget> hold(this);
    _touchMovePosition = touch->getLocation();
    // Leaving the bounds does not end the touch: the highlight goes off outside and comes back
    // when the finger returns.
    setHighlighted(hitTest(_touchMovePosition) && clippingAncestorsContain(_touchMovePosition));
    propagate(TouchEventType::MOVED, touch);
    handleMove();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!isTrackedTouch(touch)) return;
    RefPtr<Widget> hold(this);
    _tracking = false;
    _touchEndPosition = touch->getLocation();
    // Goes out before the highlight is read below, so an enclosing widget that clears the
    // highlight in interceptTouchEvent turns this release into a cancel.
    propagate(TouchEventType::ENDED, touch);
    // Where the finger lifts counts, also when no move reported getting there.
    const bool inside = _highlighted && _enabled && hitTest(_touchEndPosition) &&
                        clippingAncestorsContain(_touchEndPosition);
    // Must follow the computation of inside, which reads the highlight cleared here.
    setHighlighted(false);
    if (inside) {
        handleRelease();
    } else {
        handleCancel();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!isTrackedTouch(touch)) return;
    RefPtr<Widget> hold(this);
    _tracking = false;
    _touchEndPosition = touch->getLocation();
    setHighlighted(false);
    propagate(TouchEventType::CANCELED, touch);
    handleCancel();
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

// Each enclosing widget applies its own propagate flag, so one with the flag off ends the climb
// there. The sender stays the widget that claimed the touch, not the one passing it on.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!_touchCallback) return;
    // A copy: the handler may replace the callback.
    TouchCallback callback = _touchCallback;
    callback(this, type);
}

void Widget::handlePress() {
    fireTouchEvent(TouchEventType::BEGAN);
}

void Widget::handleMove() {
    fireTouchEvent(TouchEventType::MOVED);
}

void Widget::handleRelease() {
    // The ENDED handler may drop the last reference to the widget, and _clickCallback is still
    // read after it.
    RefPtr<Widget> hold(this);
    fireTouchEvent(TouchEventType::ENDED);
    if (_clickCallback) {
        ClickCallback callback = _clickCallback;
        callback(this);
    }
}

void Widget::handleCancel() {
    fireTouchEvent(TouchEventType::CANCELED);
}

// --- cloning

Widget* Widget::clone() {
    Widget* copy = createEmptyCopy();
    if (!copy) return nullptr;
    copy->copyProperties(this);
    copy->copyChildrenFrom(this);
    return copy;
}

// Runs on the copy, with model as the source.
void Widget::copyProperties(Widget* model) {
    copyNodeProperties(model, this);
    setSwallowTouches(model->_swallowTouches);
    // Goes through the setter so that the copy registers its own listener; copying the flag alone
    // would leave it without touches.
    setTouchEnabled(model->_touchEnabled);
    _propagateTouchEvents = model->_propagateTouchEvents;
    _enabled = model->_enabled;
    _bright = model->_bright;
    // No finger is on the copy, even when the model is being pressed at this moment.
    _highlighted = false;
    _actionTag = model->_actionTag;
    _touchCallback = model->_touchCallback;
    _clickCallback = model->_clickCallback;
    copyKindProperties(model);
    // Comes after the kind's properties, so the look is applied with whatever copyKindProperties
    // has set.
    updateLook();
}

void Widget::copyChildrenFrom(Widget* model) {
    for (Node* child : model->getChildren()) {
        if (Node* copy = cloneNodeTree(child)) addChild(copy);
    }
}

void copyNodeProperties(Node* from, Node* to) {
    if (!from || !to) return;
    to->setName(from->getName());
    to->setTag(from->getTag());
    to->setIgnoreAnchorPointForPosition(from->isIgnoreAnchorPointForPosition());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setContentSize(from->getContentSize());
    to->setPosition(from->getPosition());
    to->setScaleX(from->getScaleX());
    to->setScaleY(from->getScaleY());
    to->setRotation(from->getRotation());
    to->setVisible(from->isVisible());
    to->setCascadeOpacityEnabled(from->isCascadeOpacityEnabled());
    to->setCascadeColorEnabled(from->isCascadeColorEnabled());
    to->setOpacity(from->getOpacity());
    to->setColor(from->getColor());
    to->setLocalZOrder(from->getLocalZOrder());
    to->setGlobalZOrder(from->getGlobalZOrder());
}

namespace {

// Copies only what is particular to the kind; cloneNodeTree adds the common node properties and
// the children. Null means the kind cannot be copied.
Node* copyOfKind(Node* node) {
    if (Sprite* sprite = node->asSprite()) {
        Sprite* copy = Sprite::create();
        if (!copy) return nullptr;
        // The frame is preferred; texture and rectangle serve sprites that have no frame. With
        // neither, the copy stays an empty sprite.
        if (SpriteFrame* frame = sprite->getSpriteFrame()) {
            copy->initWithSpriteFrame(frame);
        } else if (Texture2D* texture = sprite->getTexture()) {
            copy->initWithTexture(texture, sprite->getTextureRect(), sprite->isTextureRectRotated());
        }
        copy->setFlippedX(sprite->isFlippedX());
        copy->setFlippedY(sprite->isFlippedY());
        return copy;
    }
    if (auto* label = dynamic_cast<Label*>(node)) {
        // An empty font file marks a label made with a system font.
        Label* copy = label->getFontFile().empty()
                          ? Label::createWithSystemFont(label->getString(), label->getSystemFontName(),
                                                        label->getFontSize(), label->getDimensions(),
                                                        label->getHorizontalAlignment(), label->getVerticalAlignment())
                          : Label::createWithTTF(label->getString(), label->getFontFile(), label->getFontSize(),
                                                 label->getDimensions(), label->getHorizontalAlignment(),
                                                 label->getVerticalAlignment());
        if (copy) {
            copy->setTextColor(label->getTextColor());
            copy->setMaxLineWidth(label->getMaxLineWidth());
        }
        return copy;
    }
    // An exact type match: a dynamic_cast would accept any subclass and silently copy it as a bare
    // Node, losing what the subclass adds.
    if (typeid(*node) == typeid(Node)) return Node::create();
    return nullptr;
}

}  // namespace

Node* cloneNodeTree(Node* node) {
    if (!node) return nullptr;
    // A widget copies its own children in clone, so returning here keeps them from being added
    // twice.
    if (auto* widget = dynamic_cast<Widget*>(node)) return widget->clone();
    Node* copy = copyOfKind(node);
    if (!copy) {
        log("cloneNodeTree: a node of a kind that cannot be copied ('%s') is left out", node->getName().c_str());
        return nullptr;
    }
    // Applied after the kind's own set-up, so the source's size, colour and other common values
    // have the last word.
    copyNodeProperties(node, copy);
    for (Node* child : node->getChildren()) {
        if (Node* childCopy = cloneNodeTree(child)) copy->addChild(childCopy);
    }
    return copy;
}

}  // namespace ui
}  // namespace engine
