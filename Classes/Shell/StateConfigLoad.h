#pragma once

#include "Shell/BaseState.h"

// Start-up state CONFIG_LOAD: builds the gift catalogue and moves on at once.
class StateConfigLoad : public BaseState {
public:
    StateConfigLoad(State next, State fallback);
    void initialize(engine::Ref* data) override;
    void cleanup(engine::Value value) override;
    using BaseState::cleanup;
};
