#pragma once

namespace engine {

class Node;

// Something the dispatcher delivers. Events live on the stack of whoever dispatches them.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };

    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;

    Type getType() const { return _type; }
    // Listeners later in the dispatch order do not receive this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return _currentTarget; }

private:
    friend class EventDispatcher;
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace engine
