// Desktop host: drives the game on the engine layer. Until the application shell exists it
// only runs the director's main loop for a few frames and reports what was built.
#include <cstdio>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Window.h"

int main() {
    engine::Director* director = engine::Director::getInstance();
    director->setWindow(engine::Window::create("LudoMarsh"));
    director->setDesignResolutionSize(300.f, 450.f, engine::ResolutionPolicy::FIXED_WIDTH);
    director->setAnimationInterval(1.f / 30.f);
    director->runWithScene(engine::Scene::create());
    for (int frame = 0; frame < 3 && !director->isEndRequested(); ++frame) {
        if (director->isAnimating()) director->mainLoop(director->getAnimationInterval());
    }
    std::printf("ludo_host: engine core ran %u frames; the game shell is not built yet\n",
                director->getTotalFrames());
    director->reset();
    return 0;
}
