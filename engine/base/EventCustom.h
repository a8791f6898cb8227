#pragma once

#include <string>

#include "engine/base/Event.h"

namespace engine {

// A named event with an untyped payload owned by the dispatching side (may be null).
class EventCustom : public Event {
public:
    explicit EventCustom(std::string eventName) : Event(Type::CUSTOM), _eventName(std::move(eventName)) {}

    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    const std::string& getEventName() const { return _eventName; }

private:
    std::string _eventName;
    void* _userData = nullptr;
};

}  // namespace engine
