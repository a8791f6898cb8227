/*
 * Gives the start-up states their shared plumbing: a bus event runs the state's cleanup with the
 * event's value, and listeners are removed by their target.
 */
#include "Shell/BaseState.h"

#include <utility>

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Profile/AnalyticsController.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"

BaseState::BaseState(std::string name, State next, State fallback) : _next(next), _fallback(fallback) {
    setName(std::move(name));
}

void BaseState::listenFor(const std::string& event) {
    // The callback captures this state, so the listener must be gone before the state is. Passing
    // this as the target is what lets removeListeners find it.
    PWEventListener* listener =
        PWEventListener::create(event, [this](engine::Value value) { cleanup(std::move(value)); }, this, false);
    if (listener) engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
}

void BaseState::removeListeners() {
    PWEventListener::removeAllListenerForTarget(this);
}

void BaseState::countFunnel(const std::string& step) {
    AnalyticsController::sharedController()->count(StatCounter::Funnel, 1, step, "", "", "", "");
}
