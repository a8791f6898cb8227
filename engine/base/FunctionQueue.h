#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Functions handed to the UI thread from any thread. The main loop drains it once per frame;
// a function queued while draining runs on the next drain.
class FunctionQueue {
public:
    void post(std::function<void()> fn);
    // Runs what was queued before the call; returns how many ran.
    std::size_t drain();
    std::size_t pending() const;
    void clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _functions;
};

}  // namespace engine
