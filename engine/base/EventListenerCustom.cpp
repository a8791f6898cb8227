/*
 * Builds custom-event listeners whose listener ID is the event name itself.
 */
#include "engine/base/EventListenerCustom.h"

namespace engine {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const Callback& callback) {
    return createAutoreleased<EventListenerCustom>(eventName, callback);
}

bool EventListenerCustom::init(const ListenerID& eventName, const Callback& callback) {
    // An empty name fails here, so create returns null; an empty callback passes and is caught by
    // checkAvailable instead.
    if (eventName.empty()) return false;
    _onCustomEvent = callback;
    return EventListener::init(Type::CUSTOM, eventName);
}

bool EventListenerCustom::checkAvailable() {
    return static_cast<bool>(_onCustomEvent);
}

EventListenerCustom* EventListenerCustom::clone() {
    return create(getListenerID(), _onCustomEvent);
}

}  // namespace engine
