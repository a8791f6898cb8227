#pragma once

#include "Shell/BaseState.h"

// Start-up state STEADY: the ready state: the start-up flow ends here.
class StateSteady : public BaseState {
public:
    StateSteady(State next, State fallback);
    void initialize(engine::Ref* data) override;
    void cleanup(engine::Value value) override;
    using BaseState::cleanup;
};
