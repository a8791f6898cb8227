#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class RenderTexture;
class Scene;
class Sprite;
class Touch;

// A node of the scene graph. It retains its children; children are kept in drawing order: by
// local z-order, equal z-orders in the order they were added (or last re-ordered).
//
// Running: onEnter() marks the node and its subtree running and resumes their schedules (and
// actions); onExit() pauses them. A parent that is running enters a child added to it and exits
// a child removed from it. A node that joins no scene may be entered by hand so its schedules run.
// Schedules made while a node is not running wait, paused, for its onEnter.
//
// Subclasses override the one-argument virtual setters (setPosition(const Vec2&), setScale(float));
// they then add `using Node::setPosition;` to keep the other forms visible.
//
// Geometry: position is where the anchor point sits in the parent (or where the node's origin
// sits when the anchor is ignored for position); scale and rotation (degrees, clockwise on
// screen) turn about the anchor point.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    ENGINE_CREATE_FUNC(Node)

    Node();
    ~Node() override;
    virtual bool init();

    // --- tree
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Children in drawing order.
    const std::vector<Node*>& getChildren();
    std::size_t getChildrenCount() const { return _children.size(); }
    // Direct children only; the first in drawing order wins. Virtual so that a container
    // widget can answer for the node that really holds its content.
    virtual Node* getChildByName(const std::string& name);
    virtual Node* getChildByTag(int tag);
    Node* getParent() const { return _parent; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    // Clean-up stops the removed node's actions and schedules (its whole subtree).
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();

    // --- identity
    virtual void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    virtual void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    // Retained while set.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject.get(); }

    // --- look
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return _realOpacity; }
    // Own opacity times the displayed opacity of a cascading parent.
    std::uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }

    // --- geometry
    virtual void setPosition(const Vec2& position) { _position = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // Normalised: (0, 0) bottom left, (1, 1) top right of the content.
    virtual void setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    virtual void setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorForPosition; }

    virtual void setContentSize(const Size& size) { _contentSize = size; }
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale) { _scaleX = _scaleY = scale; }
    void setScale(float scaleX, float scaleY) { setScaleX(scaleX); setScaleY(scaleY); }
    virtual void setScaleX(float scaleX) { _scaleX = scaleX; }
    virtual void setScaleY(float scaleY) { _scaleY = scaleY; }
    // The x scale (the uniform scale when both agree).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    virtual void setRotation(float degrees) { _rotation = degrees; }
    float getRotation() const { return _rotation; }

    virtual void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    // Drawing order across the whole scene: higher global z-orders draw later (on top).
    virtual void setGlobalZOrder(float globalZOrder) { _globalZOrder = globalZOrder; }
    float getGlobalZOrder() const { return _globalZOrder; }

    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // From this node's space (origin at the bottom left of its content) to the world and back;
    // the AR forms measure node-space points from the anchor point instead.
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;

    // --- life cycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions and schedules of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    // Pause or resume this node's schedules and actions (onExit and onEnter do it).
    virtual void pause();
    virtual void resume();

    // --- schedules
    virtual void update(float dt) {}
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();

    // Member callbacks (ENGINE_SCHEDULE_SELECTOR(MyNode::tick)); every frame by default.
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;

    // Keyed functions.
    void schedule(const SchedulerFunc& callback, const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, const std::string& key);
    void schedule(const SchedulerFunc& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const SchedulerFunc& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

    // Timers and the per-frame update.
    void unscheduleAllCallbacks();

    // --- actions (run by the director's action manager; paused while the node is off stage)
    // Starts the action; returns it (null for a null action).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    // The first action with the tag.
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    // Null when no running action has the tag.
    Action* getActionByTag(int tag);
    std::size_t getNumberOfRunningActions() const;
    ActionManager* getActionManager() const;

    // --- drawing: visit walks the visible subtree in drawing order; while a render texture
    // draws, each node paints itself into it in draw().
    virtual void visit();
    virtual void draw() {}
    // A node that clips keeps what its subtree paints inside its own rectangle.
    virtual bool isClippingEnabled() const { return false; }

    // This node as a sprite, or null (actions that need a sprite use it).
    virtual Sprite* asSprite() { return nullptr; }

    Scheduler* getScheduler() const { return _scheduler; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

protected:
    // Scenes set it: getScene() stops at such a root.
    bool _isScene = false;

private:
    bool canAdopt(const Node* child) const;
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    void applyCascadeOpacityTo(Node* child) const;
    void applyCascadeColorTo(Node* child) const;
    bool isAncestorOf(const Node* node) const;
    // visit past its leaf fast path (kept apart, so a leaf costs no stack frame).
    void visitTree(RenderTexture* target, bool held);
    // Called before _children changes: every visit walking it takes its held copy then.
    void childrenChanging();

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _childrenDirty = false;
    // The innermost visit under way over this node's children, or null.
    struct ChildWalk;
    ChildWalk* _walk = nullptr;
    std::uint64_t _orderOfArrival = 0;

    std::string _name;
    int _tag = INVALID_TAG;
    void* _userData = nullptr;
    RefPtr<Ref> _userObject;

    bool _visible = true;
    std::uint8_t _realOpacity = 255;
    std::uint8_t _displayedOpacity = 255;
    bool _cascadeOpacity = false;
    Color3B _realColor = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeColor = false;

    Vec2 _position;
    Vec2 _anchorPoint;
    bool _ignoreAnchorForPosition = false;
    Size _contentSize;
    float _scaleX = 1.f;
    float _scaleY = 1.f;
    float _rotation = 0.f;
    int _localZOrder = 0;
    float _globalZOrder = 0.f;

    bool _running = false;
    Scheduler* _scheduler = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
};

}  // namespace engine
