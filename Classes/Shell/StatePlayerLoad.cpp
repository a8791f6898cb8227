/*
 * Waits for the player record, with the listener in place before the connection is brought up so
 * that an early answer is not missed, and then moves the flow on.
 */
#include "Shell/StatePlayerLoad.h"

#include "Core/Constants.h"
#include "Network/NetworkController.h"
#include "Shell/StateMachineController.h"

StatePlayerLoad::StatePlayerLoad(State next, State fallback) : BaseState("StatePlayerLoad", next, fallback) {}

void StatePlayerLoad::initialize(engine::Ref*) {
    enterStep();
    countFunnel("state_userload");
    listenFor(Events::EVENT_PLAYER_LOADED);
    // The first use creates the server connection, which connects.
    NetworkController::sharedController();
}

void StatePlayerLoad::cleanup(engine::Value) {
    leaveStep();
    removeListeners();
    StateMachineController::sharedController()->next(this);
}
