#pragma once

#include <functional>

#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListener.h"

namespace engine {

// Receives key presses and releases; needs at least one of the two callbacks.
class EventListenerKeyboard : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__keyboard";
    using Callback = std::function<void(EventKeyboard::KeyCode, Event*)>;

    ENGINE_CREATE_FUNC(EventListenerKeyboard)
    bool init();

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    Callback onKeyPressed;
    Callback onKeyReleased;
};

}  // namespace engine
