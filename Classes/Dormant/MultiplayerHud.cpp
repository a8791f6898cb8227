/*
 * Builds the bar from its scene, hangs it from the top left corner and plays its intro, at whose
 * end an event announces the bar. updateFinalCounter takes the remaining times and can be called
 * over and over, since it animates a counter only when its digit changes. A flash for the opponent
 * tints a separate bar; the player's goes to the base class.
 */
#include "Dormant/MultiplayerHud.h"

#include <cstdlib>
#include <limits>

#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Dormant/PWLoadingBar.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
constexpr const char* kScene = "multiplayerhud.csb";
constexpr const char* kStart = "start";
}  // namespace

MultiplayerHud::~MultiplayerHud() {
    ViewUtils::getInstance()->removeAllListenerByTarget(this);
    // The callback captures a bare this and must not outlive the bar.
    if (timeline) timeline->clearAnimationEndCallback(kStart);
}

void MultiplayerHud::initChildren() {
    Node* root = SceneLoader::createNode(kScene);
    if (!root) return;
    addChild(root);
    // With the anchor in the top left corner, the visible height as y makes the bar hang down from
    // the upper edge.
    root->setAnchorPoint(Vec2(0.f, 1.f));
    root->setPosition(Vec2(0.f, Director::getInstance()->getVisibleSize().height));
    setUpButtonsAndInitVar(root);
    if (ActionTimeline* loaded = SceneLoader::createTimeline(kScene)) {
        timeline = loaded;
        loaded->setAnimationEndCallback(kStart, [this]() { onMultiPlayerDisplayed(); });
        // Holds the first frame until playHudIntro or skipHudIntro is called.
        loaded->gotoFrameAndPause(0);
        runAction(loaded);
    }
}

void MultiplayerHud::playHudIntro() {
    if (timeline) timeline->play(kStart, false);
}

void MultiplayerHud::skipHudIntro() {
    if (timeline) timeline->gotoFrameAndPause(kSkipFrame);
}

void MultiplayerHud::onMultiPlayerDisplayed() {
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_MULTI_HUD_ADDED, Value::Null);
}

void MultiplayerHud::updateFinalCounter(float userTime, float oppTime) {
    if (!userFinalCounter || !oppFinalCounter) return;
    const std::pair<ui::Text*, float> counters[] = {{userFinalCounter, userTime}, {oppFinalCounter, oppTime}};
    for (const auto& [counter, t] : counters) {
        // Drops a value that is not a number, and one too low for the cast below.
        if (!(t == t) || t < static_cast<float>(std::numeric_limits<int>::min())) continue;
        // Truncated; from 11 on nothing shows, which also keeps the cast in range.
        const int c = t >= 11.f ? 11 : static_cast<int>(t);
        // Waits for the second half of each second: 7.8 is skipped, 7.4 shows 7.
        if (c > 10 || !(t < static_cast<float>(c) + 0.5f)) continue;
        // The label itself remembers the last digit, so repeated calls do not restart the
        // animation. Text without a number reads as 0.
        if (std::atoi(counter->getString().c_str()) == c) continue;
        counter->setScaleY(0.f);
        counter->stopAllActions();
        counter->setVisible(true);
        counter->setString(std::to_string(c));
        // At 7.4 the digit unfolds in 0.15 s; at 7.1 the difference is negative and it opens at
        // once.
        const float unfold = t - static_cast<float>(c) - 0.25f;
        counter->runAction(Sequence::create({ScaleTo::create(unfold > 0.f ? unfold : 0.f, 1.f, 1.f),
                                             DelayTime::create(0.5f), ScaleTo::create(0.25f, 1.f, 0.f)}));
    }
}

void MultiplayerHud::flashTimer(bool forOpponent, int n) {
    if (!forOpponent) {
        SinglePlayerHud::flashTimer(forOpponent, n);
        return;
    }
    if (!oppTimeBar) return;
    // The second tint undoes the first, so the bar darkens at once and regains its color in half a
    // second.
    oppTimeBar->runAction(Sequence::create({TintBy::create(0.f, -150, -127, -127), TintBy::create(0.5f, 150, 127, 127)}));
}
