#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// A bus listener for one event name, filed under its owner so that the owner can drop all of
// its listeners (bus and back-key listeners alike) in one call.
//
// Usage: create with owner = this and stop = false, register at once with the engine's
// dispatcher (fixed priority 1; a key listener with the scene-graph priority of the page), and
// call removeAllListenerForTarget(this) when leaving the screen or being destroyed.
//
// The file keeps its own reference to every listener it holds, so removing an owner's listeners
// never touches one that the dispatcher has already let go of (for example a key listener whose
// page was destroyed) or one that was created and never registered.
class PWEventListener : public engine::EventListenerCustom {
public:
    using Callback = std::function<void(engine::Value)>;
    using KeyCallback = std::function<void(engine::EventKeyboard::KeyCode, engine::Event*)>;

    // Autoreleased and already filed under owner, not yet registered; null when it cannot be
    // initialised (an empty name). With stop set, listeners after this one do not receive the
    // event.
    static PWEventListener* create(const std::string& name, const Callback& callback, void* owner, bool stop);
    bool init(const std::string& name, const Callback& callback, void* owner, bool stop);

    // Files this listener under owner.
    void cacheListner(void* owner);

    // An autoreleased keyboard listener calling callback on key release, filed under owner, not
    // yet registered.
    static engine::EventListenerKeyboard* createKeyListener(const KeyCallback& callback, void* owner);

    // Unregisters and forgets every listener filed under owner; nothing for an unknown owner.
    static void removeAllListenerForTarget(void* owner);
    // The same for every owner.
    static void removeAllListener();

    // Always available: delivery goes through the function set at init.
    bool checkAvailable() override { return true; }

    PWEventListener() = default;
    ~PWEventListener() override = default;

private:
    using ListenerCache = std::map<void*, std::vector<engine::RefPtr<engine::EventListener>>>;

    static ListenerCache& listenerCache();
    static void file(engine::EventListener* listener, void* owner);
    static void unregisterAll(std::vector<engine::RefPtr<engine::EventListener>>& listeners);
};
