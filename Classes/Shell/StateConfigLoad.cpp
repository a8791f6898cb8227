#include "Shell/StateConfigLoad.h"

#include "Core/Constants.h"
#include "Profile/ConfigController.h"
#include "Shell/StateMachineController.h"

StateConfigLoad::StateConfigLoad(State next, State fallback) : BaseState("StateConfigLoad", next, fallback) {}

void StateConfigLoad::initialize(engine::Ref*) {
    enterStep();
    // Nothing publishes it: the state leaves at once below, and drops the listener again.
    listenFor(Events::EVENT_CONFIG_LOADED);
    ConfigController::sharedController()->initObjectFactory();
    cleanup(engine::Value());
}

void StateConfigLoad::cleanup(engine::Value) {
    leaveStep();
    removeListeners();
    StateMachineController::sharedController()->next(this);
}
