/*
 * Runs the end screen of a two-player match as a chain of timeline animations. initChildren builds
 * the dim and the scene and hooks an end callback to each animation; show plays the entry, whose
 * end starts a delayed sequence for the win effects and then plays one of the two button
 * animations. The end of that one sets the button state and starts the blinking. The constructor
 * already listens for the opponent's wish, and requestRematch adds two listeners for the answer.
 * Bubbles and buttons are looked up by name under "rootNode" at each use, so a missing one is
 * skipped.
 */
#include "Dormant/MultiModeGameResult.h"

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/ViewUtils.h"
#include "Popups/Overlay.h"
#include "Profile/Reward.h"
#include "Shell/HudLayer.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

constexpr const char* kScene = "multigameResult.csb";
constexpr const char* kRematchAck = "rematch_ack";
constexpr const char* kRematch = "rematch";
constexpr float kTabletScale = 0.8f;

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// A null parent gives null, so lookups can be nested without a check at each level.
engine::Node* childOf(engine::Node* parent, const std::string& name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

// The cast also turns a missing child into null, so a wrong name or a node that is not a text
// changes nothing.
void setTextOf(engine::Node* parent, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<engine::ui::Text*>(childOf(parent, name))) label->setString(text);
}

}  // namespace

MultiModeGameResult::MultiModeGameResult() {
    setName("MultiModeGameResult");
    // A wish that arrives before initChildren is dropped, because setComment finds no root node
    // yet.
    initListeners();
}

MultiModeGameResult::~MultiModeGameResult() {
    removeListeners();
    // The callbacks hold a bare this, and the timeline is reference counted, so another holder
    // could keep it longer than this screen lives.
    if (timeline) {
        timeline->clearAnimationEndCallback(kEntryAnimation);
        timeline->clearAnimationEndCallback(kButtonsAnimation);
        timeline->clearAnimationEndCallback(kAltButtonsAnimation);
    }
}

void MultiModeGameResult::initListeners() {
    if (PWEventListener* wish = PWEventListener::create(
            Events::EVENT_OPP_REMATCH_REQ, [this](engine::Value value) { oppAskedRematch(std::move(value)); }, this,
            false)) {
        // Registered by priority and not for a node, so removeListeners finds it through the
        // target passed above.
        dispatcher()->addEventListenerWithFixedPriority(wish, 1);
    }
}

void MultiModeGameResult::removeListeners() {
    // Two calls, because the listeners added for this node belong to the dispatcher while the wish
    // listener is filed under its target.
    dispatcher()->removeEventListenersForTarget(this);
    PWEventListener::removeAllListenerForTarget(this);
}

void MultiModeGameResult::initChildren() {
    // Added before the scene root, so the dim lies beneath it.
    if (Overlay* dim = Overlay::create()) {
        addChild(dim);
        dim->initChildren(engine::Color4B(0, 0, 0, 190), true, false);
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    engine::Node* root = engine::SceneLoader::createNode(kScene);
    if (root) {
        // The middle of the visible area: with origin (0, 20) and size 640 x 1100 the root lands
        // at (320, 570).
        root->setPosition(origin.x + visible.width / 2.f, origin.y + visible.height / 2.f);
        addChild(root);
        // rootNode() searches for this very name; without it no bubble or button would be found.
        root->setName("rootNode");
        setUpButtonsAndInitVar(root);
        if (engine::ActionTimeline* loaded = engine::SceneLoader::createTimeline(kScene)) {
            // The member keeps its own reference, so show and the later steps can still play the
            // timeline.
            timeline = loaded;
            timeline->setAnimationEndCallback(kEntryAnimation, [this] { onEntryAnimDone(); });
            timeline->setAnimationEndCallback(kButtonsAnimation, [this] { onShowButtonsDone(); });
            timeline->setAnimationEndCallback(kAltButtonsAnimation, [this] { onShowAltButtonDone(); });
            root->runAction(timeline.get());
        }
        // Scales the root alone, so the dim keeps its full size.
        if (Globals::isTablet()) root->setScale(kTabletScale);
    }
    // Holds the back key while the screen is up.
    if (engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create()) {
        keys->onKeyReleased = [](engine::EventKeyboard::KeyCode, engine::Event*) {};
        dispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }
    hide();
}

void MultiModeGameResult::show() {
    setVisible(true);
    // The later steps hang on the end of this animation: without a timeline the screen just
    // becomes visible.
    if (timeline) timeline->play(kEntryAnimation, false);
}

void MultiModeGameResult::onEntryAnimDone() {
    // Read once here, so the delays and the effects below agree even if resultKind changes
    // meanwhile. After a win the buttons start 1 + 3 = 4 s from now, otherwise 1 + 1.5 = 2.5 s.
    const bool won = resultKind == WON;
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.f), engine::CallFunc::create([this, won] {
             // Leaves before the reward step too, so a win without a fireworks parent keeps its
             // reward here.
             if (!won || !fireworksParent) return;
             if (engine::ParticleFireworks* fireworks =
                     engine::ParticleFireworks::createWithTotalParticles(kFireworkParticles)) {
                 fireworks->setStartColor(engine::Color4F(1.f, 1.f, 1.f, 1.f));
                 fireworks->setEndColor(engine::Color4F(1.f, 1.f, 0.f, 1.f));
                 fireworks->setPosition(0.f, 0.f);
                 fireworks->setTexture(engine::Director::getInstance()->getTextureCache()->addImage("star.png"));
                 fireworksParent->addChild(fireworks);
             }
             if (hudLayer && reward) {
                 hudLayer->setVisible(true);
                 // The bar takes over one reference; the screen forgets the reward so that a
                 // second entry credits nothing.
                 Reward* handed = reward.get();
                 // Retained before the reset, which may drop the last other reference and would
                 // then destroy the object.
                 handed->retain();
                 reward.reset();
                 hudLayer->dispenseHudChange(handed);
             }
         }),
         engine::DelayTime::create(won ? 3.f : 1.5f), engine::CallFunc::create([this] {
             // The animation chosen here also decides the button state, since each has its own end
             // callback.
             if (timeline) timeline->play(firstGame ? kAltButtonsAnimation : kButtonsAnimation, false);
         })}));
}

void MultiModeGameResult::onShowButtonsDone() {
    if (blinkingNode) {
        blinkingNode->setVisible(true);
        // Full opacity and no running actions first: an earlier loop may have been halfway through
        // a fade, and a second one must not run beside it. One round takes 0.5 + 0.5 + 0.2 = 1.2
        // s.
        blinkingNode->setOpacity(255);
        blinkingNode->stopAllActions();
        blinkingNode->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f), engine::DelayTime::create(0.2f)})));
    }
    // Only the empty state moves on, so a state set by onShowAltButtonDone survives this call.
    if (buttonState == BUTTONS_NONE) buttonState = BUTTONS_USUAL;
}

void MultiModeGameResult::onShowAltButtonDone() {
    // Set before the shared step, which would otherwise record the usual buttons.
    buttonState = BUTTONS_ALT;
    onShowButtonsDone();
}

void MultiModeGameResult::setComment(const std::string& text, bool opponent) {
    engine::Node* bubble = childOf(rootNode(), opponent ? "oppSay" : "playerSay");
    if (!bubble) return;
    if (text.empty()) {
        // Hides the bubble but leaves its old text in place until the next non-empty comment.
        bubble->setVisible(false);
        return;
    }
    setTextOf(bubble, "text", text);
    bubble->setVisible(true);
}

void MultiModeGameResult::oppAskedRematch(engine::Value wish) {
    if (wish.getType() == engine::Value::Type::STRING) setComment(wish.asString(), true);
}

void MultiModeGameResult::requestRematch() {
    setComment("I want to play again!", false);
    // Switched off before an answer can come, so the player does not ask twice.
    toggleButton(kRematchBtn, false);
    // Each answer ends the exchange, and removes both listeners while one of them runs.
    if (engine::EventListenerCustom* ack = engine::EventListenerCustom::create(kRematchAck, [this](engine::EventCustom*) {
            setComment("Can't play right now", true);
            toggleButton(kRematchBtn, false);
            toggleButton(kPlayAgainBtn, true);
            toggleButton(kHomeBtn, true);
            removeListeners();
        })) {
        // Bound to this node, which lets removeListeners drop it together with the other answer's
        // listener.
        dispatcher()->addEventListenerWithSceneGraphPriority(ack, this);
    }
    if (engine::EventListenerCustom* again = engine::EventListenerCustom::create(kRematch, [this](engine::EventCustom*) {
            setComment("I want to play again!", true);
            removeListeners();
        })) {
        dispatcher()->addEventListenerWithSceneGraphPriority(again, this);
    }
}

// A disabled button turns gray and shrinks to 0.9. Enabling sets the scale to exactly 1, whatever
// the scene gave it.
void MultiModeGameResult::toggleButton(const std::string& name, bool enabled) {
    auto* button = dynamic_cast<engine::ui::Widget*>(childOf(rootNode(), name));
    if (!button) return;
    button->setEnabled(enabled);
    button->setColor(enabled ? engine::Color3B(255, 255, 255) : engine::Color3B::GRAY);
    button->setScale(enabled ? 1.f : 0.9f);
}

void MultiModeGameResult::setAmountInBtn(engine::Node* node, std::int64_t amount) {
    setTextOf(node, "amount", Globals::getShortNumber(amount));
}

void MultiModeGameResult::setCountInText(engine::Node* node, int count) {
    if (!node) return;
    // Only zero hides the node; a negative count stays visible. The text is written in both cases.
    node->setVisible(count != 0);
    setTextOf(node, "count", std::to_string(count));
}

// Shows either the pair or the lone xp node, and zeroes the rest to hide what an earlier call
// left. Coins 50 and xp 6 show "coin" and "xp"; coins 0 and xp 6 show only "xp-alone"; coins 50
// and xp 0 hide all three.
void MultiModeGameResult::setReward(engine::Node* node, int coins, int xp) {
    if (!node) return;
    if (coins > 0 && xp > 0) {
        setCountInText(childOf(node, "coin"), coins);
        setCountInText(childOf(node, "xp"), xp);
        setCountInText(childOf(node, "xp-alone"), 0);
    } else {
        setCountInText(childOf(node, "coin"), 0);
        setCountInText(childOf(node, "xp"), 0);
        setCountInText(childOf(node, "xp-alone"), xp);
    }
}

int MultiModeGameResult::getXPReward(Result result, int island) {
    static constexpr int kWon[] = {6, 12, 14};
    static constexpr int kPlayed[] = {4, 8, 10};
    // Guards the table index below, which is the island minus one: a win on island 2 gives 12,
    // while a result of 0 or -1 there gives 8.
    if (island < 1 || island > 3) return 0;
    if (result == WON) return kWon[island - 1];
    if (result == 0 || result == -1) return kPlayed[island - 1];
    return 0;
}
