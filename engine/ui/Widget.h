#pragma once

#include <functional>
#include <string>

#include "engine/2d/Node.h"
#include "engine/base/EventListenerTouch.h"

namespace engine {

class Scene;

namespace ui {

// Base of the touchable widgets.
//
// Touches: while touch is enabled the widget holds one one-by-one touch listener at the
// scene-graph priority of the widget itself, so the topmost widget under a finger gets it
// first and, swallowing by default, keeps it from the widgets below. The dispatcher delivers
// only while the widget is in the running scene and drawn. A touch is claimed when it goes down
// inside the widget's bounds (and inside every clipping parent) while the widget and its widget
// ancestors are enabled. Letting go inside reports ENDED and then a click; letting go outside,
// or the system cancelling the touch, reports CANCELED. Removing the widget's listeners through
// the dispatcher stops its touches until touch is enabled again.
//
// A widget follows one finger at a time. Callbacks may remove or destroy the widget: it keeps
// itself alive until the handler returns.
//
// Focus: a scene has at most one focused widget. Focusing a widget takes the focus from the
// one its scene had; a widget outside any scene cannot take it; a widget loses it when it
// leaves the screen or is destroyed. Focusing the focused widget again applies the focus
// again (a text input that let its keyboard go takes it back). Text inputs take the keyboard
// with the focus, as a tap on them does, and a tap on one gives it the focus.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;
    // The kind's own event (check box, text field ...) as its number.
    using EventCallback = std::function<void(Ref*, int)>;

    ENGINE_CREATE_FUNC(Widget)

    Widget();
    ~Widget() override;
    bool init() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // Whether touches are also shown to the enclosing widgets (a scroll view drags on them).
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    // A disabled widget takes no touches and looks dimmed (not bright).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    // Pressed look while a claimed touch is inside.
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    void setFocused(bool focused);
    bool isFocused() const { return _focused; }
    // The scene's focused widget, or null.
    static Widget* getFocusedWidget(const Scene* scene);

    // One of each; a later one replaces the earlier.
    void addTouchEventListener(const TouchCallback& callback) { _touchCallback = callback; }
    void addClickEventListener(const ClickCallback& callback) { _clickCallback = callback; }
    // A free integer for whoever handles the widget's touches (0 when created).
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }

    // The point (world space) is inside the widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Every clipping ancestor contains the point.
    bool clippingAncestorsContain(const Vec2& worldPoint) const;
    // Where the current or last touch began, moved to and ended (world space).
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // Clipping widgets (scroll views, clipping panels) limit where their children take touches.
    virtual bool isClippingEnabled() const { return false; }

    // A new widget of the same kind with this one's properties and callbacks and copies of its
    // children (autoreleased; null when it cannot be built). The copy has no parent.
    Widget* clone();
    // The kind's name, as written in scene descriptions ("widget", "button" ...).
    virtual std::string getKindName() const { return "widget"; }

    // Called by a child widget with each phase of a touch it claimed, so enclosing widgets can
    // react (a scroll view drags). The default hands it on to the next enclosing widget.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // The nearest enclosing widget, or null.
    Widget* getWidgetParent() const;

    void onExit() override;

protected:
    // Touch listener callbacks.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // The phases as the widget reports them; kinds extend them (check boxes toggle on a
    // release inside, text fields open the keyboard ...). Each fires the touch callback.
    virtual void handlePress();
    virtual void handleMove();
    virtual void handleRelease();  // ENDED, then the click callback
    virtual void handleCancel();

    // The widget took (true) or lost (false) the focus; it may already be gone from the list
    // of focused widgets, and the handler may change the focus again.
    virtual void onFocusChanged(bool focused) {}

    // Look changes; kinds show the matching picture.
    virtual void showNormal() {}
    virtual void showPressed() {}
    virtual void showDisabled() {}

    // Cloning: an empty instance of the same kind, then its properties, then the children.
    virtual Widget* createEmptyCopy() { return Widget::create(); }
    virtual void copyKindProperties(Widget* model) {}
    virtual void copyChildrenFrom(Widget* model);
    void copyProperties(Widget* model);

    void fireTouchEvent(TouchEventType type);
    // The finger the widget follows (it follows one at a time).
    bool isTrackedTouch(const Touch* touch) const;
    void stopTracking();

private:
    void updateLook();
    void propagate(TouchEventType type, Touch* touch);
    bool isAncestorsEnabled() const;

    RefPtr<EventListenerTouchOneByOne> _touchListener;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _focused = false;
    bool _tracking = false;
    int _trackedTouchId = 0;
    int _actionTag = 0;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
};

// Copies a node tree (autoreleased, no parent): widgets clone themselves, sprites and plain
// nodes are copied with their properties. Other kinds cannot be copied: they and their subtrees
// are left out (null for such a root).
Node* cloneNodeTree(Node* node);
// The properties every node has: identity, look, geometry and z-orders.
void copyNodeProperties(Node* from, Node* to);

}  // namespace ui
}  // namespace engine
