/*
 * Shows a short title while the start-up flow begins. createScene records the visit, onEnter
 * starts the title's animation, the clock and, if needed, the state machine, and update adds up
 * frame time until the loading scene takes over. The title is looked up by name, so the splash
 * also works when no label could be made.
 */
#include "Shell/SplashScene.h"

#include "Core/Constants.h"
#include "Core/UserLocalStorage.h"
#include "Profile/AnalyticsController.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"

engine::Scene* SplashScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    scene->setName("SplashScene");
    if (SplashScene* layer = SplashScene::create()) scene->addChild(layer);

    UserLocalStorage* store = UserLocalStorage::getInstance();
    // Counted before it is read, so the number includes this opening. Visit 1 reports both install
    // and app_open; visit 2 reports only app_open, with 2.
    store->incrementVisitNumber();
    const int visit = store->getVisitNumber();
    AnalyticsController* analytics = AnalyticsController::sharedController();
    if (visit == 1) analytics->count(StatCounter::Engagement, 1, "install", "", "", "", "");
    analytics->count(StatCounter::Engagement, visit, "app_open", "", "", "", "");
    analytics->count(StatCounter::Funnel, 1, "splash_open", "", "", "", "");
    return scene;
}

bool SplashScene::init() {
    if (!engine::Layer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    if (engine::Label* title = engine::Label::createWithTTF("LUDO VANDREL", "fonts/bold.ttf", 18.f)) {
        title->setName(kTitleName);
        title->setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
        // Starts large and unseen; onEnter shrinks it to 1 while fading it in.
        title->setScale(1.5f);
        title->setOpacity(0);
        addChild(title);
    }
    _timeShown = 0.f;
    return true;
}

void SplashScene::onEnter() {
    engine::Layer::onEnter();
    _timeShown = 0.f;
    scheduleUpdate();
    if (engine::Node* title = getChildByName(kTitleName)) {
        title->runAction(engine::ScaleTo::create(0.2f, 1.f));
        title->runAction(engine::FadeIn::create(0.2f));
    }
    StateMachineController* machine = StateMachineController::sharedController();
    // After a soft restart the machine is already initialized and the reload state leads it on.
    if (!machine->isInitialized()) machine->initializeStateMachines();
}

void SplashScene::update(float dt) {
    _timeShown += dt;
    // With frames of 0.25 s the sum is 0.5 after two, not yet over the limit, so the third makes
    // the switch.
    if (_timeShown > kShowSeconds) {
        // The switch happens at the end of this frame; this update does not run again.
        unscheduleUpdate();
        SceneController::sharedController()->openLoadingScene();
    }
}
