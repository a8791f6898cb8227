/*
 * Drives the top bar of a solo game from plain numbers. initChildren loads the scene, lets
 * setUpButtonsAndInitVar find the nodes and build the time bar, then keeps and runs the scene's
 * timeline. The numeric update is the regular entry: it compares the points with the text on
 * screen, redraws the clock and decides on the warning sound. The comment bubble and the bonus
 * text run their own timed actions beside it. Nodes missing from the scene are skipped.
 */
#include "Dormant/SinglePlayerHud.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "Bridges/SoundController.h"
#include "Core/Globals.h"
#include "Dormant/PWLoadingBar.h"
#include "Match/Player.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr const char* kScene = "singleplayerhud.csb";
constexpr const char* kWarningSound = "warning.mp3";

// Truncated toward zero; a clock outside int (or not a number) is held at the nearest end.
int wholeSeconds(float seconds) {
    // Only a NaN differs from itself, so this catches a clock that is not a number before the
    // cast.
    if (!(seconds == seconds)) return 0;
    // As a float the int maximum rounds up to 2147483648, so every value below this bound fits an
    // int and the cast at the end stays defined.
    if (seconds >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (seconds <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(seconds);
}

}  // namespace

bool SinglePlayerHud::init() {
    return Layer::init();
}

void SinglePlayerHud::onEnter() {
    Layer::onEnter();
}

void SinglePlayerHud::initChildren() {
    Node* root = SceneLoader::createNode(kScene);
    if (!root) return;
    addChild(root);
    // showAll finds the root again by this name.
    root->setName(NodeNames::ROOT_NODE);
    root->setAnchorPoint(Vec2(0.f, 1.f));
    // With the anchor at the top left, this pins the bar to the top edge at any visible height.
    root->setPosition(Vec2(0.f, Director::getInstance()->getVisibleSize().height));
    setUpButtonsAndInitVar(root);
    if (ActionTimeline* loaded = SceneLoader::createTimeline(kScene)) {
        timeline = loaded;
        runAction(loaded);
    }
}

void SinglePlayerHud::setUpButtonsAndInitVar(Node* root) {
    if (!root) return;
    wordCountText = dynamic_cast<ui::Text*>(root->getChildByName("playerWordCount"));
    pointText = dynamic_cast<ui::Text*>(root->getChildByName("playerPoint"));
    // update parses this text as the points shown so far, so it has to start as a number.
    if (pointText) pointText->setString("0");
    if (Node* left = root->getChildByName("leftTimeNode")) {
        PWLoadingBar* bar = PWLoadingBar::create();
        if (bar) {
            bar->initialise(left, 0);
            bar->setPercent(100.f);
            root->addChild(bar);
            bar->setLocalZOrder(kTimeBarOrder);
            timeBar = bar;
        }
    }
    timeText = dynamic_cast<ui::Text*>(root->getChildByName("playerLeftTime"));
    pointIncrease = root->getChildByName("pointIncrease");
    if (pointIncrease) pointIncrease->setVisible(false);
    timePlus = root->getChildByName("playerTimePlus");
    if (timePlus) timePlus->setVisible(false);
    commentBlock = root->getChildByName("commentBlock");
    if (commentBlock) {
        // One above the time bar's order, so the bubble is drawn over the bar.
        commentBlock->setLocalZOrder(kCommentOrder);
        commentBlock->setVisible(false);
    }
    if (Node* timer = root->getChildByName("timer")) timer->setVisible(false);
    if (wordCountText) wordCountText->setString("Word:0");
}

void SinglePlayerHud::update(int points, float timeLeft, float totalTime, int words) {
    // Without a point text the shown number counts as 0.
    const int shown = pointText ? std::atoi(pointText->getString().c_str()) : 0;
    // The text on screen serves as the memory of the last points. Going from "12" to 15 rewrites
    // points and words and plays the clip; another call with 15 does neither. A change in words
    // alone is therefore not shown.
    if (points != shown) {
        if (pointText) pointText->setString(std::to_string(points));
        if (wordCountText) wordCountText->setString("Word:" + std::to_string(words));
        if (timeline) timeline->play("playerSolved", false);
    }
    const int s = wholeSeconds(timeLeft);
    if (timeText) timeText->setString(Globals::formatTimeEasy(s));
    // 30 seconds left of 120 gives 25 percent. A total of zero or less empties the bar instead of
    // dividing by it.
    if (timeBar) timeBar->setPercent(totalTime > 0.f ? timeLeft / totalTime * 100.f : 0.f);
    if (timePlus) timePlus->setVisible(false);
    if (Player::isWarningSecond(s, lastWholeSecond)) SoundController::sharedController()->playSound(kWarningSound);
    // Stored after the check, which needs the second of the previous call to compare with.
    lastWholeSecond = s;
}

void SinglePlayerHud::flashTimer(bool, int) {
    if (!timeBar) return;
    // The two tints cancel out, so the bar ends in the colour it started with.
    timeBar->runAction(Sequence::create({TintBy::create(0.f, -127, -150, -127), TintBy::create(0.5f, 127, 150, 127)}));
}

void SinglePlayerHud::showAll() {
    Node* root = getChildByName(NodeNames::ROOT_NODE);
    if (!root) return;
    // Covers the root's direct children, including those hidden during setup, such as the comment
    // bubble and "timer".
    for (Node* child : root->getChildren()) child->setVisible(true);
}

void SinglePlayerHud::introAnim() {
    if (timeline) timeline->play("intro", false);
}

void SinglePlayerHud::showFTUETimerMsg(const std::string& text, bool animate) {
    if (!commentBlock) return;
    // The message before is still sliding in or waiting: its hide would cut this one short and
    // its place is not the resting one.
    if (commentBlock->getActionByTag(kCommentSequenceTag)) {
        commentBlock->stopActionByTag(kCommentSequenceTag);
        commentBlock->setPosition(commentRest);
    }
    if (auto* comment = dynamic_cast<ui::Text*>(commentBlock->getChildByName("comment"))) comment->setString(text);
    commentBlock->setVisible(true);
    // Without animation the bubble stays up until hideFTUETimerMsg or a later animated message
    // hides it.
    if (!animate) return;
    // Any running slide was undone above, so this is the true resting place. With a rest at x 300
    // the bubble starts at 350, is back after 0.25 seconds and is hidden 2 seconds later.
    commentRest = commentBlock->getPosition();
    commentBlock->setPosition(Vec2(commentRest.x + 50.f, commentRest.y));
    Node* block = commentBlock;
    Action* sequence = Sequence::create({MoveTo::create(0.25f, commentRest), DelayTime::create(2.f),
                                         CallFunc::create([block]() { block->setVisible(false); })});
    if (!sequence) return;
    // The tag is how the next message finds this sequence and stops it.
    sequence->setTag(kCommentSequenceTag);
    commentBlock->runAction(sequence);
}

void SinglePlayerHud::hideFTUETimerMsg() {
    if (commentBlock) commentBlock->setVisible(false);
}

void SinglePlayerHud::timeIncreaseAnim(ui::Text* text, int amount, bool fromRight) {
    if (!text) return;
    text->stopAllActions();
    text->setVisible(true);
    text->setString("+" + std::to_string(amount));
    const Vec2 p = text->getPosition();
    // An earlier run ends faded to 0, so the opacity is restored before the text slides in again.
    text->setOpacity(255);
    // For a text at x 100 the slide starts at 160 from the right or at 40 from the left, and ends
    // at 100.
    text->setPosition(Vec2(p.x + (fromRight ? 60.f : -60.f), p.y));
    text->runAction(Sequence::create({MoveTo::create(0.2f, p), FadeOut::create(3.f)}));
}
