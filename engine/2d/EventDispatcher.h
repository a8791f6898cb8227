#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/EventCustom.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListener.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/EventTouch.h"

namespace engine {

class Node;

// Delivers events to listeners in this order: fixed priorities below 0 (lowest first), then
// scene-graph listeners from the topmost drawn node down, then fixed priorities above 0. Equal
// fixed priorities, and listeners of one node, go in the order they were added.
//
// Scene-graph listeners receive only while their node is part of the running scene and
// running; touches also skip nodes that are not drawn (the node or an ancestor invisible).
// Drawing order is the tree visited by local z-order then insertion order (children below 0
// before their parent), with global z-order above that; the last drawn is the topmost.
//
// During a dispatch, a removed listener is never called again (it is released when the
// dispatch is over) and an added one takes part from the next dispatch on.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Both retain the listener. A listener that is already registered, unavailable, given a
    // null node or the fixed priority 0 is refused.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // While disabled nothing is delivered.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    // Touches in design space; the entry used by the window and by touch injection.
    void dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches);
    void dispatchKeyEvent(EventKeyboard::KeyCode keyCode, bool isPressed);

    bool hasEventListener(const EventListener::ListenerID& listenerID) const;

private:
    struct Listeners {
        std::vector<EventListener*> fixed;       // sorted by (priority, order)
        std::vector<EventListener*> sceneGraph;  // in order of addition
    };
    struct Rank {
        float globalZ = 0.f;
        std::size_t drawIndex = 0;
        bool drawn = true;
    };

    bool addListener(EventListener* listener);
    void unregister(EventListener* listener);
    // The listeners of one id in delivery order.
    std::vector<EventListener*> ordered(const EventListener::ListenerID& id, bool drawnOnly) const;
    void rankNodes(std::unordered_map<const Node*, Rank>& ranks) const;
    static bool canReceive(const EventListener* listener);
    void forTarget(Node* target, bool recursive, void (EventDispatcher::*action)(EventListener*));
    void pauseOne(EventListener* listener) { listener->_paused = true; }
    void resumeOne(EventListener* listener) { listener->_paused = false; }

    void dispatchTouchEvent(EventTouch* event);
    void dispatchKeyboardEvent(EventKeyboard* event);
    void dispatchCustom(EventCustom* event);
    void endDispatch();

    std::unordered_map<EventListener::ListenerID, Listeners> _listeners;
    std::unordered_map<const Node*, std::vector<EventListener*>> _nodeListeners;
    std::vector<EventListener*> _toRelease;
    std::uint64_t _nextOrder = 0;
    int _dispatching = 0;
    bool _enabled = true;
};

}  // namespace engine
