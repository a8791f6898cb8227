/*
 * Runs a popup that asks the server for a reward box and shows its contents one currency at a
 * time. The chest tap drives it all: depending on awaitingBox and pendingCurrencies it requests a
 * box, reveals the next currency or collects. The answer packet fills the amounts and the pending
 * list, and reveals the first currency at once if the popup is visible. requestOut keeps a second
 * request from going out before the answer. Each tap switches tapping off, and the end of the
 * opening animation switches it on again.
 */
#include "Dormant/BoxOpenPopup.h"

#include <string>

#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Network/BoxOpenResultPkt.h"
#include "Network/GetBoxPkt.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/Reward.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr float kShrinkScale = 0.75f;
constexpr float kBundleScale = 1.25f;

// Accepts a null parent, so a lookup below a missing node simply gives null.
engine::Node* childOf(engine::Node* parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

}  // namespace

BoxOpenPopup::~BoxOpenPopup() {
    // The end callback captures this popup, so it is removed in case something else still holds
    // the timeline.
    if (chestTimeline) chestTimeline->clearAnimationEndCallback(kBoxOpenAnimation);
}

void BoxOpenPopup::initChildren() {
    loadSceneRoot("boxOpenPopup.csb");
    if (engine::ActionTimeline* timeline = engine::SceneLoader::createTimeline("chest.csb")) {
        chestTimeline = timeline;
        // When the chest has finished opening, the waiting animation loops and tapping is allowed
        // again.
        chestTimeline->setAnimationEndCallback(kBoxOpenAnimation, [this] {
            chestTimeline->play(kWaitingAnimation, true);
            toggleUserAction(true);
        });
    }
}

void BoxOpenPopup::setUpButtonsAndInitVar(engine::Node* root) {
    tapMessage = root->getChildByName("tapMessage");
    if (tapMessage) tapMessage->setVisible(false);
    chestNode = root->getChildByName("chestNode");
    if (chestNode) {
        // Anchored at its bottom centre, the chest keeps its foot in place when it is scaled
        // during a tap.
        chestNode->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        chestNode->setPositionX(engine::Director::getInstance()->getVisibleSize().width / 2.f);
        rewardHolder = chestNode->getChildByName("rewardHolder");
        // The dummy only marks where setRewardInsideBox puts a bundle, so it stays hidden.
        revealSpot = childOf(rewardHolder, "dummyBundle");
        if (revealSpot) revealSpot->setVisible(false);
        if (engine::Node* pool = chestNode->getChildByName("rewardBundles")) {
            // The reference is taken before the pool leaves the tree, which would otherwise
            // destroy it. Off the tree, its bundles are not drawn until one is moved into
            // rewardHolder.
            bundlePool = pool;
            pool->removeFromParent();
        }
    }
    tapButton = dynamic_cast<engine::ui::Widget*>(root->getChildByName(Buttons::BOP_TAP_CHEST_BTN));
    closeButton = dynamic_cast<engine::ui::Widget*>(root->getChildByName(Buttons::CLOSE_POPUP_BTN));
    for (engine::ui::Widget* button : {tapButton, closeButton}) {
        ViewUtils::getInstance()->addButtonListener(
            button, [this](engine::ui::Widget* b, CustomButtonEvent event) { onButtonClicked(b, event); }, this);
    }
}

void BoxOpenPopup::initialize() {
    if (chestNode && chestTimeline) {
        // Running the same timeline twice on the node would step it twice a frame.
        chestNode->stopAction(chestTimeline.get());
        chestNode->runAction(chestTimeline.get());
        // The timeline is attached but held still until a reward is revealed.
        chestTimeline->pause();
    }
    // Shown again only when a box turns out to hold nothing; otherwise the popup closes by
    // collecting.
    if (closeButton) closeButton->setVisible(false);
}

void BoxOpenPopup::show() {
    slideIn(kSlideIn, Easing::NONE);
    // The box is asked for while the popup slides in.
    onChestTap();
    AnalyticsController* analytics = AnalyticsController::sharedController();
    analytics->gaLogEvent("popup", "open", "chestopen", 1);
    analytics->fbLogEvent("chestOpenPopupShow", engine::ValueMap());
}

void BoxOpenPopup::hide() {
    runAction(engine::Sequence::create({engine::MoveTo::create(kSlideOut, engine::Vec2(0.f, kSlideOffsetY)),
                                        engine::CallFunc::create([this] { hideComplete(); })}));
}

void BoxOpenPopup::hideComplete() {
    engine::ValueMap notification;
    notification["notification"] = "hourlyChest";
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_QUEUE_NOTIF, engine::Value(notification));
    AnalyticsController::sharedController()->fbLogEvent("chestOpenPopupHide", engine::ValueMap());
    PopupLayer::hideComplete();
}

void BoxOpenPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    if (button->getName() == Buttons::BOP_TAP_CHEST_BTN) {
        onChestTap();
    } else if (button->getName() == Buttons::CLOSE_POPUP_BTN) {
        // Closes this level only, as collecting does.
        PopupController::sharedController()->closePopup(false);
    }
}

// The hint and the button switch together, so the player is told to tap only when a tap counts.
void BoxOpenPopup::toggleUserAction(bool enabled) {
    if (tapButton) tapButton->setEnabled(enabled);
    if (tapMessage) tapMessage->setVisible(enabled);
}

// One tap does one of three things: request a box, reveal the next currency, or collect. Take a
// box of 50 coins, 0 xp and 2 potions: its arrival reveals the potions, the next tap the coins,
// and the tap after that finds the list empty and collects.
void BoxOpenPopup::onChestTap() {
    if (!chestNode) return;
    toggleUserAction(false);
    if (awaitingBox) {
        // Stops a shrink left from an earlier call, so that two never run on the chest at once.
        chestNode->stopActionByTag(kShrinkTag);
        if (engine::Action* shrink = engine::ScaleTo::create(0.1f, kShrinkScale)) {
            shrink->setTag(kShrinkTag);
            chestNode->runAction(shrink);
        }
        // Reopened before the answer: a second request would spend a second box, and its answer
        // would overwrite the first one's reward.
        if (requestOut) return;
        if (GetBoxPkt* request = GetBoxPkt::createPacket(engine::ValueMap())) {
            NetworkController::sharedController()->send(ROUTE_HEADER::USER, request->getType(), request->serialize());
            // Set only once a packet has been sent; if none could be created, the next call tries
            // again.
            requestOut = true;
        }
        return;
    }
    if (!pendingCurrencies.empty()) {
        if (!setRewardInsideBox()) return;
        SoundController::sharedController()->playSound(SoundFiles::CHEST_OPEN_SOUND);
        if (chestTimeline) chestTimeline->play(kBoxOpenAnimation, false);
        chestNode->runAction(
            engine::Sequence::create({engine::ScaleTo::create(0.15f, kShrinkScale), engine::ScaleTo::create(0.15f, 1.f)}));
        return;
    }
    // The box has been answered and nothing is left to reveal.
    collect();
}

void BoxOpenPopup::collect() {
    if (User* user = UserController::sharedController()->getCurrentUser()) user->resetNextChestTime();
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_CHEST_BTN_TOGGLE, engine::Value(false));
    PopupController::sharedController()->closePopup(false);
    // The queue takes this reference; the top bar gives it back once shown.
    if (Reward* reward = new (std::nothrow) Reward()) {
        reward->initialize(potions, coins, xp);
        UserController::sharedController()->addToPendingHudChange(reward);
    }
    // Cleared only after the reward has been given the amounts. With awaitingBox set, the next
    // opening asks for a new box.
    coins = potions = xp = 0;
    awaitingBox = true;
    pendingCurrencies.clear();
}

void BoxOpenPopup::onBoxResultPacket(Packet* packet) {
    auto* result = dynamic_cast<BoxOpenResultPkt*>(packet);
    if (!result) return;
    if (!isVisible()) {
        // Kept only when it answers this popup's own request; shown at the next opening.
        if (!requestOut) return;
        takeResult(result->getCoins(), result->getPotions(), result->getXp());
        // A box without rewards has nothing to show later. Waiting again makes the next opening
        // send a new request, where onChestTap would otherwise go straight to collect.
        if (pendingCurrencies.empty()) awaitingBox = true;
        return;
    }
    SoundController::sharedController()->playSound(SoundFiles::CHEST_OPEN_SOUND);
    takeResult(result->getCoins(), result->getPotions(), result->getXp());
    // For an empty box setRewardInsideBox returns false, and the chest stays shut with the close
    // button showing.
    if (setRewardInsideBox() && chestTimeline) chestTimeline->play(kBoxOpenAnimation, false);
}

void BoxOpenPopup::takeResult(int resultCoins, int resultPotions, int resultXp) {
    requestOut = false;
    if (chestNode) {
        // The shrink is stopped before the scale is reset, as a running one would overwrite the 1
        // on its next step.
        chestNode->stopActionByTag(kShrinkTag);
        chestNode->setScale(1.f);
    }
    coins = resultCoins;
    potions = resultPotions;
    xp = resultXp;
    pendingCurrencies.clear();
    // Only amounts of at least 1 are queued. The list is read from its end, so potions are
    // revealed first, then xp, then coins.
    if (coins >= 1) pendingCurrencies.push_back(CurrencyType::COIN);
    if (xp >= 1) pendingCurrencies.push_back(CurrencyType::XP);
    if (potions >= 1) pendingCurrencies.push_back(CurrencyType::POTION);
    awaitingBox = false;
    engine::ValueMap amounts;
    amounts["coin"] = coins;
    amounts["potion"] = potions;
    amounts["xp"] = xp;
    AnalyticsController::sharedController()->fbLogEvent("chestOpenResult", amounts);
}

// Moves the next pending currency into the chest and returns true. With none pending it goes back
// to waiting for a box, offers the close button and returns false.
bool BoxOpenPopup::setRewardInsideBox() {
    if (pendingCurrencies.empty()) {
        awaitingBox = true;
        if (tapMessage) tapMessage->setVisible(false);
        if (closeButton) closeButton->setVisible(true);
        if (chestTimeline) chestTimeline->gotoFrameAndPause(0);
        return false;
    }
    const int currency = pendingCurrencies.back();
    pendingCurrencies.pop_back();
    if (rewardHolder) {
        // The bundle shown before goes back to the pool ahead of the lookup below. If two boxes in
        // a row hold only coins, the second finds coinBundle in the pool again.
        if (engine::Node* shown = rewardHolder->getChildByTag(kShownBundleTag)) {
            // Kept alive across the move: the holder's reference goes before the pool's comes.
            const engine::RefPtr<engine::Node> keep(shown);
            shown->removeFromParent();
            shown->setTag(kPooledBundleTag);
            if (bundlePool) bundlePool->addChild(shown);
        }
    }
    // XP is the default, used for whatever is neither coins nor potions.
    const char* bundleName = "xpBundle";
    int amount = xp;
    if (currency == CurrencyType::COIN) {
        bundleName = "coinBundle";
        amount = coins;
    } else if (currency == CurrencyType::POTION) {
        bundleName = "potionBundle";
        amount = potions;
    }
    engine::Node* bundle = childOf(bundlePool.get(), bundleName);
    if (bundle && rewardHolder) {
        const engine::RefPtr<engine::Node> keep(bundle);
        bundle->removeFromParent();
        bundle->setTag(kShownBundleTag);
        bundle->setScale(kBundleScale);
        rewardHolder->addChild(bundle);
        // Both nodes are children of rewardHolder, so the position can be copied without
        // conversion.
        if (revealSpot) bundle->setPosition(revealSpot->getPosition());
    }
    if (auto* text = dynamic_cast<engine::ui::Text*>(childOf(rewardHolder, "text"))) {
        text->setString("x " + std::to_string(amount));
    }
    return true;
}
