// Desktop host: drives the game on the engine layer. Until the application shell exists it
// only starts the engine's main loop for a few frames and reports what was built.
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/base/FunctionQueue.h"
#include "engine/base/Ref.h"

int main() {
    engine::FunctionQueue queue;
    int frames = 0;
    for (; frames < 3; ++frames) {
        queue.drain();
        engine::AutoreleasePool::getInstance()->clear();
    }
    std::printf("ludo_host: engine core ran %d frames; the game shell is not built yet\n", frames);
    return 0;
}
