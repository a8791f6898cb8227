/*
 * Runs the engine without a game: at launch it gives the director a window if there is none yet, a
 * design size and an empty scene, then stops and restarts the animation with the background and
 * foreground calls.
 */
#include "BareEngineApp.h"

#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "engine/base/Window.h"

namespace host {

bool BareEngineApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getWindow()) director->setWindow(engine::Window::create("LudoMarsh"));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.f / 30.f);
    director->setDesignResolutionSize(300.f, 450.f, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::Scene* scene = engine::Scene::create();
    // Without a scene there is nothing to run, so the launch fails.
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void BareEngineApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void BareEngineApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}

}  // namespace host
