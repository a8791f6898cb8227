/*
 * Stores the type and ID a subclass's init passes up; this step always succeeds.
 */
#include "engine/base/EventListener.h"

namespace engine {

EventListener::~EventListener() = default;

bool EventListener::init(Type type, const ListenerID& listenerID) {
    _type = type;
    _listenerID = listenerID;
    return true;
}

}  // namespace engine
