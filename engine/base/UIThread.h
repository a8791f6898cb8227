#pragma once

#include <functional>

#include "engine/base/FunctionQueue.h"

namespace engine {

// The queue of functions for the UI thread. Any thread may post; the director's main loop
// drains it at the start of every frame, and unscheduling everything leaves it alone.
FunctionQueue& uiThreadQueue();

inline void runOnUIThread(std::function<void()> fn) {
    uiThreadQueue().post(std::move(fn));
}

}  // namespace engine
