/*
 * Collects functions under a mutex and runs them in posting order on the thread that calls drain.
 */
#include "engine/base/FunctionQueue.h"

namespace engine {

void FunctionQueue::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _functions.push_back(std::move(fn));
}

std::size_t FunctionQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Taking the whole batch frees the lock before anything runs, so a function may call post
        // without deadlocking.
        batch.swap(_functions);
    }
    for (auto& fn : batch) fn();
    return batch.size();
}

std::size_t FunctionQueue::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _functions.size();
}

void FunctionQueue::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _functions.clear();
}

}  // namespace engine
