#pragma once

#include "Shell/BaseState.h"

// Start-up state PLAYER_LOAD: connects to the game server and waits for the user record.
class StatePlayerLoad : public BaseState {
public:
    StatePlayerLoad(State next, State fallback);
    void initialize(engine::Ref* data) override;
    void cleanup(engine::Value value) override;
    using BaseState::cleanup;
};
