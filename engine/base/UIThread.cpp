#include "engine/base/UIThread.h"

namespace engine {

FunctionQueue& uiThreadQueue() {
    static FunctionQueue queue;
    return queue;
}

}  // namespace engine
