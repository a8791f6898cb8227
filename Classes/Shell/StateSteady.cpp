#include "Shell/StateSteady.h"

StateSteady::StateSteady(State next, State fallback) : BaseState("StateSteady", next, fallback) {}

void StateSteady::initialize(engine::Ref*) {}

// The flow ends here: the loading scene, not the machine, moves on to the lobby.
void StateSteady::cleanup(engine::Value) {
    leaveStep();
    removeListeners();
}
