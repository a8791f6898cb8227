#include "Core/PWEventListener.h"

#include <utility>

#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"

using namespace engine;

PWEventListener::ListenerCache& PWEventListener::listenerCache() {
    // Built on first use so that listeners made during static initialisation find it.
    static ListenerCache cache;
    return cache;
}

PWEventListener* PWEventListener::create(const std::string& name, const Callback& callback, void* owner,
                                         bool stop) {
    return createAutoreleased<PWEventListener>(name, callback, owner, stop);
}

bool PWEventListener::init(const std::string& name, const Callback& callback, void* owner, bool stop) {
    // The delivery holds its own copy of the callback: a clone of this listener stays valid
    // after the original is gone.
    auto deliver = [callback, stop](EventCustom* event) {
        if (!event || !callback) return;
        const auto* published = static_cast<const Value*>(event->getUserData());
        Value copy = published ? *published : Value::Null;
        auto call = callback;
        call(std::move(copy));
        if (stop) event->stopPropagation();
    };
    if (!EventListenerCustom::init(name, deliver)) return false;
    cacheListner(owner);
    return true;
}

void PWEventListener::cacheListner(void* owner) {
    file(this, owner);
}

EventListenerKeyboard* PWEventListener::createKeyListener(const KeyCallback& callback, void* owner) {
    EventListenerKeyboard* listener = EventListenerKeyboard::create();
    if (!listener) return nullptr;
    listener->onKeyReleased = callback;
    file(listener, owner);
    return listener;
}

void PWEventListener::file(EventListener* listener, void* owner) {
    listenerCache()[owner].emplace_back(listener);
}

void PWEventListener::unregisterAll(std::vector<RefPtr<EventListener>>& listeners) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto& listener : listeners) {
        // A listener the dispatcher no longer holds (or never held) is only released.
        if (dispatcher && listener->isRegistered()) dispatcher->removeEventListener(listener.get());
    }
}

void PWEventListener::removeAllListenerForTarget(void* owner) {
    ListenerCache& cache = listenerCache();
    auto it = cache.find(owner);
    if (it == cache.end()) return;
    // Out of the file first: releasing a listener may run destructors that call back in here.
    std::vector<RefPtr<EventListener>> listeners = std::move(it->second);
    cache.erase(it);
    unregisterAll(listeners);
}

void PWEventListener::removeAllListener() {
    ListenerCache all;
    all.swap(listenerCache());
    for (auto& entry : all) unregisterAll(entry.second);
}

