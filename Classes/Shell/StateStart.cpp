/*
 * Starts the preloader and stays in this state until cleanup() drops the listeners and advances
 * the state machine.
 */
#include "Shell/StateStart.h"

#include "Core/Constants.h"
#include "Shell/PreLoader.h"
#include "Shell/StateMachineController.h"

StateStart::StateStart(State next, State fallback) : BaseState("StateStart", next, fallback) {}

void StateStart::initialize(engine::Ref*) {
    enterStep();
    countFunnel("state_start");
    // Registered before init(), so a done event raised during it is heard.
    listenFor(Events::EVENT_PRELOAD_DONE);
    PreLoader::getInstance()->init();
}

void StateStart::cleanup(engine::Value) {
    leaveStep();
    removeListeners();
    StateMachineController::sharedController()->next(this);
}
