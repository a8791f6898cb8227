#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

// A view onto content larger than itself. The content lies in an inner container (a plain
// node, anchored bottom left unless told otherwise); dragging moves the container within
// bounds: vertically its bottom runs from (view height - content height), the top of the
// content showing, up to 0, the bottom showing; horizontally from 0, the left edge showing,
// down to (view width - content width). Content smaller than the view stays at the top left.
//
// Drags come from touches on the view itself and, through interception, from touches that
// start on a child widget: once such a touch moves more than kChildCancelDistance the child
// loses its press (its release becomes a cancel) and the view drags instead. With bounce on a
// drag may pull the content up to a quarter of the view past a bound, at half speed, and the
// content slides back over kBounceSeconds after the finger lifts; with bounce off it stops
// at the bounds. There is no fling.
//
// Children added to the view, and look-ups and removals by name or tag, go to the inner
// container. The view is drawn (visit()) once per frame while it is shown; subclasses
// override visit() to lay out their content first.
class ScrollView : public Widget {
public:
    enum class Direction { NONE = 0, VERTICAL = 1, HORIZONTAL = 2, BOTH = 3 };
    static constexpr float kChildCancelDistance = 5.f;
    static constexpr float kBounceSeconds = 0.3f;

    ENGINE_CREATE_FUNC(ScrollView)

    bool init() override;

    Node* getInnerContainer() const { return _container.get(); }
    // Negative or non-finite sizes are ignored. The content then shows from its top.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const override { return _clippingEnabled; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    bool isDragging() const { return _dragging; }
    // The content is sliding back inside its bounds.
    bool isBouncingBack() const { return _bouncing; }

    // The view's size. A container that was never given a size of its own follows it.
    void setContentSize(const Size& size) override;

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    Node* getChildByName(const std::string& name) override;
    Node* getChildByTag(int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void onExit() override;

    std::string getKindName() const override { return "scrollview"; }

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    Widget* createEmptyCopy() override { return ScrollView::create(); }
    void copyKindProperties(Widget* model) override;
    void copyChildrenFrom(Widget* model) override;

private:
    struct Bounds {
        float minX, maxX, minY, maxY;  // of the container's bottom-left corner
    };
    Bounds bounds() const;
    Vec2 containerOrigin() const;
    void setContainerOrigin(const Vec2& origin);
    Vec2 clampToBounds(const Vec2& origin) const;
    void startDrag();
    void dragBy(const Vec2& delta);
    void endDrag();
    void stopBounce();
    void stepBounce(float dt);

    RefPtr<Node> _container;
    bool _innerSizeSet = false;
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = false;
    bool _scrollBarEnabled = true;
    bool _clippingEnabled = true;
    bool _dragging = false;
    bool _childTouchActive = false;
    Vec2 _childTouchStart;
    bool _bouncing = false;
    float _bounceElapsed = 0.f;
    Vec2 _bounceFrom;
    Vec2 _bounceTo;
};

}  // namespace ui
}  // namespace engine
