/*
 * Ties a callback to one event name, with the base listener's ID holding that name.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/base/EventCustom.h"
#include "engine/base/EventListener.h"

namespace engine {

// Receives the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, const Callback& callback);

    // Public, as is init, because createAutoreleased constructs the object and initialises it from
    // outside the class.
    EventListenerCustom() = default;
    bool init(const ListenerID& eventName, const Callback& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

private:
    friend class EventDispatcher;
    Callback _onCustomEvent;
};

}  // namespace engine
