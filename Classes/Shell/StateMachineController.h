#pragma once

#include "Core/Singleton.h"
#include "engine/base/Ref.h"

// The start-up state machine. Still a minimal stand-in: the machine and its states do not exist
// yet, so the current state is only what setCurrentState wrote (8, no state, until then) and
// the soft restart does nothing.
class StateMachineController : public engine::Ref {
public:
    static StateMachineController* sharedController() { return Singleton<StateMachineController>::get(); }
    static void reset() { Singleton<StateMachineController>::reset(); }

    int getCurrentState() const { return _currentState; }
    // Writes the current state only.
    void setCurrentState(int state) { _currentState = state; }
    // The soft restart; nothing before the state machines exist.
    void reloadGame() {}

private:
    friend class Singleton<StateMachineController>;
    StateMachineController() = default;
    int _currentState = 8;
};
