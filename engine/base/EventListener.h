#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Base of the listeners the dispatcher calls. A listener is registered once, either with a fixed
// priority or with the scene-graph priority of a node; the dispatcher holds a reference while it
// is registered.
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };
    using ListenerID = std::string;

    ~EventListener() override;

    // False when the listener lacks the callbacks it needs; such a listener is not registered.
    virtual bool checkAvailable() = 0;
    // A new, unregistered listener with the same callbacks (autoreleased).
    virtual EventListener* clone() = 0;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    bool isRegistered() const { return _registered; }
    // Paused through the dispatcher's pause/resume for its node.
    bool isPaused() const { return _paused; }
    // The node of a scene-graph listener; null for a fixed-priority one.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    EventListener() = default;
    bool init(Type type, const ListenerID& listenerID);

private:
    friend class EventDispatcher;
    Type _type = Type::CUSTOM;
    ListenerID _listenerID;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    std::uint64_t _order = 0;
};

}  // namespace engine
