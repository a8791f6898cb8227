/*
 * Sets up and copies touch listeners that share one listener ID.
 */
#include "engine/base/EventListenerTouch.h"

namespace engine {

bool EventListenerTouchOneByOne::init() {
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID);
}

bool EventListenerTouchOneByOne::checkAvailable() {
    // Only onTouchBegan is required, since a touch can't be claimed without it.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    EventListenerTouchOneByOne* copy = create();
    if (copy) {
        copy->onTouchBegan = onTouchBegan;
        copy->onTouchMoved = onTouchMoved;
        copy->onTouchEnded = onTouchEnded;
        copy->onTouchCancelled = onTouchCancelled;
        // Claimed touches stay with this listener, so the copy starts with none.
        copy->_swallowTouches = _swallowTouches;
    }
    return copy;
}

}  // namespace engine
