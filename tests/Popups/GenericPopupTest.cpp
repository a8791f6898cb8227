/*
 * Exercises the shared message box: which buttons appear, where they stand, what their callbacks
 * may do, and how it copes with tablets and broken scene descriptions. Callbacks write short
 * entries into the fixture's log, so a test can tell which ones ran and in which order. Many tests
 * open the box several times in a row, because one box is filled anew for each opening and nothing
 * may remain from the last one. Labels and texts are read back from the scene nodes, and taps go
 * through the input injector.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "engine/2d/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"

namespace popup_test {
namespace {

using engine::InputInjector;
using engine::ui::Text;
using engine::ui::Widget;

class MessageBox : public PopupFixture {
protected:
    // Makes a callback that adds the entry to the log. The entry is captured by value, as the
    // string passed in is usually a temporary that is gone when the button is tapped.
    std::function<void()> recorder(const std::string& entry) {
        return [this, entry] { log.push_back(entry); };
    }
    // Looks the button up on each call, so no pointer is kept across a reset. The result is null
    // if the scene has no such widget.
    Widget* button(const char* name) { return nodeAs<Widget>(box(), name); }
    std::string label(const char* name) {
        auto* text = dynamic_cast<Text*>(button(name) ? button(name)->getChildByName("text") : nullptr);
        return text ? text->getString() : "<none>";
    }
    std::string text(const char* name) {
        auto* node = nodeAs<Text>(box(), name);
        return node ? node->getString() : "<none>";
    }
};

TEST_F(MessageBox, ButtonsShowForTheirCallbacksAndAreLaidOutAboutTheMiddle) {
    struct Case {
        const char* name;
        bool left;
        bool right;
        float leftX;  // 0: hidden
        float rightX;
    };
    // The screen is 300 wide and the left button 110: 150 -/+ (55 + 10), whatever the right
    // button's width (made 170 here, so that the two widths tell apart).
    popups()->openGenericPopup("", "", "", "", recorder("left"), recorder("right"), false);
    ASSERT_NE(button(Buttons::GP_RIGHT_BTN), nullptr);
    // The width has to outlast the close below, because the loop checks later openings against it.
    // If the right button's own width were used for its place, it would stand at 150 + 85 + 10 =
    // 245 and not at 215.
    button(Buttons::GP_RIGHT_BTN)->setContentSize(engine::Size(170.f, 40.f));
    popups()->closePopup(true);
    wait(0.25f);
    const std::vector<Case> cases = {
        {"left only", true, false, 150.f, 0.f},
        {"right only", false, true, 0.f, 150.f},
        {"both", true, true, 85.f, 215.f},
        {"none", false, false, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both labels are given in every case, so only the callbacks can decide which buttons are
        // shown.
        popups()->openGenericPopup("Title", "Body", "Yes", "No", c.left ? recorder("left") : nullptr,
                                   c.right ? recorder("right") : nullptr, false);
        Widget* left = button(Buttons::GP_LEFT_BTN);
        Widget* right = button(Buttons::GP_RIGHT_BTN);
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->isVisible(), c.left);
        EXPECT_EQ(right->isVisible(), c.right);
        // A hidden button's place is not checked; the 0 in its column is no expected position.
        if (c.left) {
            EXPECT_FLOAT_EQ(left->getPositionX(), c.leftX);
        }
        if (c.right) {
            EXPECT_FLOAT_EQ(right->getPositionX(), c.rightX);
        }
        if (c.left && c.right) {
            // A gap of 20, measured with the left button's width on both sides.
            EXPECT_FLOAT_EQ(right->getPositionX() - left->getPositionX(), left->getContentSize().width + 20.f);
        }
        EXPECT_FLOAT_EQ(left->getPositionY(), 160.f);  // y stays as the scene has it
        if (c.left) {
            EXPECT_EQ(label(Buttons::GP_LEFT_BTN), "Yes");
        }
        if (c.right) {
            EXPECT_EQ(label(Buttons::GP_RIGHT_BTN), "No");
        }
        EXPECT_EQ(text("popupHeader"), "Title");
        EXPECT_EQ(text("normalContent"), "Body");
        EXPECT_TRUE(button(Buttons::CLOSE_POPUP_BTN)->isVisible());
        popups()->closePopup(true);
        wait(0.25f);
    }
}

TEST_F(MessageBox, AnEmptyLabelWithACallbackShowsABlankButtonThatWorks) {
    popups()->openGenericPopup("T", "B", "", "", recorder("left"), nullptr, false);
    ASSERT_TRUE(button(Buttons::GP_LEFT_BTN)->isVisible());
    EXPECT_EQ(label(Buttons::GP_LEFT_BTN), "");
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"left"}));
}

TEST_F(MessageBox, ActionButtonsCallTheirCallbacksAndCloseOnlyWhenTheCallbackDoes) {
    // A level beneath the box is needed to tell closing the top level from closing them all.
    open(makeTestPopup("B"));
    popups()->openGenericPopup("Exit?", "Leave the game?", "YES", "NO",
                               [this] {
                                   log.push_back("yes");
                                   // False closes the top level only, as the count of 1 after the
                                   // tap shows; other tests pass true to empty the stack.
                                   popups()->closePopup(false);
                               },
                               recorder("no"), false);
    EXPECT_EQ(input.tapNode(Buttons::GP_RIGHT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"no"}));
    // The "no" callback only logs, so both levels stay: the box does not close itself after a tap.
    EXPECT_EQ(popups()->getOpenCount(), 2);

    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"no", "yes"}));
    EXPECT_EQ(popups()->getOpenCount(), 1);  // the level beneath stays

    // The callbacks stay with the box: the next opening that gives none keeps them hidden.
    wait(0.25f);
    popups()->openGenericPopup("Notice", "text", "", "", nullptr, nullptr, false);
    EXPECT_FALSE(button(Buttons::GP_LEFT_BTN)->isVisible());
    EXPECT_FALSE(button(Buttons::GP_RIGHT_BTN)->isVisible());
    // Its close button closes the top level only.
    EXPECT_EQ(input.tapNode(Buttons::CLOSE_POPUP_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(popups()->getOpenCount(), 1);
    // The earlier callbacks have not run again, neither through the new opening nor through its
    // close button.
    EXPECT_EQ(log, (std::vector<std::string>{"no", "yes"}));
}

TEST_F(MessageBox, ASecondBoxReplacesTheShownOneAtItsLevel) {
    // Both buttons are in use first, so the second opening has to hide one and bring the other
    // from 85 back to the middle at 150.
    popups()->openGenericPopup("First", "one", "A", "B", recorder("first left"), recorder("first right"), false);
    popups()->openGenericPopup("Second", "two", "C", "", recorder("second left"), nullptr, false);
    EXPECT_EQ(popups()->getOpenCount(), 1);
    EXPECT_EQ(text("popupHeader"), "Second");
    EXPECT_EQ(text("normalContent"), "two");
    EXPECT_EQ(label(Buttons::GP_LEFT_BTN), "C");
    EXPECT_FALSE(button(Buttons::GP_RIGHT_BTN)->isVisible());
    EXPECT_FLOAT_EQ(button(Buttons::GP_LEFT_BTN)->getPositionX(), 150.f);
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    // Only the new callback ran; the one it replaced on the same button is gone.
    EXPECT_EQ(log, (std::vector<std::string>{"second left"}));
}

TEST_F(MessageBox, AStubbornBoxWithAnActionHidesItsCloseButton) {
    struct Case {
        const char* name;
        bool stubborn;
        bool withAction;
        bool closeShown;
    };
    // In this order: each opening reverses what the one before did.
    const std::vector<Case> cases = {
        {"stubborn with an action (the refusal box)", true, true, false},
        {"not stubborn with an action", false, true, true},
        {"stubborn again", true, true, false},
        {"stubborn without an action: never a trap", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popups()->openGenericPopup("Multiple Connection", "elsewhere", "Reload", "",
                                   c.withAction ? recorder("reload") : nullptr, nullptr, c.stubborn);
        EXPECT_EQ(button(Buttons::CLOSE_POPUP_BTN)->isVisible(), c.closeShown);
        EXPECT_EQ(popups()->isTopPopupStubborn(), c.stubborn);
    }
    // The last one closes through its close button although stubborn.
    EXPECT_EQ(input.tapNode(Buttons::CLOSE_POPUP_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(popups()->getOpenCount(), 0);

    // A stubborn refusal box: the dim and the hidden close button do nothing; its action does.
    popups()->openGenericPopup("Multiple Connection", "elsewhere", "Reload", "",
                               [this] { popups()->closePopup(true); }, nullptr, true);
    wait(0.25f);
    // The injector reports the hidden button instead of tapping it, so this differs from a tap
    // that had no effect.
    EXPECT_EQ(input.tapNode(Buttons::CLOSE_POPUP_BTN), InputInjector::TapResult::HIDDEN);
    tapDim();
    EXPECT_EQ(popups()->getOpenCount(), 1);
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

TEST_F(MessageBox, ACallbackThatReopensTheBoxRunsToItsEnd) {
    // The closure is replaced while it runs; its captures must stay readable.
    const std::string marker(64, 'x');
    popups()->openGenericPopup("First", "one", "Next", "", [this, marker] {
        // This opening gives the same button a new callback while the old one is still running, so
        // the running one must be kept alive until it returns.
        popups()->openGenericPopup("Second", "two", "Done", "", recorder("second"), nullptr, false);
        log.push_back(marker.substr(0, 3));
    }, nullptr, false);
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    // The log entry is made after the inner opening, so it proves that the outer callback reached
    // its last line.
    EXPECT_EQ(log, (std::vector<std::string>{"xxx"}));
    EXPECT_EQ(text("popupHeader"), "Second");
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"xxx", "second"}));
}

TEST_F(MessageBox, ACallbackMayResetTheWholeStack) {
    popups()->openGenericPopup("Reload", "", "Reload", "", [this] {
        // The box whose button is being tapped is dropped in the middle of its own callback. The
        // next line uses only the captured fixture, which outlives it.
        PopupController::reset();
        log.push_back("reset");
    }, nullptr, true);
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    // Two frames give anything left over from the dropped stack a chance to run before the checks.
    runFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"reset"}));
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

TEST_F(MessageBox, OnTabletsTheBoxShrinksAndCentres) {
    openBox("phone");
    EXPECT_FLOAT_EQ(box()->getChildren().front()->getScale(), 1.f);
    PopupController::reset();
    // The frame size changes while no box exists, so the next one is built for the new shape and
    // not adjusted afterwards.
    engine::Director::getInstance()->setFrameSize(1536.f, 2048.f);  // 3:4
    // The reset dropped the old base layer, so the new stack's layer has to be put into the scene
    // before a box in it can be tapped.
    scene->addChild(popups()->getBaseLayer(), 99);
    openBox("tablet");
    engine::Node* root = box()->getChildren().front();
    EXPECT_FLOAT_EQ(root->getScale(), 0.8f);
    // Scaled by 0.8, a width of 300 becomes 240; half of the remaining 60 puts the left edge at
    // 30.
    EXPECT_FLOAT_EQ(root->getPositionX(), (300.f - 240.f) / 2.f);
    // The tap checks that touch areas follow the scale and the shift, not just the drawing.
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"tablet left"}));
}

// A description that lacks nodes, or none that loads: every opening and tap stays harmless.
TEST_F(MessageBox, ADescriptionMissingNodesIsHarmless) {
    struct Case {
        const char* name;
        const char* description;
    };
    // The cases lack a label, use the wrong kinds of node, or cannot be parsed at all. Each name
    // that the box looks up must therefore tolerate both a missing node and one of another type.
    const std::vector<Case> cases = {
        {"only a left button without a label",
         R"({"format": "ludo-scene", "version": 1, "root": {"size": [300, 450], "children": [
             {"kind": "button", "name": "gpBtnLeft", "position": [150, 160], "size": [110, 40]}]}})"},
        {"buttons that are texts",
         R"({"format": "ludo-scene", "version": 1, "root": {"children": [
             {"kind": "node", "name": "popupHeader"}, {"kind": "text", "name": "gpBtnRight", "text": "?"}]}})"},
        {"not a description", "{"},
    };
    test_support::TestFolder shadow("popups-shadow");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->addSearchPath(shadow.path().string() + "/", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh stack and fresh view helpers for each case keep a box or description from the
        // case before out of this one. The new base layer then has to join the scene again.
        PopupController::reset();
        ViewUtils::reset();
        scene->addChild(popups()->getBaseLayer(), 99);
        test_support::writeFile(shadow.path() / "scenes" / "genericPopup.csb.json", c.description);
        // The first opening is stubborn with actions and the second is neither, so both ways of
        // filling the box meet the incomplete scene.
        popups()->openGenericPopup("T", "B", "L", "R", recorder("left"), recorder("right"), true);
        popups()->openGenericPopup("T2", "B2", "", "", nullptr, nullptr, false);
        // A level is opened even if the description cannot be loaded, so the count does not depend
        // on the scene.
        EXPECT_EQ(popups()->getOpenCount(), 1);
        // The result is ignored on purpose, since not every case has this button. No callback is
        // left after the second opening, so the tap has nothing to run.
        input.tapNode(Buttons::GP_LEFT_BTN);
        tapDim();
        // The dim closes the box because the second opening took the stubbornness back. With no
        // usable button in the scene, this is the way out.
        EXPECT_EQ(popups()->getOpenCount(), 0);
        wait(0.25f);
    }
}

}  // namespace
}  // namespace popup_test
