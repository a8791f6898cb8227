// The use-potion control over a container of its own, tapped by touch, on the engine clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DormantFixture.h"
#include "Dormant/PotionLayer.h"
#include "Popups/WatchAdPopup.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/Button.h"

namespace dormant_test {
namespace {

// Builds the container by hand with the child names that the layer looks up: the button with its
// count, the place for the cooldown overlay and the hint. The scene owns these nodes, while the
// layer is held by the fixture, so a test can drop the layer and keep the nodes.
class Potion : public DormantFixture {
protected:
    void SetUp() override {
        DormantFixture::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
        container = engine::Node::create();
        container->setName("potionArea");
        button = engine::ui::Button::create();
        button->setName("usePotionBtn");
        button->setContentSize(engine::Size(60.f, 60.f));
        button->setPosition(engine::Vec2(150.f, 100.f));
        count = engine::ui::Text::create();
        count->setName("countSpell");
        button->addChild(count);
        container->addChild(button);
        engine::Node* timeNode = engine::Node::create();
        timeNode->setName("timeNode");
        container->addChild(timeNode);
        hint = engine::ui::Text::create();
        hint->setName("helperText");
        container->addChild(hint);
        scene->addChild(container);
    }
    void TearDown() override {
        // The sheets go with the test: with them a later top bar animates a reward instead of
        // crediting it at once.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        DormantFixture::TearDown();
    }
    // Kept apart from SetUp so that a test can set the potions or change the container first.
    // Without a callback the layer gets an empty function and must still work.
    PotionLayer* make(bool withCallback = true) {
        layer = engine::RefPtr<PotionLayer>(PotionLayer::create());
        layer->initialise(container, withCallback ? PotionLayer::ClickCallback([this](engine::ui::Widget*, CustomButtonEvent) {
            ++clicks;
        })
                                                  : PotionLayer::ClickCallback());
        return layer.get();
    }
    void tapButton() {
        // Runs a frame of zero length before the tap, so a running cooldown is not moved on by it.
        engine::Director::getInstance()->mainLoop(0.f);
        input.tapNode(button);
    }
    long bubbles() const { return std::count(sounds.begin(), sounds.end(), "Sound/bubble.mp3"); }

    engine::Node* container = nullptr;
    engine::ui::Button* button = nullptr;
    engine::ui::Text* count = nullptr;
    engine::ui::Text* hint = nullptr;
    engine::RefPtr<PotionLayer> layer;
    int clicks = 0;
};

// With no potions the tap leads to the ad popup. No cooldown starts, the callback stays silent,
// and the idle animation refuses to start as well.
TEST_F(Potion, WithoutPotionsATapOffersTheShopOnly) {
    user()->setPotions(0);
    make();
    tapButton();
    EXPECT_NE(top<WatchAdPopup>(), nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(clicks, 0);
    layer->animateTillNextUse();
    EXPECT_FALSE(layer->isAnimateSet());
}

// Steps through a 3 s cooldown in a few large frames, so that each percentage can be worked out
// exactly.
TEST_F(Potion, ATapCoolsDownForThreeSecondsThenPulsesOnce) {
    user()->setPotions(3);
    make();
    ASSERT_NE(layer->getOverlay(), nullptr);
    EXPECT_EQ(layer->getOverlay()->getParent(), container->getChildByName("timeNode"));
    tapButton();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isEnabled());
    tapButton();  // disabled: no second use
    EXPECT_EQ(clicks, 1);
    runFrames(1, 1.5f);
    // 1.5 of 3 s is half.
    EXPECT_FLOAT_EQ(layer->getOverlay()->getPercentage(), 50.f);
    runFrames(1, 1.499f);
    // 2.999 of 3 s would be 99.97%, but the overlay moves in whole percents and drops the rest, so
    // it stays at 99 until the time is really up.
    EXPECT_FLOAT_EQ(layer->getOverlay()->getPercentage(), 99.f);
    EXPECT_EQ(bubbles(), 0);
    // Passes the end at 3.009 s; the overlay stops at 100 and the button comes back in the same
    // frame.
    runFrames(1, 0.01f);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FLOAT_EQ(layer->getOverlay()->getPercentage(), 100.f);
    EXPECT_EQ(bubbles(), 1);
    EXPECT_GT(button->getNumberOfRunningActions(), 0);  // the pulse
    // Thirty more frames show that the ready signal is given once and not on each frame after the
    // end.
    runFrames(30);
    EXPECT_EQ(bubbles(), 1);

    // reset jumps to ready without pulse or sound.
    tapButton();
    // Resets a third of the way in, when the overlay would otherwise stand near 33.
    runFrames(1, 1.f);
    layer->reset();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FLOAT_EQ(layer->getOverlay()->getPercentage(), 100.f);
}

TEST_F(Potion, TheCountFollowsTheEventAndTheIdleAnimationRunsUntilStopped) {
    user()->setPotions(1234);
    make(false);
    // The event carries no number, so the layer has to read the new count from the user.
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_USER_POTION_UPDATE, engine::Value::Null);
    EXPECT_EQ(count->getString(), Globals::getShortNumber(1234));
    layer->animateTillNextUse();
    EXPECT_TRUE(layer->isAnimateSet());
    wait(0.6f);
    // 0.6 s into the idle animation the button must be away from its resting size; stopping puts
    // it back to exactly 1.
    EXPECT_NE(button->getScale(), 1.f);
    layer->stopAnimation();
    EXPECT_FALSE(layer->isAnimateSet());
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
    // Hides the whole container, not just the button.
    layer->toggle(false);
    EXPECT_FALSE(container->isVisible());

    // Destroyed: no event reaches it.
    layer = nullptr;
    // The text belongs to the container and outlives the layer, so writing a marker into it shows
    // whether a listener left behind still answers the event.
    count->setString("kept");
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_USER_POTION_UPDATE, engine::Value::Null);
    EXPECT_EQ(count->getString(), "kept");
}

// Covers two incomplete setups: no container at all, and a container without a place for the
// overlay.
TEST_F(Potion, NoContainerStoresNothingAndNoTimeNodeKeepsTheOverlay) {
    user()->setPotions(2);
    engine::RefPtr<PotionLayer> empty(PotionLayer::create());
    empty->initialise(nullptr, [this](engine::ui::Widget*, CustomButtonEvent) { ++clicks; });
    // The handler is called directly, as there is no control to tap. With 2 potions in hand a
    // working layer would count a click; this one has stored neither the callback nor an overlay.
    empty->onButtonClicked(button, CustomButtonEvent());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(empty->getOverlay(), nullptr);

    // Removed before the layer is made, so the overlay finds no parent. The layer must hold it by
    // itself, and the cooldown still has to drive it to 50 at 1.5 s.
    container->removeChildByName("timeNode");
    make();
    ASSERT_NE(layer->getOverlay(), nullptr);
    tapButton();
    runFrames(1, 1.5f);
    EXPECT_FLOAT_EQ(layer->getOverlay()->getPercentage(), 50.f);
}

}  // namespace
}  // namespace dormant_test
