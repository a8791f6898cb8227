/*
 * Sets up keyboard listeners, which all share one listener ID.
 */
#include "engine/base/EventListenerKeyboard.h"

namespace engine {

bool EventListenerKeyboard::init() {
    return EventListener::init(Type::KEYBOARD, LISTENER_ID);
}

bool EventListenerKeyboard::checkAvailable() {
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    EventListenerKeyboard* copy = create();
    // Only the callbacks are carried over; the copy starts enabled even if this listener is
    // disabled.
    if (copy) {
        copy->onKeyPressed = onKeyPressed;
        copy->onKeyReleased = onKeyReleased;
    }
    return copy;
}

}  // namespace engine
