#pragma once

#include "Shell/BaseState.h"

// Start-up state START: waits for the preloading to be done.
class StateStart : public BaseState {
public:
    StateStart(State next, State fallback);
    void initialize(engine::Ref* data) override;
    void cleanup(engine::Value value) override;
    using BaseState::cleanup;
};
