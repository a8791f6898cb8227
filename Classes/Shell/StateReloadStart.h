#pragma once

#include "Shell/BaseState.h"

// Start-up state RELOAD_START: the soft restart's way back in: shows the splash scene again.
class StateReloadStart : public BaseState {
public:
    StateReloadStart(State next, State fallback);
    void initialize(engine::Ref* data) override;
    void cleanup(engine::Value value) override;
    using BaseState::cleanup;
};
