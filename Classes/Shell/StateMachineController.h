#pragma once

#include "Core/Singleton.h"

// Still a minimal stand-in of the start-up state machine: it reports the steady state (5), as
// a session that reached a match is in, and its soft restart does nothing yet.
class StateMachineController {
public:
    static StateMachineController* sharedController() { return Singleton<StateMachineController>::get(); }
    static void reset() { Singleton<StateMachineController>::reset(); }

    int getCurrentState() const { return 5; }
    void reloadGame() {}

private:
    friend class Singleton<StateMachineController>;
    StateMachineController() = default;
};
