#pragma once

#include "Core/Singleton.h"
#include "engine/2d/Node.h"

// Still a minimal stand-in: the soft restart alone, and the current state as the last
// setCurrentState left it (8, no state, until then). It lacks the start-up state machine (its
// states, the reload state and the splash scene it shows), so reloadGame() always runs and
// does not re-enter the start-up flow.
class StateMachineController : public engine::Node {
public:
    static StateMachineController* sharedController() { return Singleton<StateMachineController>::get(); }

    int getCurrentState() const { return _currentState; }
    // Writes the current state only.
    void setCurrentState(int state) { _currentState = state; }

    // Resets the restartable controllers, clears the scheduler (the action manager's update is
    // put back) and every event listener, and makes a new event publisher. UI thread only.
    void reloadGame();

private:
    friend class Singleton<StateMachineController>;
    StateMachineController() = default;
    int _currentState = 8;
};
