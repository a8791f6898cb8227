/*
 * Presents a new level with its coin and gem amounts, a fireworks sound, a particle burst and a
 * scene animation. initialize fills the texts, stores the callback and adds the burst, show plays
 * the timeline, and hide clears the burst for the next opening. The scene root is not stored but
 * taken as the parent of levelText, so without that text there is no sound, burst or animation.
 * The OK button runs the stored callback and then closes the popup.
 */
#include "Dormant/LevelupPopup.h"

#include <string>
#include <utility>

#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/ViewUtils.h"
#include "Popups/PopupController.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kScene = "levelupPopup.csb";
constexpr const char* kFireworksSound = "fireworks.mp3";
constexpr const char* kParticleHolder = "particle";
constexpr const char* kAnimation = "animate";

}  // namespace

void LevelupPopup::initChildren() {
    loadSceneRoot(kScene);
    // The member is set only when loading works, which is why show tests it.
    if (engine::ActionTimeline* loaded = engine::SceneLoader::createTimeline(kScene)) timeline = loaded;
}

void LevelupPopup::setUpButtonsAndInitVar(engine::Node* root) {
    coinCount = dynamic_cast<engine::ui::Text*>(root->getChildByName("coinCount"));
    potionCount = dynamic_cast<engine::ui::Text*>(root->getChildByName("potionCount"));
    levelText = dynamic_cast<engine::ui::Text*>(root->getChildByName("level"));
    ViewUtils::getInstance()->addButtonListener(
        dynamic_cast<engine::ui::Widget*>(root->getChildByName(Buttons::OK_BTN)),
        [this](engine::ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); }, this);
}

void LevelupPopup::initialize(int level, int coins, int gems, std::function<void()> callback) {
    okCallback = std::move(callback);
    // The gems go to the text named potionCount.
    if (potionCount) potionCount->setString(std::to_string(gems));
    if (coinCount) coinCount->setString(std::to_string(coins));
    if (levelText) levelText->setString(std::to_string(level));
    engine::Node* root = levelText ? levelText->getParent() : nullptr;
    // The callback and the texts are already set, so they hold even when the effects are skipped.
    if (!root) return;
    SoundController::sharedController()->playSound(kFireworksSound);
    engine::Node* holder = root->getChildByName(kParticleHolder);
    if (!holder) return;
    if (engine::ParticleExplosion* burst = engine::ParticleExplosion::createWithTotalParticles(kFireworkParticles)) {
        burst->setStartColor(engine::Color4F(1.f, 1.f, 1.f, 1.f));
        burst->setEndColor(engine::Color4F(1.f, 1.f, 0.f, 1.f));
        burst->setSpeed(200.f);
        burst->setPosition(0.f, 0.f);
        // hide empties the holder, so bursts do not pile up over repeated openings.
        holder->addChild(burst);
    }
}

void LevelupPopup::show() {
    // Cancels a hide whose completion has not run yet; otherwise it would still fire on the popup
    // that is now opening.
    stopAllActions();
    // Comes before the test below, so the popup appears even when there is no timeline to play.
    setVisible(true);
    engine::Node* root = levelText ? levelText->getParent() : nullptr;
    if (!root || !timeline) return;
    // The cached popup plays the same timeline at every opening.
    root->stopAction(timeline.get());
    root->runAction(timeline.get());
    timeline->play(kAnimation, false);
}

void LevelupPopup::hide() {
    engine::Node* root = levelText ? levelText->getParent() : nullptr;
    if (engine::Node* holder = root ? root->getChildByName(kParticleHolder) : nullptr) holder->removeAllChildren();
    runAction(engine::Sequence::create({engine::CallFunc::create([this] { hideComplete(); })}));
}

void LevelupPopup::onButtonClicked(engine::ui::Widget* button, CustomButtonEvent) {
    if (!button || button->getName() != Buttons::OK_BTN) return;
    // A copy: the callback may open this popup again and replace the stored one.
    const std::function<void()> callback = okCallback;
    // Tested first because calling an empty std::function throws.
    if (callback) callback();
    PopupController::sharedController()->closePopup(true);
}
