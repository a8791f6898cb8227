/*
 * Handles one start-up step in a single pass: it asks for the last room only when an id is stored
 * and no invite waits, then calls its own cleanup(), which advances the state machine.
 */
#include "Shell/StateRoomCheck.h"

#include "Core/Constants.h"
#include "Core/UserLocalStorage.h"
#include "Shell/StateMachineController.h"

StateRoomCheck::StateRoomCheck(State next, State fallback) : BaseState("StateRoomCheck", next, fallback) {}

void StateRoomCheck::initialize(engine::Ref*) {
    enterStep();
    countFunnel("state_roomcheck");
    listenFor(Events::EVENT_ROOM_CHECK_DONE);
    UserLocalStorage* store = UserLocalStorage::getInstance();
    // A pending invite wins over the room of the last run.
    if (!store->getLastRoomId().empty() && store->getInviteRoomId().empty()) {
        StateMachineController::sharedController()->reconnectRoom();
        // Cleared once the request is made, so a later run of this state finds no id and skips it.
        store->setLastRoomId("");
    }
    cleanup(engine::Value());
}

void StateRoomCheck::cleanup(engine::Value) {
    leaveStep();
    removeListeners();
    StateMachineController::sharedController()->next(this);
}
