#pragma once

#include "Core/Singleton.h"
#include "engine/base/Ref.h"

// The start-up state machine. Still a minimal stand-in: the machine and its states do not exist
// yet, so the soft restart finds no machine and does nothing.
class StateMachineController : public engine::Ref {
public:
    static StateMachineController* sharedController() { return Singleton<StateMachineController>::get(); }
    static void reset() { Singleton<StateMachineController>::reset(); }

    // The soft restart; nothing before the state machines exist.
    void reloadGame() {}

private:
    friend class Singleton<StateMachineController>;
    StateMachineController() = default;
};
