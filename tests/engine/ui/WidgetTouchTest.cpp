/*
 * Checks which widget receives a touch and what it reports until the finger lifts. The tests place
 * buttons on the scene and record their events in one shared list, then compare that list whole,
 * so a missing, extra or misordered event fails. They cover the choice among overlapping widgets,
 * the hold of the claiming widget on its finger, bounds under parent transforms, button pictures,
 * and handlers that change the widget while it is calling them. Recording starts before the touch,
 * and the list is cleared between phases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "support/UiFixture.h"

using namespace engine;
using Calls = std::vector<std::string>;

namespace {

class WidgetTouchTest : public ludo_test::UiFixture {};

TEST_F(WidgetTouchTest, TopmostWidgetTakesTheTouchFirstAndSwallowsIt) {
    // Sizes spread evenly around the position, so this button covers 70 to 130 on both axes and
    // the next one 90 to 150. The taps at (110, 110) fall inside both.
    ui::Button* below = place<ui::Button>("below", 100, 100, 60, 60);
    ui::Button* above = place<ui::Button>("above", 120, 120, 60, 60);
    record(below);
    record(above);

    input.tap(Vec2(110, 110));
    EXPECT_EQ(calls, (Calls{"above began", "above ended", "above click"}));

    calls.clear();
    above->setSwallowTouches(false);
    input.tap(Vec2(110, 110));
    // Without swallowing, both buttons claim the same finger. Each phase goes from the top down,
    // and the upper button finishes its end and click before the lower one hears of the release.
    EXPECT_EQ(calls, (Calls{"above began", "below began", "above ended", "above click", "below ended", "below click"}));

    // Drawing order decides, not the order of creation.
    calls.clear();
    above->setSwallowTouches(true);
    // Raises the older button over the newer one; swallowing is on again, so only the button now
    // in front may report.
    below->setLocalZOrder(1);
    input.tap(Vec2(110, 110));
    EXPECT_EQ(calls, (Calls{"below began", "below ended", "below click"}));
}

TEST_F(WidgetTouchTest, HiddenDisabledOrTouchlessWidgetsLetTheTouchThrough) {
    // Each case gets both the button and its enclosing layout, since a touch can be blocked by the
    // state of either one.
    struct Case {
        const char* what;
        std::function<void(ui::Widget* top, ui::Layout* holder)> make;
    };
    const std::vector<Case> cases = {
        {"hidden", [](ui::Widget* top, ui::Layout*) { top->setVisible(false); }},
        {"parent hidden", [](ui::Widget*, ui::Layout* holder) { holder->setVisible(false); }},
        {"disabled", [](ui::Widget* top, ui::Layout*) { top->setEnabled(false); }},
        {"enclosing widget disabled", [](ui::Widget*, ui::Layout* holder) { holder->setEnabled(false); }},
        {"touch disabled", [](ui::Widget* top, ui::Layout*) { top->setTouchEnabled(false); }},
        {"listener removed", [](ui::Widget* top, ui::Layout*) {
             Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(top);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one scene, so the widgets are rebuilt each time; a state left by one
        // case would otherwise leak into the next.
        scene->removeAllChildren();
        calls.clear();
        ui::Button* below = place<ui::Button>("below", 100, 100, 60, 60);
        auto* holder = place<ui::Layout>("holder", 0, 0, 300, 450);
        // With its anchor at zero the holder's origin matches the scene's, so (100, 100) inside it
        // is the same point on screen and the top button lies exactly over the one below.
        holder->setAnchorPoint(Vec2::ZERO);
        ui::Button* top = place<ui::Button>("top", 100, 100, 60, 60, holder);
        record(below);
        record(top);

        c.make(top, holder);
        input.tap(Vec2(100, 100));
        // The lower button has to get the complete press, which also shows that the holder, lying
        // in front of it, does not take the touch itself.
        EXPECT_EQ(calls, (Calls{"below began", "below ended", "below click"}));
    }

    // After the last case: enabling touch again gives the widget its listener back.
    auto* top = static_cast<ui::Widget*>(scene->getChildByName("holder")->getChildByName("top"));
    // The last case removed the listener without turning touch off, so this call has to restore it
    // although touch was already enabled.
    top->setTouchEnabled(true);
    calls.clear();
    input.tap(Vec2(100, 100));
    EXPECT_EQ(calls, (Calls{"top began", "top ended", "top click"}));
}

TEST_F(WidgetTouchTest, MovesAndTheEndGoToTheClaimerAndLettingGoOutsideCancels) {
    ui::Button* a = place<ui::Button>("a", 50, 50, 40, 40);
    ui::Button* b = place<ui::Button>("b", 150, 50, 40, 40);
    record(a);
    record(b);

    // Wanders onto b and comes back: released inside a.
    input.touchBegan(1, Vec2(50, 50));
    EXPECT_TRUE(a->isHighlighted());
    input.touchMoved(1, Vec2(150, 50));
    // The highlight follows the finger: a covers 30 to 70, so x 150 is outside it and (55, 55) is
    // inside again.
    EXPECT_FALSE(a->isHighlighted());
    input.touchMoved(1, Vec2(55, 55));
    EXPECT_TRUE(a->isHighlighted());
    input.touchEnded(1, Vec2(55, 55));
    // Both moves are reported to a, including the one that ended over b. Only the place of release
    // decides between a click and a cancel.
    EXPECT_EQ(calls, (Calls{"a began", "a moved", "a moved", "a ended", "a click"}));

    // Released on b: a reports a cancel and no click; b hears nothing.
    calls.clear();
    input.touchBegan(1, Vec2(50, 50));
    input.touchMoved(1, Vec2(150, 50));
    input.touchEnded(1, Vec2(150, 50));
    EXPECT_EQ(calls, (Calls{"a began", "a moved", "a canceled"}));

    // The system cancelling the touch.
    calls.clear();
    input.touchBegan(1, Vec2(50, 50));
    // The point is inside the button, where a normal release would click; a system cancel never
    // does.
    input.touchCancelled(1, Vec2(50, 50));
    EXPECT_EQ(calls, (Calls{"a began", "a canceled"}));
    EXPECT_FALSE(a->isHighlighted());
}

TEST_F(WidgetTouchTest, AWidgetLeavingTheScreenMidPressTakesTouchesAgainWhenBack) {
    ui::Button* button = place<ui::Button>("button", 50, 50, 40, 40);
    record(button);
    // Holds a reference of its own, because removal drops the parent's and the button is used
    // again afterwards.
    RefPtr<ui::Button> keep(button);
    input.touchBegan(1, Vec2(50, 50));
    button->removeFromParent();  // its end never reaches it
    input.touchEnded(1, Vec2(50, 50));
    // The button missed the release, so leaving the scene must itself have cleared the pressed
    // look.
    EXPECT_FALSE(button->isHighlighted());

    scene->addChild(button);
    calls.clear();
    input.tap(Vec2(50, 50), 2);
    // A button still waiting for the end of its old press would not claim this new one.
    EXPECT_EQ(calls, (Calls{"button began", "button ended", "button click"}));
}

TEST_F(WidgetTouchTest, HitTestUsesTheWorldBoundsThroughParentTransforms) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2.f);
    scene->addChild(parent);
    // Half of 20 is 10, doubled by the parent's scale to 20 around (100, 100). A test against the
    // unscaled, unmoved bounds of -10 to 10 would miss every point below.
    ui::Button* button = place<ui::Button>("button", 0, 0, 20, 20, parent);  // world 80..120
    record(button);

    // The first two points lie within 80 to 120 on both axes. The third is outside by x (125), the
    // fourth by a single unit of y (79).
    const struct {
        Vec2 point;
        bool hits;
    } cases[] = {{{115, 115}, true}, {{81, 119}, true}, {{125, 100}, false}, {{100, 79}, false}};
    for (const auto& c : cases) {
        calls.clear();
        input.tap(c.point);
        EXPECT_EQ(!calls.empty(), c.hits) << c.point.x << "," << c.point.y;
    }
}

TEST_F(WidgetTouchTest, ButtonShowsItsPicturesAndZoomsOnlyWhenAsked) {
    ui::Button* button = place<ui::Button>("button", 100, 100, 40, 40);
    button->loadTextures("n.png", "p.png", "d.png");
    EXPECT_EQ(button->getCurrentTextureName(), "n.png");
    EXPECT_FALSE(button->isZoomOnPress());

    input.touchBegan(1, Vec2(100, 100));
    EXPECT_EQ(button->getCurrentTextureName(), "p.png");
    // The pressed picture alone shows the press; the scale must stay at 1 until zooming is asked
    // for.
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);
    input.touchEnded(1, Vec2(100, 100));
    EXPECT_EQ(button->getCurrentTextureName(), "n.png");

    button->setZoomOnPress(true);
    input.touchBegan(1, Vec2(100, 100));
    // The zoom enlarges the scale from 1 to 1.1, and the release below has to bring back exactly
    // 1.
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    input.touchEnded(1, Vec2(100, 100));
    EXPECT_FLOAT_EQ(button->getScale(), 1.f);

    button->setEnabled(false);
    EXPECT_EQ(button->getCurrentTextureName(), "d.png");
    button->loadTextureDisabled("");
    button->setBright(false);
    // Once the disabled picture has been replaced, the dimmed button shows its normal picture
    // instead of keeping d.png.
    EXPECT_EQ(button->getCurrentTextureName(), "n.png");
}

TEST_F(WidgetTouchTest, HandlersMayRemoveTheWidgetOrReplaceTheirCallbacks) {
    ui::Button* button = place<ui::Button>("button", 100, 100, 40, 40);
    int clicks = 0;
    button->addClickEventListener([&](Ref* sender) {
        ++clicks;
        // The last reference goes with the parent; the widget must survive its own handler.
        static_cast<Node*>(sender)->removeFromParent();
    });
    input.tap(Vec2(100, 100));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene->getChildByName("button"), nullptr);
    // Taps the spot the button has left; the count staying at 1 shows that the removed widget no
    // longer takes touches.
    input.tap(Vec2(100, 100));
    EXPECT_EQ(clicks, 1);

    ui::Button* other = place<ui::Button>("other", 100, 100, 40, 40);
    other->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType type) {
        calls.push_back("first");
        // Replaces the callback while that same callback is running, so the widget must not
        // destroy the function it is still executing.
        other->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType) { calls.push_back("second"); });
    });
    input.tap(Vec2(100, 100));
    // The start of the touch runs the first callback and its end runs the second: a replacement
    // applies from the next event, not to the current one.
    EXPECT_EQ(calls, (Calls{"first", "second"}));
}

}  // namespace
