#pragma once

#include "Shell/BaseState.h"

// Start-up state NO_NETWORK: nothing enters it: a placeholder of the flow.
class StateNoNetwork : public BaseState {
public:
    StateNoNetwork(State next, State fallback);
    void initialize(engine::Ref* data) override;
    void cleanup(engine::Value value) override;
    using BaseState::cleanup;
};
