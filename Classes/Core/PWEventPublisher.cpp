#include "Core/PWEventPublisher.h"

#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"

using namespace engine;

void PWEventPublisher::publishEvent(std::string name, Value value) {
    // The listeners copy from this frame's value, so a nested publication or a reset() from
    // inside a handler cannot pull it away.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, &value);
}
