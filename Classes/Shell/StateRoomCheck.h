#pragma once

#include "Shell/BaseState.h"

// Start-up state ROOM_CHECK: asks the server back into a stored room, then moves on at once.
class StateRoomCheck : public BaseState {
public:
    StateRoomCheck(State next, State fallback);
    void initialize(engine::Ref* data) override;
    void cleanup(engine::Value value) override;
    using BaseState::cleanup;
};
