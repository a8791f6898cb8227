/*
 * Builds the lobby bar from its scene, answers its buttons and plays rewards as sprites that fly
 * to a counter. A reward goes from dispenseHudChange to displayAnimation, which splits it into
 * chunks, and each chunk is credited by eraseSprite when its sprite lands. The map of sprites in
 * flight and the busy flag tie these steps together: a chunk is in the map until it is credited,
 * so cleanup can settle whatever has not landed. Labels and icons missing from the scene stay
 * null, and the code that uses them checks for that.
 */
#include "Shell/HudLayer.h"

#include <cmath>
#include <string>

#include "Bridges/GameServiceInterface.h"
#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Network/GameController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/Reward.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/TimelineKeeper.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr const char* kScene = "hudLayer.csb";
constexpr float kTopGap = 35.f;
// The burst starts this far below the middle of the screen.
constexpr float kBurstDrop = 100.f;
constexpr float kRing = 30.f;
constexpr float kStagger = 0.05f;
constexpr float kFlightTime = 0.8f;
constexpr int kCoins = 0;
constexpr int kGems = 1;

// Gives null when the parent is null, the child is missing or the child is not a text.
ui::Text* textIn(Node* parent, const char* name) {
    return parent ? dynamic_cast<ui::Text*>(parent->getChildByName(name)) : nullptr;
}

std::string number(std::int64_t n) {
    return Globals::getLocaleNumber(n, true, false, true, false, false, false);
}

void countHud(const char* detail) {
    AnalyticsController::sharedController()->count(StatCounter::Activity, 1, detail, "hud", "", "", "");
}

}  // namespace

// The image callback and the button listeners are registered under this object and hold raw
// pointers, so both must be dropped before it goes.
HudLayer::~HudLayer() {
    GameController::sharedController()->clearDownloadCallbackOfTarget(this);
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
}

// A scene that fails to load does not fail init; the layer then exists without content.
bool HudLayer::init() {
    if (!Layer::init()) return false;
    initChildren();
    return true;
}

void HudLayer::initChildren() {
    Node* root = SceneLoader::createNode(kScene);
    if (!root) return;
    rootNode = root;
    addChild(root);
    // Anchored by its top-left corner, the bar hangs 35 units under the top edge: on a screen 640
    // high its position is y = 605.
    root->setAnchorPoint(Vec2(0.f, 1.f));
    root->setPosition(Vec2(0.f, Director::getInstance()->getVisibleSize().height - kTopGap));
    setUpButtonsAndInitVar(root);
    timeline = SceneLoader::createTimeline(kScene);
    shell_timeline::keepRunning(root, timeline.get());
}

void HudLayer::onEnter() {
    BaseLayer::onEnter();
    // Cleaned up with its last page, the bar's timeline runs no more until this.
    shell_timeline::keepRunning(rootNode, timeline.get());
}

void HudLayer::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    const auto clicked = [this](ui::Widget* button, CustomButtonEvent event) { onButtonClicked(button, event); };
    // Buttons inside a container are hooked one by one through their parent; a missing one is
    // skipped.
    const auto hook = [&](Node* parent, const char* name) {
        if (auto* button = parent ? dynamic_cast<ui::Widget*>(parent->getChildByName(name)) : nullptr) {
            ViewUtils::getInstance()->addButtonListener(button, clicked, this);
        }
    };
    if (Node* crowns = root->getChildByName("crownContainer")) {
        crownText = textIn(crowns, "value");
        hook(crowns, "crownButton");
    }
    if (Node* coins = root->getChildByName("coinContainer")) {
        coinText = textIn(coins, "coinCount");
        coinIcon = coins->getChildByName("coin");
        hook(coins, "coinShopButton");
    }
    if (Node* gems = root->getChildByName("gemContainer")) {
        gemText = textIn(gems, "gemCount");
        gemIcon = gems->getChildByName("gem");
        hook(gems, "gemShopButton");
    }
    ViewUtils::addListenerToButtons(root,
                                    ValueVector{Value("adWatchBtn"), Value("gameServiceBtn"), Value("settingsBtn"),
                                                Value("playOfflineBtn")},
                                    clicked, this);
    levelText = textIn(root, "playerLevel");
    nameText = textIn(root, "playerName");

    // Fills the labels from the user now, because change events only report what happens later.
    User* user = UserController::sharedController()->getCurrentUser();
    if (crownText) crownText->setString(user->getXPvsMax());
    setCoinCount(user->getCoins());
    setGemCount(user->getPotions());
    setLevel(user->getLevel());
    setPlayerName(user->getAlias());

    Node* holder = root->getChildByName("dpHolder");
    auto* picture = holder ? dynamic_cast<Sprite*>(holder->getChildByName("defaultpic")) : nullptr;
    const std::string url = user->getProfilePic();
    if (picture && !url.empty()) {
        // The bar clears its callbacks when it goes, so the picture outlives every call.
        GameController::sharedController()->loadImage(
            url,
            [picture](Texture2D* texture) {
                // Without a texture the default picture stays. A height of zero must be refused
                // because the scale below divides by it.
                if (!texture || texture->getContentSize().height <= 0.f) return;
                picture->initWithTexture(texture);
                // Brings the picture to a height of 40 whatever the download's size: a texture 200
                // high gets the scale 0.2. Width follows in proportion.
                picture->setScale(kPictureHeight / texture->getContentSize().height);
            },
            this);
    }
}

// Buttons are told apart by their node names in the scene, so renaming one there silently disables
// it here.
void HudLayer::onButtonClicked(ui::Widget* button, CustomButtonEvent) {
    if (!button) return;
    const std::string& name = button->getName();
    PopupController* popups = PopupController::sharedController();
    if (name == "coinShopButton" || name == "gemShopButton") {
        popups->openWatchAdPopup();
    } else if (name == "crownButton") {
        std::string text = "Crowns help you Level up. ";
        countHud("crown_click");
        text += UserController::sharedController()->getCurrentUser()->nextLevelMessage();
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_SHOW_BROADCAST_MSG, Value(text));
    } else if (name == "adWatchBtn") {
        countHud("watchAd");
        popups->openWatchAdPopup();
    } else if (name == "settingsBtn") {
        countHud("settingsBtn");
        popups->openSettingsPopup(true);
    } else if (name == "playOfflineBtn") {
        countHud("playoffline");
        popups->openStartOfflinePopup();
    } else if (name == "gameServiceBtn") {
        // Achievements need a login, so a click while logged out starts one instead and a further
        // click is needed to see them.
        GameServiceInterface* games = GameServiceInterface::getInstance();
        if (games->isLoggedIn()) games->showAchievements();
        else games->login(true);
    }
}

void HudLayer::setCoinCount(std::int64_t coins) {
    if (coinText) coinText->setString(number(coins));
}

void HudLayer::setGemCount(int gems) {
    if (gemText) gemText->setString(number(gems));
}

// The text comes from the user, so the user must already hold the new progress when this is
// called.
void HudLayer::setCrown(int, const std::string&) {
    if (crownText) crownText->setString(UserController::sharedController()->getCurrentUser()->getXPvsMax());
}

void HudLayer::setLevel(int level) {
    if (levelText) levelText->setString("Level " + std::to_string(level));
}

void HudLayer::setPlayerName(const std::string& name) {
    if (nameText) nameText->setString(name);
}

// Hides or shows the child that has the same name as its container; the container itself keeps its
// visibility.
void HudLayer::toggleContainer(const std::string& name, bool visible) {
    Node* container = rootNode ? rootNode->getChildByName(name) : nullptr;
    if (Node* inner = container ? container->getChildByName(name) : nullptr) inner->setVisible(visible);
}

// Any type other than kCoins counts as gems. Only the user's balance is changed here, not the
// label.
void HudLayer::credit(int amount, int type) {
    User* user = UserController::sharedController()->getCurrentUser();
    if (type == kCoins) user->updateCoinCount(amount, false);
    else user->updatePotionCount(amount, false);
}

// Coins fly first and gems follow. The end of the coin flight is passed on as the gems' delay, so
// with ten coin sprites the gems start after 1.3 s. A kind with an amount of zero or less is
// skipped.
void HudLayer::dispenseHudChange(Reward* reward) {
    if (!reward) return;
    float end = 0.f;
    const int coins = reward->getCoin();
    if (coins > 0) {
        if (coinIcon && coinIcon->getParent()) {
            // The flight ends one container width to the left of the icon. The sprites are
            // children of this layer but the target is in world space, so the two agree only while
            // the layer sits unscaled at the world origin.
            Vec2 target = coinIcon->convertToWorldSpaceAR(Vec2::ZERO);
            target.x -= coinIcon->getParent()->getContentSize().width;
            end = displayAnimation(0.f, coins, "coin.png", target, kCoins);
        } else {
            credit(coins, kCoins);
        }
    }
    const int gems = reward->getPotion();
    if (gems > 0) {
        if (gemIcon && gemIcon->getParent()) {
            Vec2 target = gemIcon->convertToWorldSpace(Vec2::ZERO);
            target.x -= gemIcon->getParent()->getContentSize().width;
            end = displayAnimation(end, gems, "gem.png", target, kGems);
        } else {
            credit(gems, kGems);
        }
    }
    // Frees the bar 2 s after the returned end. Ten coin and ten gem sprites give 1.3 + 1.3 + 2.0
    // = 4.6 s.
    runAction(Sequence::create(DelayTime::create(end + kEndPause), CallFunc::create([this] { dispenseEnded(); })));
    reward->release();  // the queue's reference, handed over with the reward
}

// Sends out one sprite per chunk. Each waits for the delay, fades in, moves to its place on a
// ring, pauses and flies to the target. The pause grows by 0.05 s per sprite, so they land one
// after another.
float HudLayer::displayAnimation(float delay, int amount, const std::string& frameName, Vec2 target, int type) {
    busy = true;
    const ValueVector parts = ViewUtils::getRewardSplitCount(amount);
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin(visible.width * 0.5f, visible.height * 0.5f - kBurstDrop);
    const int n = static_cast<int>(parts.size());
    const char* sound = type == kCoins ? SoundFiles::COIN_COLLECT : SoundFiles::BUBBLE_SOUND;
    for (int i = 0; i < n; ++i) {
        const int chunk = parts[static_cast<std::size_t>(i)].asInt();
        Sprite* sprite = Sprite::createWithSpriteFrameName(frameName);
        if (!sprite) {
            // Without a sprite nothing will land, so the chunk is credited right away and the
            // player still gets it.
            credit(chunk, type);
            continue;
        }
        const float stagger = kStagger * static_cast<float>(i);
        sprite->setPosition(origin);
        sprite->setOpacity(0);
        sprite->setScale(0.1f);
        sprite->setRotation(static_cast<float>(Globals::getRand(0, 10)));
        addChild(sprite);
        // Recorded as soon as the sprite is in the layer, so that a cleanup before landing finds
        // the chunk.
        inFlight[sprite] = {chunk, type};
        // Spreads the sprites evenly round a circle of radius 30: with four of them the angles are
        // 0, 90, 180 and 270 degrees. The loop body runs only for n above zero, so the division is
        // sound.
        const float theta = 2.f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(n);
        const Vec2 ring = origin + Vec2(std::cos(theta), std::sin(theta)) * kRing;
        sprite->runAction(Sequence::create(
            DelayTime::create(delay), FadeIn::create(0.1f), MoveTo::create(0.25f, ring), DelayTime::create(0.15f + stagger),
            CallFunc::create([sound] { SoundController::sharedController()->playSound(sound); }),
            MoveTo::create(0.3f, target),
            CallFunc::create([this, sprite, chunk, type] { eraseSprite(sprite, chunk, type); })));
        // Runs beside the movement with the same timing: it grows on the way to the ring, holds
        // during the pause and shrinks on the way to the counter.
        sprite->runAction(Sequence::create(DelayTime::create(delay + 0.1f), ScaleTo::create(0.25f, 1.5f),
                                           DelayTime::create(0.15f + stagger), ScaleTo::create(0.3f, 0.6f)));
    }
    // The last sprite has a stagger of n - 1 steps, so this is one step after its landing. For n =
    // 10 and no delay it lands at 1.25 s and 1.3 is returned.
    return delay + kFlightTime + kStagger * static_cast<float>(n);
}

// The landing of one sprite: plays the counter's animation if the timeline has it, then settles
// the chunk.
void HudLayer::eraseSprite(Sprite* sprite, int amount, int type) {
    if (timeline) {
        const char* name = type == kCoins ? "coinChange" : "potionChange";
        if (timeline->hasAnimation(name)) timeline->play(name, false);
    }
    // Taken out of the map before the credit, so a later cleanup cannot pay the same chunk again.
    inFlight.erase(sprite);
    credit(amount, type);
    if (!sprite) return;
    sprite->stopAllActions();
    sprite->removeFromParent();
}

void HudLayer::cleanup() {
    // Stopped actions never land: what is still in the air is credited now, and the bar is free.
    for (auto& [sprite, load] : inFlight) {
        credit(load.first, load.second);
        sprite->stopAllActions();
    }
    // Walks a copy, so the loop does not depend on the member map while nodes are being removed.
    for (auto& [sprite, load] : std::map<Sprite*, std::pair<int, int>>(inFlight)) sprite->removeFromParent();
    inFlight.clear();
    // The delayed dispenseEnded may never run after a cleanup, and a flag left set would block all
    // later rewards.
    busy = false;
    BaseLayer::cleanup();
}
