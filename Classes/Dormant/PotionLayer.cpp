/*
 * Wires a button and a radial overlay inside a given container and times the cooldown in its own
 * update. A click with a potion in hand disables the button, restarts the clock and then calls
 * back; update fills the overlay and enables the button again after three seconds. The layer does
 * not change the potion count itself: the callback has to, and the label follows the potion event.
 * The container and its widgets are held as bare pointers, so they must stay alive while the layer
 * is in use.
 */
#include "Dormant/PotionLayer.h"

#include <cmath>

#include "Bridges/SoundController.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {
constexpr const char* kPotionButton = "usePotionBtn";
constexpr const char* kOverlayFrame = "circle-big.png";

// Without a current user the count is 0, which leads a click to the shop.
int potionsHeld() {
    User* user = UserController::sharedController()->getCurrentUser();
    return user ? user->getPotions() : 0;
}
}  // namespace

bool PotionLayer::init() {
    if (!Node::init()) return false;
    // Never added to a scene: its own on-enter registers the listener and lets the update run.
    onEnter();
    return true;
}

PotionLayer::~PotionLayer() {
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    unscheduleUpdate();
    // Balances the onEnter call made in init, as no parent will do it; the flag prevents a second
    // exit.
    if (entered) onExit();
    clickCallback = nullptr;
}

void PotionLayer::onEnter() {
    Node::onEnter();
    entered = true;
    initListeners();
}

void PotionLayer::onExit() {
    removeListeners();
    entered = false;
    Node::onExit();
}

void PotionLayer::initListeners() {
    PWEventListener* listener = PWEventListener::create(
        Events::EVENT_USER_POTION_UPDATE, [this](Value value) { onUserPotionUpdate(value); }, this, false);
    // Not tied to a node, so onExit has to remove it by target.
    if (listener) Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
}

void PotionLayer::removeListeners() {
    PWEventListener::removeAllListenerForTarget(this);
}

void PotionLayer::initialise(Node* givenContainer, ClickCallback callback) {
    if (!givenContainer) return;
    clickCallback = std::move(callback);
    potionButton = dynamic_cast<ui::Widget*>(givenContainer->getChildByName(kPotionButton));
    if (potionButton) {
        ViewUtils::getInstance()->addButtonListener(
            potionButton, [this](ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
    }
    // Without this frame in the cache there is no overlay, and the cooldown runs without a
    // picture.
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(kOverlayFrame)) {
        if (ProgressTimer* made = ProgressTimer::create(Sprite::createWithSpriteFrameName(kOverlayFrame))) {
            made->setOpacity(150);
            made->setType(ProgressTimer::Type::RADIAL);
            // Full means ready: a click lets the overlay start again from near zero.
            made->setPercentage(100.f);
            made->setScale(2.f);
            made->setColor(Color3B::BLACK);
            if (Node* timeNode = givenContainer->getChildByName("timeNode")) timeNode->addChild(made);
            overlay = made;
        }
    }
    container = givenContainer;
    // Never written to here; animateTillNextUse only checks that it exists.
    hintText = dynamic_cast<ui::Text*>(givenContainer->getChildByName("helperText"));
}

void PotionLayer::onButtonClicked(ui::Widget* button, CustomButtonEvent event) {
    if (!button || button->getName() != kPotionButton) return;
    if (potionsHeld() < 1) {
        PopupController::sharedController()->openShopPopup("Running out of Potions?", NodeNames::COIN_SHOP);
        return;
    }
    // Disabled before the callback runs, so one click cannot spend twice during the cooldown.
    if (potionButton) potionButton->setEnabled(false);
    elapsed = 0.f;
    scheduleUpdate();
    // Comes last, so the callback finds the cooldown already started.
    if (clickCallback) clickCallback(button, event);
}

void PotionLayer::update(float dt) {
    elapsed += dt;
    if (elapsed >= kCoolDownSeconds) {
        // Stopped first, so the pulse and the sound come once for each cooldown.
        unscheduleUpdate();
        if (potionButton) {
            potionButton->setEnabled(true);
            potionButton->runAction(Sequence::create(
                {ScaleTo::create(0.05f, 0.8f), ScaleTo::create(0.15f, 1.4f), ScaleTo::create(0.05f, 1.f)}));
        }
        SoundController::sharedController()->playSound("bubble.mp3");
        if (overlay) overlay->setPercentage(100.f);
        return;
    }
    // Whole percents only: 1 s of 3 gives 33, 1.5 s gives 50.
    if (overlay) overlay->setPercentage(std::floor(elapsed / kCoolDownSeconds * 100.f));
}

// The payload is ignored and the count read afresh from the user, so the event is only a signal.
void PotionLayer::onUserPotionUpdate(Value) {
    if (!container) return;
    Node* button = container->getChildByName(kPotionButton);
    auto* count = button ? dynamic_cast<ui::Text*>(button->getChildByName("countSpell")) : nullptr;
    if (count) count->setString(Globals::getShortNumber(potionsHeld()));
}

void PotionLayer::animateTillNextUse() {
    // No potion, no button or no hint text means no pulsing, and the flag then stays as it was.
    if (!hintText || potionsHeld() < 1 || !potionButton) return;
    potionButton->runAction(RepeatForever::create(Sequence::create(
        {ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.25f, 0.8f), ScaleTo::create(0.25f, 1.f)})));
    animate = true;
}

void PotionLayer::stopAnimation() {
    animate = false;
    if (!potionButton) return;
    // Also ends the short ready pulse. The scale is reset after it because an action can stop
    // midway.
    potionButton->stopAllActions();
    potionButton->setScale(1.f);
}

void PotionLayer::toggle(bool show) {
    if (container) container->setVisible(show);
}

void PotionLayer::reset() {
    // The same value as before the first click.
    elapsed = kCoolDownSeconds;
    if (overlay) overlay->setPercentage(100.f);
    if (potionButton) potionButton->setEnabled(true);
}
