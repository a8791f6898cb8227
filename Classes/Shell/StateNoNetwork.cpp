/*
 * Does nothing on entry and waits for a call to cleanup, which passes the flow on.
 */
#include "Shell/StateNoNetwork.h"

#include "Shell/StateMachineController.h"

StateNoNetwork::StateNoNetwork(State next, State fallback) : BaseState("StateNoNetwork", next, fallback) {}

void StateNoNetwork::initialize(engine::Ref*) {}

void StateNoNetwork::cleanup(engine::Value) {
    StateMachineController::sharedController()->next(this);
}
