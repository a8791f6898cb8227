/*
 * Turns a page request into a call on the main scene, which is made on the first request and
 * reused after. A board page's match controller is told only once openPage has returned, so the
 * page has been opened by then. Two event listeners keep the flag that pairs a reported network
 * problem with its fix.
 */
#include "Shell/SceneController.h"

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Match/BoardController.h"
#include "Profile/AnalyticsController.h"
#include "Shell/LoadingScene.h"
#include "Shell/MainScene.h"
#include "SnakesLadders/SSController.h"
#include "Views/Page.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"

void SceneController::onSingletonCreated() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (auto* fixed = PWEventListener::create(
            Events::EVENT_NETWORK_FIXED, [this](engine::Value text) { networkFixed(std::move(text)); }, this, false)) {
        dispatcher->addEventListenerWithFixedPriority(fixed, 1);
    }
    if (auto* problem = PWEventListener::create(
            Events::EVENT_NETWORK_PROBLEM, [this](engine::Value text) { networkProblem(std::move(text)); }, this,
            false)) {
        dispatcher->addEventListenerWithFixedPriority(problem, 1);
    }
}

SceneController::~SceneController() {
    // The callbacks hold a bare this, so they must go before the object does.
    PWEventListener::removeAllListenerForTarget(this);
}

void SceneController::forgetMainScene(const MainScene* scene) {
    // Compared first: a scene destroyed late must not clear the pointer to a newer one.
    if (_mainScene == scene) _mainScene = nullptr;
}

void SceneController::moveToScene(const std::string& name, const PageExtra& extra, bool reapply) {
    _requestedPage = name;
    _requestedExtra = extra;
    _requestedReapply = reapply;
    if (!_mainScene) {
        MainScene* scene = MainScene::create();
        if (!scene) return;
        // Set before the page opens, so code run while it is built already finds the main scene
        // here.
        _mainScene = scene;
        scene->openPage(name, extra, reapply);
        // The loading scene stays below it.
        engine::Director::getInstance()->pushScene(scene);
    } else {
        _mainScene->openPage(name, extra, reapply);
    }
    if (name == PageNames::PAGE_BOARD) {
        BoardController::sharedController()->boardReady(extra);
    } else if (name == PageNames::PAGE_SAANP_SEEDHI) {
        SSController::sharedController()->onBoardReady(PageExtra(extra));
    }
}

void SceneController::openLoadingScene() {
    engine::Director::getInstance()->replaceScene(LoadingScene::createScene());
}

Page* SceneController::getCurrentPage() const {
    return _mainScene ? _mainScene->getActivePage() : nullptr;
}

bool SceneController::checkCurrentPage(const std::string& name) const {
    return _mainScene && _mainScene->getPageName() == name;
}

void SceneController::networkProblem(engine::Value text) {
    // The flag lets only the first problem of an outage through: two problems and then a fix give
    // one log entry and one clearing.
    if (!_mainScene || _bannerShown) return;
    AnalyticsController::sharedController()->fbLogEvent("netprob", engine::ValueMap());
    const std::string message = text.asString();
    _mainScene->toggleErrorMessage(message.empty() ? "Trying to connect you back" : message);
    _bannerShown = true;
}

void SceneController::networkFixed(engine::Value) {
    if (!_mainScene || !_bannerShown) return;
    _bannerShown = false;
    _mainScene->toggleErrorMessage("");
}
