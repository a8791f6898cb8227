/*
 * Keeps listeners by id for delivery and by node for calls that act on a whole node, and sends
 * each event through a list built for that dispatch. Adding and unregister keep both maps and the
 * listener's own fields in step. Each dispatch asks ordered for its list, then tests every
 * listener again just before calling it, because an earlier callback may have paused, disabled or
 * removed it. _dispatching counts nested dispatches, and removed listeners are released when the
 * outermost one ends, so the pointers in those lists stay valid.
 */
#include "engine/2d/EventDispatcher.h"

#include <algorithm>

#include "engine/2d/Director.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Removes every equal element and keeps the order of the rest; a value that is absent changes
// nothing, so callers need not look first.
template <typename T>
void eraseValue(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

// The part shared by both ways of adding: it checks, retains and resets the listener but puts it
// in no list, so a caller that gets true must do that. On false the listener is untouched.
bool EventDispatcher::addListener(EventListener* listener) {
    if (!listener) return false;
    if (listener->_registered) {
        log("EventDispatcher: listener is already registered; ignored");
        return false;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: listener lacks its callbacks; ignored");
        return false;
    }
    listener->retain();
    listener->_registered = true;
    listener->_paused = false;
    // Grows with each addition, so a listener that is removed and added again counts as the
    // newest.
    listener->_order = _nextOrder++;
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        log("EventDispatcher: scene-graph listener without a node; ignored");
        return;
    }
    if (!addListener(listener)) return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    // Appending keeps the list in order of addition, which the stable sort in ordered needs for
    // listeners of one node.
    _listeners[listener->getListenerID()].sceneGraph.push_back(listener);
    _nodeListeners[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (fixedPriority == 0) {
        // Zero is the value scene-graph listeners carry, and ordered would place it with the
        // negative priorities, ahead of the scene graph.
        log("EventDispatcher: fixed priority 0 belongs to the scene graph; ignored");
        return;
    }
    if (!addListener(listener)) return;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    auto& fixed = _listeners[listener->getListenerID()].fixed;
    // upper_bound goes past equal priorities: adding 1 to -5, 1, 1, 3 puts it just before the 3,
    // behind the older ones.
    auto pos = std::upper_bound(fixed.begin(), fixed.end(), listener,
                                [](const EventListener* a, const EventListener* b) {
                                    return a->_fixedPriority < b->_fixedPriority;
                                });
    fixed.insert(pos, listener);
}

void EventDispatcher::unregister(EventListener* listener) {
    if (!listener || !listener->_registered) return;
    // Cleared first: lists already built by a running dispatch still contain the listener, and
    // this flag is what keeps them from calling it.
    listener->_registered = false;
    auto it = _listeners.find(listener->getListenerID());
    if (it != _listeners.end()) {
        eraseValue(it->second.fixed, listener);
        eraseValue(it->second.sceneGraph, listener);
        // Empty entries are erased, so the presence of an id in the map means that it has
        // listeners.
        if (it->second.fixed.empty() && it->second.sceneGraph.empty()) _listeners.erase(it);
    }
    if (listener->_node) {
        auto nodeIt = _nodeListeners.find(listener->_node);
        if (nodeIt != _nodeListeners.end()) {
            eraseValue(nodeIt->second, listener);
            if (nodeIt->second.empty()) _nodeListeners.erase(nodeIt);
        }
    }
    listener->_node = nullptr;
    listener->_fixedPriority = 0;
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    }
    // A dispatch in progress may still hold it (it may be the listener being called).
    if (_dispatching > 0) {
        _toRelease.push_back(listener);
    } else {
        listener->release();
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    unregister(listener);
}

void EventDispatcher::forTarget(Node* target, bool recursive,
                                void (EventDispatcher::*action)(EventListener*)) {
    if (!target) return;
    auto it = _nodeListeners.find(target);
    if (it != _nodeListeners.end()) {
        // A copy, because unregister takes elements out of this very vector and may erase its map
        // entry.
        std::vector<EventListener*> listeners = it->second;
        for (EventListener* l : listeners) (this->*action)(l);
    }
    if (recursive) {
        // Copied as well, so the walk does not depend on the child list staying unchanged.
        std::vector<Node*> children = target->getChildren();
        for (Node* child : children) forTarget(child, true, action);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    forTarget(target, recursive, &EventDispatcher::unregister);
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    forTarget(target, recursive, &EventDispatcher::pauseOne);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forTarget(target, recursive, &EventDispatcher::resumeOne);
}

void EventDispatcher::removeAllEventListeners() {
    // Collected before any removal, since unregister erases entries from the map being walked.
    std::vector<EventListener*> all;
    for (auto& entry : _listeners) {
        all.insert(all.end(), entry.second.fixed.begin(), entry.second.fixed.end());
        all.insert(all.end(), entry.second.sceneGraph.begin(), entry.second.sceneGraph.end());
    }
    // Release in the order they were added, whatever the map's order.
    std::sort(all.begin(), all.end(),
              [](const EventListener* a, const EventListener* b) { return a->_order < b->_order; });
    for (EventListener* l : all) unregister(l);
}

// Paused and disabled listeners count as well; only registration matters.
bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const {
    return _listeners.count(listenerID) > 0;
}

// Walks the running scene in drawing order and ranks the nodes that have listeners. Without a
// running scene the map stays empty, and ordered then leaves out all scene-graph listeners.
void EventDispatcher::rankNodes(std::unordered_map<const Node*, Rank>& ranks) const {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    std::size_t drawIndex = 0;
    struct Walker {
        const EventDispatcher& self;
        std::unordered_map<const Node*, Rank>& ranks;
        std::size_t& drawIndex;
        void record(Node* node, bool drawn) {
            // Invisible nodes are ranked too, marked as not drawn, because only the start of a
            // touch leaves them out.
            if (self._nodeListeners.count(node)) ranks[node] = Rank{node->getGlobalZOrder(), drawIndex, drawn};
            ++drawIndex;
        }
        void visit(Node* node, bool parentDrawn) {
            const bool drawn = parentDrawn && node->isVisible();
            const std::vector<Node*>& children = node->getChildren();
            std::size_t i = 0;
            // Stops at the first child that is not below 0, so it counts on children being sorted
            // by local z-order. A parent P with children A at -1, B at 0 and C at 2 gives A 0, P
            // 1, B 2, C 3.
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i], drawn);
            record(node, drawn);
            for (; i < children.size(); ++i) visit(children[i], drawn);
        }
    };
    Walker{*this, ranks, drawIndex}.visit(scene, true);
}

std::vector<EventListener*> EventDispatcher::ordered(const EventListener::ListenerID& id,
                                                     bool drawnOnly) const {
    std::vector<EventListener*> result;
    auto it = _listeners.find(id);
    if (it == _listeners.end()) return result;
    const Listeners& listeners = it->second;
    // Splits the sorted list around the scene graph: with priorities -2, -1 and 3, the first two
    // go before it and the 3 after it.
    auto firstPositive = std::find_if(listeners.fixed.begin(), listeners.fixed.end(),
                                      [](const EventListener* l) { return l->_fixedPriority > 0; });
    result.insert(result.end(), listeners.fixed.begin(), firstPositive);
    if (!listeners.sceneGraph.empty()) {
        std::unordered_map<const Node*, Rank> ranks;
        rankNodes(ranks);
        std::vector<std::pair<EventListener*, Rank>> graph;
        for (EventListener* l : listeners.sceneGraph) {
            auto rank = ranks.find(l->_node);
            // A node without a rank is outside the running scene.
            if (rank == ranks.end() || (drawnOnly && !rank->second.drawn)) continue;
            graph.emplace_back(l, rank->second);
        }
        // Higher global z goes first, then the later drawn. Listeners of one node compare equal,
        // and the stable sort keeps them in order of addition.
        std::stable_sort(graph.begin(), graph.end(), [](const auto& a, const auto& b) {
            if (a.second.globalZ != b.second.globalZ) return a.second.globalZ > b.second.globalZ;
            return a.second.drawIndex > b.second.drawIndex;
        });
        for (const auto& entry : graph) result.push_back(entry.first);
    }
    result.insert(result.end(), firstPositive, listeners.fixed.end());
    return result;
}

// Fixed-priority listeners have no node, so the running test applies only to scene-graph ones.
bool EventDispatcher::canReceive(const EventListener* l) {
    return l->_registered && l->_enabled && !l->_paused && (!l->_node || l->_node->isRunning());
}

void EventDispatcher::dispatchEvent(Event* event) {
    // Checked only on entry: disabling the dispatcher from a callback does not cut short the
    // dispatch under way, but nested ones deliver nothing.
    if (!_enabled || !event) return;
    ++_dispatching;
    switch (event->getType()) {
        case Event::Type::TOUCH:
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::KEYBOARD:
            dispatchKeyboardEvent(static_cast<EventKeyboard*>(event));
            break;
        case Event::Type::CUSTOM:
            dispatchCustom(static_cast<EventCustom*>(event));
            break;
    }
    event->_currentTarget = nullptr;
    endDispatch();
}

void EventDispatcher::endDispatch() {
    if (--_dispatching > 0) return;
    std::vector<EventListener*> released;
    // Swapped out first, because a release may destroy a listener and run code that comes back
    // into the dispatcher and changes _toRelease.
    released.swap(_toRelease);
    for (EventListener* l : released) l->release();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack, so a callback must not keep the pointer after it returns.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKeyEvent(EventKeyboard::KeyCode keyCode, bool isPressed) {
    EventKeyboard event(keyCode, isPressed);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches) {
    EventTouch event(code, touches);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    for (EventListener* l : ordered(event->getEventName(), false)) {
        // The id is a free name that could equal the id of another kind of listener; the type test
        // makes the cast below valid.
        if (l->getType() != EventListener::Type::CUSTOM || !canReceive(l)) continue;
        auto* custom = static_cast<EventListenerCustom*>(l);
        if (!custom->_onCustomEvent) continue;
        event->_currentTarget = l->_node;
        custom->_onCustomEvent(event);
        if (event->isStopped()) return;
    }
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
    for (EventListener* l : ordered(EventListenerKeyboard::LISTENER_ID, false)) {
        if (l->getType() != EventListener::Type::KEYBOARD || !canReceive(l)) continue;
        auto* keyboard = static_cast<EventListenerKeyboard*>(l);
        const auto& callback = event->isPressed() ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (!callback) continue;
        event->_currentTarget = l->_node;
        // A copy: the callback may replace itself on the listener.
        auto call = callback;
        call(event->getKeyCode(), event);
        if (event->isStopped()) return;
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    const EventTouch::EventCode code = event->getEventCode();
    const bool began = code == EventTouch::EventCode::BEGAN;
    const bool finishing =
        code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    // One list serves all touches of the event. Only a beginning touch skips undrawn nodes, so a
    // listener whose node is hidden in mid-touch still gets its moves and its end.
    const std::vector<EventListener*> listeners =
        ordered(EventListenerTouchOneByOne::LISTENER_ID, began);

    for (Touch* touch : event->getTouches()) {
        if (!touch) continue;
        const int id = touch->getId();
        if (began) {
            // A new touch with this id: whoever held the old one lost it.
            for (EventListener* l : listeners) {
                if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
                    eraseValue(static_cast<EventListenerTouchOneByOne*>(l)->_claimedTouches, id);
                }
            }
        }
        for (EventListener* l : listeners) {
            if (l->getType() != EventListener::Type::TOUCH_ONE_BY_ONE || !l->_registered) continue;
            auto* touchListener = static_cast<EventListenerTouchOneByOne*>(l);
            if (began) {
                if (!canReceive(l)) continue;
                event->_currentTarget = l->_node;
                auto onBegan = touchListener->onTouchBegan;
                const bool claimed = onBegan && onBegan(touch, event);
                // The callback may have removed its own listener, and unregister has then cleared
                // the claims; adding one now would leave it behind.
                if (claimed && l->_registered) touchListener->_claimedTouches.push_back(id);
                // Stopping the event also drops its remaining touches, not just this one.
                if (event->isStopped()) return;
                // Swallowing hides this touch from the listeners further down. As they never claim
                // it, its later moves and end pass them by as well; the next touch starts again
                // from the top.
                if (claimed && touchListener->_swallowTouches) break;
                continue;
            }
            auto& claims = touchListener->_claimedTouches;
            auto claim = std::find(claims.begin(), claims.end(), id);
            if (claim == claims.end()) continue;
            // Dropped before the canReceive test, so a paused listener does not hold on to a
            // finished touch, and before the callback, which may change the claims and invalidate
            // the iterator.
            if (finishing) claims.erase(claim);
            if (!canReceive(l)) continue;
            auto callback = code == EventTouch::EventCode::MOVED   ? touchListener->onTouchMoved
                            : code == EventTouch::EventCode::ENDED ? touchListener->onTouchEnded
                                                                   : touchListener->onTouchCancelled;
            if (!callback) continue;
            event->_currentTarget = l->_node;
            callback(touch, event);
            if (event->isStopped()) return;
        }
    }
}

}  // namespace engine
