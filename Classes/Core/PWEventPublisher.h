#pragma once

#include <string>

#include "Core/Singleton.h"
#include "engine/base/Value.h"

// The game's event bus: a named event with one Value, delivered at once to every listener of
// that name through the engine's custom-event dispatcher. Nothing is queued or remembered.
// UI thread only.
class PWEventPublisher {
public:
    static PWEventPublisher* getInstance() { return Singleton<PWEventPublisher>::get(); }
    // Deletes the publisher; the next getInstance() makes a new one.
    static void reset() { Singleton<PWEventPublisher>::reset(); }

    // Returns after every listener has run. Each listener gets its own copy of value.
    void publishEvent(std::string name, engine::Value value);

private:
    friend class Singleton<PWEventPublisher>;
    PWEventPublisher() = default;
};
