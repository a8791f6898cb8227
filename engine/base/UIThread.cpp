#include "engine/base/UIThread.h"

namespace engine {

FunctionQueue& uiThreadQueue() {
    // Never destroyed: a network thread still running at exit (a singleton's worker) may post
    // to it while static objects are torn down.
    static FunctionQueue* queue = new FunctionQueue();
    return *queue;
}

}  // namespace engine
