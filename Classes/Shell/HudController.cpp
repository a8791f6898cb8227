/*
 * Keeps the top bar in step with the current user and feeds it queued rewards one at a time. User
 * events reach a handler that reads the fresh figure from the user, not from the event's value,
 * and writes it to the bar. The per-frame update takes a reward from the user controller only when
 * the bar can show it. The bar is created on first request, and until then events and rewards
 * leave it alone.
 */
#include "Shell/HudController.h"

#include "Core/PWEventListener.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/HudLayer.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"

using namespace engine;

bool HudController::init() {
    if (!Node::init()) return false;
    initListeners();
    // Never in a scene: entered by hand so that the per-frame hand-out runs.
    onEnter();
    scheduleUpdate();
    return true;
}

// The listeners capture this, so they must be gone before the object is. The closing onExit
// balances the onEnter that init made by hand.
HudController::~HudController() {
    unscheduleUpdate();
    _hudLayer.reset();
    PWEventListener::removeAllListenerForTarget(this);
    if (isRunning()) onExit();
}

// If creation fails this returns null, and the next call tries again.
HudLayer* HudController::getHudLayer() {
    if (!_hudLayer) _hudLayer = HudLayer::create();
    return _hudLayer.get();
}

void HudController::initListeners() {
    using Handler = void (HudController::*)(Value);
    const std::pair<const char*, Handler> table[] = {
        {"eventPlayerCoinUpdate", &HudController::onUserCoinUpdate},
        {"eventUserXpUpdate", &HudController::onUserXpUpdate},
        {"eventUserPotionUpdate", &HudController::onUserPotionUpdate},
        {"eventUserLevelUp", &HudController::onUserLevelUp},
        {"eventPlayerAliasUpdate", &HudController::onUserAliasUpdate},
    };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    for (const auto& [name, handler] : table) {
        // A plain copy for the lambda, since a structured binding cannot be captured before C++20.
        const Handler h = handler;
        if (PWEventListener* listener =
                PWEventListener::create(name, [this, h](Value value) { (this->*h)(std::move(value)); }, this, false)) {
            dispatcher->addEventListenerWithFixedPriority(listener, 1);
        }
    }
}

// An event that comes before the bar exists can be dropped: the bar reads the user's current
// figures when it is built.
void HudController::onUserCoinUpdate(Value) {
    if (_hudLayer) _hudLayer->setCoinCount(UserController::sharedController()->getCurrentUser()->getCoins());
}

void HudController::onUserXpUpdate(Value) {
    if (!_hudLayer) return;
    User* user = UserController::sharedController()->getCurrentUser();
    _hudLayer->setCrown(static_cast<int>(user->getXP()), "");
    _hudLayer->setLevel(user->getLevel());
}

void HudController::onUserPotionUpdate(Value) {
    if (_hudLayer) _hudLayer->setGemCount(UserController::sharedController()->getCurrentUser()->getPotions());
}

// Nothing to do here, as the level text is rewritten by onUserXpUpdate.
void HudController::onUserLevelUp(Value) {}

void HudController::onUserAliasUpdate(Value) {
    if (_hudLayer) _hudLayer->setPlayerName(UserController::sharedController()->getCurrentUser()->getAlias());
}

void HudController::update(float) {
    // These checks come before the pop, so a reward stays in the queue while the bar is absent,
    // hidden or busy.
    if (!_hudLayer || !_hudLayer->isVisible() || !_hudLayer->canShowPendingHudChange()) return;
    UserController* users = UserController::sharedController();
    if (!users->isPendingHudChange()) return;
    // The queue's reference comes with it; dispenseHudChange gives it back.
    if (Reward* reward = users->popPendingHudChange()) _hudLayer->dispenseHudChange(reward);
}
