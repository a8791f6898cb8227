#include "Shell/StateReloadStart.h"

#include "Shell/SplashScene.h"
#include "Shell/StateMachineController.h"
#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"

StateReloadStart::StateReloadStart(State next, State fallback) : BaseState("StateReload", next, fallback) {}

void StateReloadStart::initialize(engine::Ref*) {
    engine::Director* director = engine::Director::getInstance();
    // The scenes of the old run (the loading scene below the main scene) go too, so restarts do
    // not pile them up.
    director->popToRootScene();
    director->replaceScene(SplashScene::createScene());
    cleanup(engine::Value());
}

void StateReloadStart::cleanup(engine::Value) {
    StateMachineController::sharedController()->next(this);
}
