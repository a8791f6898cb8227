#include "Core/PWEventPublisher.h"

#include <new>

#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"

PWEventPublisher* PWEventPublisher::m_instance = nullptr;

PWEventPublisher* PWEventPublisher::getInstance() {
    if (!m_instance) m_instance = new (std::nothrow) PWEventPublisher();
    return m_instance;
}

void PWEventPublisher::reset() {
    delete m_instance;
    m_instance = nullptr;
}

void PWEventPublisher::publishEvent(std::string name, Value value) {
    // The listeners copy from this frame's value, so a nested publication or a reset() from
    // inside a handler cannot pull it away.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, &value);
}
