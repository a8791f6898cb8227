/*
 * Checks a two-sided switch whose button always lies on the side opposite to its highlight. A tap
 * reports the side the button was on, moves the button across at once and slides the highlight to
 * the side just tapped. Until setSide() has chosen a side, taps do nothing. drawSwitch() builds
 * the node, the switch and a callback that records into the fixture, and the tests then move time
 * on by hand to follow the slide.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Views/Custom/PWSwitchButton.h"
#include "engine/ui/Widget.h"
#include "support/UiFixture.h"

using engine::InputInjector;
using engine::Node;
using engine::Vec2;
using engine::ui::Widget;

namespace {

// The width of the highlight, which is also how far the button and the highlight travel: the left
// side is x = 0, the right side x = 60.
constexpr float kW = 60.f;
// A height other than zero, so that a move which resets y would be noticed.
constexpr float kY = 5.f;

class PWSwitchButtonTest : public ludo_test::UiFixture {
protected:
    // The editor's node: "button" and "highlight" as asked.
    Node* drawSwitch(bool withButton, bool withHighlight) {
        Node* node = Node::create();
        node->setName("sw");
        node->setPosition(100.f, 200.f);
        scene->addChild(node);
        if (withButton) {
            // The part must be called "button" for initialise() to find it; initialise() then
            // gives it the name passed in, which is why later taps use "sw/toggle".
            button = place<Widget>("button", 0.f, kY, 40.f, 40.f, node);
            button->setTouchEnabled(true);
        }
        if (withHighlight) {
            highlight = Node::create();
            highlight->setName("highlight");
            highlight->setContentSize(engine::Size(kW, 40.f));
            highlight->setPosition(0.f, kY);
            node->addChild(highlight);
        }
        toggle = PWSwitchButton::create();
        scene->addChild(toggle);
        toggle->initialise(node, "toggle", [this](Widget* from, CustomButtonEvent side) {
            // In a switch drawn without a button both values are null, so this check holds there
            // as well.
            EXPECT_EQ(from, button);
            // The callback runs before the highlight moves.
            if (highlight) highlightAtCall = highlight->getPosition();
            sides.push_back(side);
        });
        return node;
    }

    // Plain pointers into the scene. They have to be nulled by hand when a test removes the nodes.
    Widget* button = nullptr;
    Node* highlight = nullptr;
    PWSwitchButton* toggle = nullptr;
    std::vector<int> sides;
    // The place of the highlight when the callback last ran, which shows the order of report and
    // move.
    Vec2 highlightAtCall;
};

TEST_F(PWSwitchButtonTest, EachTapReportsTheSideThenSlidesTheHighlightAcross) {
    drawSwitch(true, true);
    EXPECT_EQ(button->getName(), "toggle");
    // False puts the highlight on the right and the button on the left. getSide() follows the
    // button, so a tap now reports left.
    toggle->setSide(false, false);
    EXPECT_EQ(highlight->getPosition(), Vec2(kW, kY));
    EXPECT_EQ(button->getPosition(), Vec2(0.f, kY));
    EXPECT_TRUE(sides.empty());

    ASSERT_EQ(input.tapNode("sw/toggle"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(sides, std::vector<int>{PWSwitchButton::kSideLeft});
    EXPECT_EQ(highlightAtCall, Vec2(kW, kY));
    EXPECT_EQ(button->getPosition(), Vec2(kW, kY));
    EXPECT_EQ(toggle->getSide(), PWSwitchButton::kSideRight);
    runFrames(1, 0.f);  // the frame that starts the slide
    // After 0.1 s the highlight is between the two sides; the two frames of 0.05 s below complete
    // the slide at 0.2 s.
    runFrames(1, 0.1f);
    EXPECT_GT(highlight->getPositionX(), 0.f);
    EXPECT_LT(highlight->getPositionX(), kW);
    runFrames(2, 0.05f);
    EXPECT_NEAR(highlight->getPositionX(), 0.f, 1e-3);

    ASSERT_EQ(input.tapNode("sw/toggle"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(sides, (std::vector<int>{PWSwitchButton::kSideLeft, PWSwitchButton::kSideRight}));
    EXPECT_EQ(button->getPosition(), Vec2(0.f, kY));
    runFrames(1, 0.f);
    runFrames(4, 0.05f);
    EXPECT_NEAR(highlight->getPositionX(), kW, 1e-3);
}

TEST_F(PWSwitchButtonTest, UnsetSideIgnoresTapsAndPlacingAtOnceCallsNothing) {
    drawSwitch(true, true);
    // TAPPED tells only that the tap was delivered. No side has been set yet, so the switch
    // ignores it.
    ASSERT_EQ(input.tapNode("sw/toggle"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(sides.empty());
    EXPECT_EQ(toggle->getSide(), PWSwitchButton::kSideUnset);

    toggle->setSide(true, false);
    EXPECT_EQ(highlight->getPosition(), Vec2(0.f, kY));
    EXPECT_EQ(button->getPosition(), Vec2(kW, kY));
    EXPECT_EQ(toggle->getSide(), PWSwitchButton::kSideRight);
    EXPECT_TRUE(sides.empty());
}

TEST_F(PWSwitchButtonTest, ATapAfterTheSwitchIsGoneDoesNothingAndANewerSwitchTakesOver) {
    Node* node = drawSwitch(true, true);
    toggle->setSide(false, false);
    toggle->removeFromParent();  // the scene held the only reference
    toggle = nullptr;
    // The button is still in the scene after its switch has been freed, so its listener must not
    // reach the dead object.
    ASSERT_EQ(input.tapNode("sw/toggle"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(sides.empty());
    EXPECT_EQ(highlight->getPosition(), Vec2(kW, kY));

    // The first switch renamed the button. The old name is restored so that the second
    // initialise() can find it.
    button->setName("button");
    // This switch is not in the scene; the RefPtr alone keeps it alive while the button calls it.
    engine::RefPtr<PWSwitchButton> newer(PWSwitchButton::create());
    newer->initialise(node, "again", [this](Widget*, CustomButtonEvent side) { sides.push_back(side); });
    newer->setSide(true, false);
    ASSERT_EQ(input.tapNode("sw/again"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(sides, std::vector<int>{PWSwitchButton::kSideRight});
    EXPECT_EQ(newer->getSide(), PWSwitchButton::kSideLeft);
}

TEST_F(PWSwitchButtonTest, MissingPartsAreHarmless) {
    drawSwitch(true, false);
    toggle->setSide(true, false);
    // Without a highlight no side is taken, so the button stays where it was and a tap is ignored.
    EXPECT_EQ(toggle->getSide(), PWSwitchButton::kSideUnset);
    EXPECT_EQ(button->getPosition(), Vec2(0.f, kY));
    ASSERT_EQ(input.tapNode("sw/toggle"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(sides.empty());

    scene->removeAllChildren();
    // The removed button would otherwise remain as a dangling pointer, since drawSwitch() sets it
    // only when a button is asked for.
    button = nullptr;
    drawSwitch(false, true);
    toggle->setSide(false, true);
    EXPECT_EQ(toggle->getSide(), PWSwitchButton::kSideLeft);
    runFrames(1, 0.f);
    runFrames(4, 0.05f);
    EXPECT_NEAR(highlight->getPositionX(), kW, 1e-3);
    // There is no button to tap, so the handler is called directly; it still reports the side that
    // was set.
    toggle->toggleButtonPressed();
    EXPECT_EQ(sides, std::vector<int>{PWSwitchButton::kSideLeft});

    PWSwitchButton* bare = PWSwitchButton::create();
    // With no node, no callback and no parts, the calls must return without touching anything, and
    // the side stays unset.
    bare->initialise(nullptr, "x", nullptr);
    bare->setSide(true, true);
    bare->toggleButtonPressed();
    EXPECT_EQ(bare->getSide(), PWSwitchButton::kSideUnset);
}

}  // namespace
