#pragma once

#include "Core/Singleton.h"
#include "engine/2d/Node.h"

// Still a minimal stand-in: the soft restart alone. It lacks the start-up state machine (its
// states, the reload state and the splash scene it shows), so reloadGame() always runs and
// does not re-enter the start-up flow.
class StateMachineController : public engine::Node {
public:
    static StateMachineController* sharedController() { return Singleton<StateMachineController>::get(); }

    // Resets the restartable controllers, clears the scheduler (the action manager's update is
    // put back) and every event listener, and makes a new event publisher. UI thread only.
    void reloadGame();

private:
    friend class Singleton<StateMachineController>;
    StateMachineController() = default;
};
