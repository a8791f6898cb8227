// The word-game top bars over their scenes: clock, points, warnings, pop-ups and the intro.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DormantFixture.h"
#include "Dormant/MultiplayerHud.h"
#include "Dormant/PWLoadingBar.h"
#include "Dormant/SinglePlayerHud.h"
#include "engine/scene/ActionTimeline.h"

namespace dormant_test {
namespace {

// Fills the opponent widgets the scene does not name.
class FilledMultiplayerHud : public MultiplayerHud {
public:
    // The counters are created after initChildren and added as children, so the hud owns them. The
    // hud itself is autoreleased: a caller must hold it in a RefPtr or add it to a parent.
    static FilledMultiplayerHud* make() {
        auto* hud = engine::createAutoreleased<FilledMultiplayerHud>();
        hud->initChildren();
        hud->userFinalCounter = engine::ui::Text::create();
        hud->oppFinalCounter = engine::ui::Text::create();
        hud->addChild(hud->userFinalCounter);
        hud->addChild(hud->oppFinalCounter);
        return hud;
    }
    engine::ui::Text* user() const { return userFinalCounter; }
    engine::ui::Text* opp() const { return oppFinalCounter; }
};

class WordHud : public DormantFixture {
protected:
    // The bar is added to the running scene because its slides, flashes and timed hiding are
    // actions that advance with the frames.
    SinglePlayerHud* single() {
        SinglePlayerHud* hud = SinglePlayerHud::create();
        hud->initChildren();
        scene->addChild(hud);
        return hud;
    }
    long warnings() const { return std::count(sounds.begin(), sounds.end(), "Sound/warning.mp3"); }
    static std::string text(engine::Node* hud, const std::string& path) {
        auto* t = dynamic_cast<engine::ui::Text*>(engine::findNodeByPath(hud, path));
        return t ? t->getString() : "<none>";
    }
};

// A warning belongs to the whole second being left, not to the one reached: 9.4 to 8.9 leaves 9
// and sounds once. The first update only gives the bar a previous time, and its sounds are
// cleared.
TEST_F(WordHud, WarningsSoundWhenTheWholeSecondLeavesOneToNine) {
    SinglePlayerHud* hud = single();
    hud->update(0, 9.4f, 30.f, 0);
    sounds.clear();
    hud->update(0, 8.9f, 30.f, 0);
    EXPECT_EQ(warnings(), 1);

    // Going from 8.9 to 12 leaves second 8 and may sound too, so the list is cleared after this
    // call.
    hud->update(0, 12.f, 30.f, 0);
    sounds.clear();
    // Steps of 0.25 are exact in binary, so the loop really reaches 0. The last warning falls at
    // 0.75, when second 1 is left.
    for (float t = 12.f; t >= 0.f; t -= 0.25f) hud->update(0, t, 30.f, 0);
    EXPECT_EQ(warnings(), 9);  // 9 to 8 ... 1 to 0, not 10 to 9
    sounds.clear();
    hud->update(0, 5.f, 30.f, 0);
    hud->update(0, 8.f, 30.f, 0);  // a time bonus
    // Going from 0 to 5 is silent because second 0 is outside one to nine. The jump from 5 up to 8
    // leaves second 5 and sounds, so the direction does not matter.
    EXPECT_EQ(warnings(), 1);
}

TEST_F(WordHud, PointsCarryTheWordCountAndTheBarFollowsTheClock) {
    SinglePlayerHud* hud = single();
    const std::string root = NodeNames::ROOT_NODE;
    EXPECT_EQ(text(hud, root + "/playerWordCount"), "Word:0");
    hud->update(10, 15.f, 30.f, 1);
    EXPECT_EQ(text(hud, root + "/playerPoint"), "10");
    EXPECT_EQ(text(hud, root + "/playerWordCount"), "Word:1");
    ASSERT_NE(hud->getTimeBar(), nullptr);
    // 15 of 30 seconds left is 50 percent.
    EXPECT_FLOAT_EQ(hud->getTimeBar()->getPercent(), 50.f);
    // "leftTimeNode" lives on under the bar.
    engine::Node* left = hud->getTimeBar()->getChildByName("leftTimeNode");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(left->getChildByName("percent"))->getString(), "50%");
    EXPECT_FLOAT_EQ(left->getChildByName("scale9Back")->getContentSize().width, 100.f);
    hud->update(10, 14.f, 30.f, 2);
    // The word count is written together with the points. The points stayed at 10, so the label
    // keeps "Word:1" although the count passed in is 2.
    EXPECT_EQ(text(hud, root + "/playerWordCount"), "Word:1");
    // A total time of zero must give an empty bar and not a division by zero.
    hud->update(10, 14.f, 0.f, 2);
    EXPECT_FLOAT_EQ(hud->getTimeBar()->getPercent(), 0.f);
}

TEST_F(WordHud, PopUpsBubbleAndFlash) {
    SinglePlayerHud* hud = single();
    auto* plus = dynamic_cast<engine::ui::Text*>(engine::findNodeByPath(hud, "rootNode/playerTimePlus"));
    ASSERT_NE(plus, nullptr);
    // The resting place is read before the first slide. The label starts 60 to one side of it and
    // has to be back exactly, or the second case would start from a shifted place.
    const engine::Vec2 p = plus->getPosition();
    for (const auto& [amount, fromRight, shown] : {std::tuple{5, true, "+5"}, std::tuple{0, false, "+0"}}) {
        hud->timeIncreaseAnim(plus, amount, fromRight);
        EXPECT_EQ(plus->getString(), shown);
        EXPECT_FLOAT_EQ(plus->getPositionX(), p.x + (fromRight ? 60.f : -60.f));
        wait(0.25f);
        EXPECT_EQ(plus->getPosition(), p);
    }
    // A missing label is accepted and ignored.
    hud->timeIncreaseAnim(nullptr, 1, true);

    hud->showFTUETimerMsg("Hurry!", true);
    EXPECT_EQ(text(hud, "rootNode/commentBlock/comment"), "Hurry!");
    engine::Node* block = engine::findNodeByPath(hud, "rootNode/commentBlock");
    EXPECT_TRUE(block->isVisible());
    // The message stays between 2.2 and 2.3 seconds, so the two waits close in on the moment it
    // hides.
    wait(2.2f);
    EXPECT_TRUE(block->isVisible());
    wait(0.1f);
    EXPECT_FALSE(block->isVisible());

    // A second message while the first is sliding in: the bubble comes to rest at its place and
    // stays its whole time.
    const engine::Vec2 rest = block->getPosition();
    hud->showFTUETimerMsg("First", true);
    wait(0.1f);
    hud->showFTUETimerMsg("Second", true);
    EXPECT_EQ(text(hud, "rootNode/commentBlock/comment"), "Second");
    // The second message starts 50 to the right of the resting place and not of the point the
    // first slide had reached; otherwise the bubble would drift with each interruption.
    EXPECT_FLOAT_EQ(block->getPositionX(), rest.x + 50.f);
    wait(0.3f);
    EXPECT_EQ(block->getPosition(), rest);
    wait(1.9f);
    // It is now 2.2 seconds since the second message but 2.3 since the first. Had the first one's
    // hiding still been running, the bubble would already be gone.
    EXPECT_TRUE(block->isVisible());
    wait(0.1f);
    EXPECT_FALSE(block->isVisible());
    // Without the slide a new message also ends the running one.
    hud->showFTUETimerMsg("First", true);
    wait(0.1f);
    hud->showFTUETimerMsg("Still", false);
    EXPECT_EQ(block->getPosition(), rest);
    wait(2.5f);
    // 2.5 seconds is longer than a sliding message lives. One shown without the slide stays until
    // hideFTUETimerMsg is called.
    EXPECT_TRUE(block->isVisible());
    hud->hideFTUETimerMsg();
    EXPECT_FALSE(block->isVisible());

    hud->flashTimer(false, 0);
    wait(0.01f);
    // A tint with less green shows the flash in progress; after 0.6 seconds the bar must be plain
    // white again.
    EXPECT_LT(hud->getTimeBar()->getDisplayedColor().g, 255);
    wait(0.6f);
    EXPECT_EQ(hud->getTimeBar()->getColor(), engine::Color3B::WHITE);
}

TEST_F(WordHud, ABarOverAThinSceneStaysSafe) {
    // A backdrop and a bar without any of their nodes.
    engine::Node* root = engine::Node::create();
    ViewUtils::setUpCloudAndBackground(root);
    ViewUtils::setUpCloudAndBackground(nullptr);
    SinglePlayerHud* hud = SinglePlayerHud::create();
    hud->setUpButtonsAndInitVar(root);
    hud->update(3, 4.f, 30.f, 1);
    hud->showFTUETimerMsg("x", true);
    hud->flashTimer(true, 0);
    EXPECT_EQ(hud->getTimeBar(), nullptr);
    // A float this large does not fit an integer, and converting it would be undefined behaviour,
    // so the time must be bounded before whole seconds are taken.
    hud->update(3, 1e30f, 30.f, 1);
}

TEST_F(WordHud, FinalCountersUnfoldInTheSecondHalfOfEachLastSecond) {
    engine::RefPtr<FilledMultiplayerHud> hud(FilledMultiplayerHud::make());
    scene->addChild(hud.get());
    hud->updateFinalCounter(12.3f, 12.3f);
    EXPECT_FALSE(hud->user()->isVisible() && !hud->user()->getString().empty());
    hud->updateFinalCounter(7.2f, 12.f);
    EXPECT_EQ(hud->user()->getString(), "7");
    // The new number starts folded flat, with a vertical scale of zero, and is at full height a
    // moment later.
    EXPECT_FLOAT_EQ(hud->user()->getScaleY(), 0.f);
    wait(0.04f);
    EXPECT_FLOAT_EQ(hud->user()->getScaleY(), 1.f);  // an instant unfold
    hud->updateFinalCounter(7.1f, 12.f);
    EXPECT_GT(hud->user()->getNumberOfRunningActions(), 0);
    wait(1.f);
    // The second update within the same number started the fold, which has run out after a second.
    EXPECT_FLOAT_EQ(hud->user()->getScaleY(), 0.f);
    hud->updateFinalCounter(6.6f, 12.f);
    // The numbers fit rounding to the nearest second: 6.6 still shows 7 and 6.4 shows 6. The two
    // counters follow their own times, so the opponent's 3.3 shows 3.
    EXPECT_EQ(hud->user()->getString(), "7");
    hud->updateFinalCounter(6.4f, 3.3f);
    EXPECT_EQ(hud->user()->getString(), "6");
    EXPECT_EQ(hud->opp()->getString(), "3");
}

TEST_F(WordHud, TheFinalCountersShowTenAndNothingAboveIt) {
    struct Case {
        float t;
        const char* shown;  // after "99" was on the counter
    };
    // 10.2 rounds to 10 and is shown, while 10.6 rounds to 11 and leaves the "99" untouched. Times
    // that are not a number or lie far outside the range must leave it as well, and 0.1 shows 0.
    for (const Case& c : std::vector<Case>{{10.2f, "10"}, {10.f, "10"}, {10.6f, "99"}, {11.f, "99"}, {11.3f, "99"},
                                           {1e30f, "99"}, {std::nanf(""), "99"}, {-1e30f, "99"}, {0.1f, "0"}}) {
        SCOPED_TRACE(c.t);
        engine::RefPtr<FilledMultiplayerHud> hud(FilledMultiplayerHud::make());
        scene->addChild(hud.get());
        hud->user()->setString("99");
        hud->opp()->setString("99");
        hud->updateFinalCounter(c.t, c.t);
        EXPECT_EQ(hud->user()->getString(), c.shown);
        EXPECT_EQ(hud->opp()->getString(), c.shown);
        // The hud is taken out of the scene so that those of earlier cases do not pile up.
        hud->removeFromParent();
    }
}

TEST_F(WordHud, TheIntroEndsWithItsEventAndCanBeSkipped) {
    std::vector<std::string> seen;
    // The listener is registered before the intro starts, so the event cannot be missed. It writes
    // into a local vector by reference.
    PWEventListener* listener = PWEventListener::create(
        Events::EVENT_MULTI_HUD_ADDED, [&seen](engine::Value) { seen.push_back("added"); }, this, false);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    MultiplayerHud* hud = MultiplayerHud::create();
    hud->initChildren();
    scene->addChild(hud);
    ASSERT_NE(hud->getTimeline(), nullptr);
    hud->playHudIntro();
    wait(2.5f);
    // The event must come between 2.5 and 3.5 seconds, at the end of the intro and not at its
    // start.
    EXPECT_TRUE(seen.empty());
    wait(1.f);
    EXPECT_EQ(seen, std::vector<std::string>{"added"});
    hud->skipHudIntro();
    wait(0.5f);
    // Skipping leaves the timeline standing at the skip frame.
    EXPECT_EQ(hud->getTimeline()->getCurrentFrame(), MultiplayerHud::kSkipFrame);
    hud->flashTimer(true, 0);  // no opponent bar: nothing
}

}  // namespace
}  // namespace dormant_test
