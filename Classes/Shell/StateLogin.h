#pragma once

#include "Shell/BaseState.h"

// Start-up state LOGIN: waits for the login outcome (a social profile, "success" or "fail").
class StateLogin : public BaseState {
public:
    StateLogin(State next, State fallback);
    void initialize(engine::Ref* data) override;
    void cleanup(engine::Value value) override;
    using BaseState::cleanup;

private:
    std::int64_t _loginStartMs = 0;
};
