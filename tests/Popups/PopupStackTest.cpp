#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupFixture.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "Core/PWEventListener.h"
#include "Shell/LobbyPage.h"
#include "engine/ui/Text.h"

namespace popup_test {
namespace {

using engine::InputInjector;

class PopupStack : public PopupFixture {
protected:
    // Runs one step of a sequence: "A" opens the message box, "B".."D" a test popup (with "!":
    // keepOpen false), "top" closePopup(false), "all" closePopup(true), "hideTop"
    // hideTopPopup(), "wait" lets every slide end.
    void step(const std::string& op) {
        if (op == "A") {
            openBox("A");
        } else if (op == "top") {
            popups()->closePopup(false);
        } else if (op == "all") {
            popups()->closePopup(true);
        } else if (op == "hideTop") {
            popups()->hideTopPopup();
        } else if (op == "wait") {
            wait(0.25f);
        } else {
            const std::string label = op.substr(0, 1);
            TestPopup* popup = nullptr;
            for (const auto& made : testPopups) {
                if (made->label == label) popup = made.get();
            }
            if (!popup) popup = makeTestPopup(label);
            open(popup, op.size() == 1);
        }
    }
};

TEST_F(PopupStack, Sequences) {
    struct Step {
        const char* op;
        const char* state;  // stackState() afterwards
        int openCount;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"closing the top frees its number",
         {{"A", "1:A | O A", 1},
          {"B", "1:A 2:B | O A O B", 2},
          {"top", "1:A | O A b", 1},  // the overlay goes at once, B slides out
          {"wait", "1:A | O A", 1},
          {"C", "1:A 2:C | O A O C", 2}}},
        {"close all over three levels",
         {{"B", "1:B | O B", 1},
          {"C", "1:B 2:C | O B O C", 2},
          {"D", "1:B 2:C 3:D | O B O C O D", 3},
          {"all", "| b c d", 0},
          {"wait", "|", 0}}},
        {"hiding the top with none open",
         {{"hideTop", "|", 0}, {"top", "|", 0}, {"A", "1:A | O A", 1}}},
        {"keepOpen false closes every level first",
         {{"A", "1:A | O A", 1}, {"B", "1:A 2:B | O A O B", 2}, {"C!", "1:C | a b O C", 1}, {"wait", "1:C | O C", 1}}},
        {"a shown popup changes in place",
         {{"A", "1:A | O A", 1}, {"B", "1:A 2:B | O A O B", 2}, {"A", "1:A 2:B | O A O B", 2}}},
        {"reopened while sliding out: a new level that stays",
         {{"A", "1:A | O A", 1}, {"top", "| a", 0}, {"A", "1:A | O A", 1}, {"wait", "1:A | O A", 1}}},
        {"reopened below a level still open",
         {{"A", "1:A | O A", 1}, {"B", "1:A 2:B | O A O B", 2}, {"all", "| a b", 0}, {"B", "1:B | a O B", 1},
          {"wait", "1:B | O B", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.op);
            step(s.op);
            EXPECT_EQ(stackState(), s.state);
            EXPECT_EQ(popups()->getOpenCount(), s.openCount);
            EXPECT_EQ(popups()->isPopupOpen(), s.openCount != 0);
        }
        popups()->closePopup(true);
        wait(0.25f);
        log.clear();
    }
}

TEST_F(PopupStack, ClosingAllGoesFromTheTopDown) {
    for (const char* label : {"B", "C", "D"}) open(makeTestPopup(label));
    popups()->closePopup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"hide D", "hide C", "hide B"}));
}

TEST_F(PopupStack, PopupsSlideInAndOut) {
    TestPopup* popup = makeTestPopup("B");
    open(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->getPosition(), engine::Vec2(0.f, -200.f));
    wait(0.1f);
    EXPECT_GT(popup->getPositionY(), -200.f);
    wait(0.15f);
    EXPECT_EQ(popup->getPosition(), engine::Vec2(0.f, 0.f));

    popups()->closePopup(false);
    wait(0.05f);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->getParent(), popups()->getBaseLayer());
    wait(0.1f);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(PopupStack, TheOverlayDimsTheVisibleAreaAndFollowsTheConfig) {
    openBox("A");
    Overlay* overlay = popups()->getOverlay(1);
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay->getColorLayer(), nullptr);
    EXPECT_EQ(overlay->getColorLayer()->getContentSize(), engine::Size(300.f, 450.f));
    EXPECT_EQ(overlay->getColorLayer()->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(overlay->getColorLayer()->getOpacity(), 150);
    EXPECT_TRUE(overlay->isSwallow());
    EXPECT_TRUE(overlay->isCloseOnTap());
    EXPECT_FALSE(popups()->isTopPopupStubborn());

    // The same box turned stubborn in place: the overlay stops closing it.
    openBox("A", true);
    EXPECT_EQ(popups()->getOverlay(1), overlay);
    EXPECT_FALSE(overlay->isCloseOnTap());
    EXPECT_TRUE(popups()->isTopPopupStubborn());

    popups()->closePopup(true);
    EXPECT_FALSE(popups()->isTopPopupStubborn());
}

TEST_F(PopupStack, AKindIsBuiltOnceInvisibleAndHeldOnce) {
    ASSERT_TRUE(popups()->initGenericPopup());
    runFrames(1);  // the pool lets go of its reference
    GenericPopup* built = box();
    EXPECT_EQ(built, nullptr);  // not on the base layer
    openBox("A");
    built = box();
    ASSERT_NE(built, nullptr);
    popups()->closePopup(true);
    wait(0.25f);
    EXPECT_FALSE(built->isVisible());
    EXPECT_EQ(built->getParent(), nullptr);
    EXPECT_EQ(built->getReferenceCount(), 1u);
    ASSERT_TRUE(popups()->initGenericPopup());
    openBox("again");
    EXPECT_EQ(box(), built);
}

// --- touches

TEST_F(PopupStack, TheTopPopupsButtonGetsItsTapNotTheOverlay) {
    TestPopup* popup = makeTestPopup("B");
    open(popup);
    EXPECT_EQ(input.tapNode("testBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"B testBtn"}));
    EXPECT_EQ(popups()->getOpenCount(), 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PopupStack, NothingBeneathTheTopLevelGetsATouch) {
    TestPopup* lower = makeTestPopup("B");
    open(lower);
    // A stubborn notice on top: its dim keeps every touch and closes nothing.
    popups()->openGenericPopup("A", "notice", "", "", nullptr, nullptr, true);
    wait(0.25f);

    EXPECT_EQ(input.tapNode(nodeOf(lower, "testBtn")), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(input.tapNode(pageButton), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(popups()->getOpenCount(), 2);

    // Once the top closes, the lower popup's button works again.
    EXPECT_EQ(input.tapNode(Buttons::CLOSE_POPUP_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(popups()->getOpenCount(), 1);
    wait(0.25f);
    EXPECT_EQ(input.tapNode("testBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"B testBtn"}));
}

TEST_F(PopupStack, ATapOnTheDimClosesOnlyANonStubbornTop) {
    struct Case {
        const char* name;
        bool lowerStubborn;
        bool topStubborn;
        bool turnStubbornInPlace;
        int openAfter;
    };
    const std::vector<Case> cases = {
        {"non-stubborn top over a stubborn level", true, false, false, 1},
        {"non-stubborn top over a non-stubborn level", false, false, false, 1},
        {"stubborn top", false, true, false, 2},
        {"top turned stubborn in place", false, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupController::reset();
        scene->addChild(popups()->getBaseLayer(), 99);
        open(makeTestPopup("B", c.lowerStubborn));
        openBox("A", c.topStubborn);
        if (c.turnStubbornInPlace) {
            // An "Exit?" box replaced by a refusal box.
            popups()->openGenericPopup("refused", "elsewhere", "Reload", "", [] {}, nullptr, true);
        }
        wait(0.3f);  // slid in: while it rises its panel still crosses the tapped point
        tapDim();
        EXPECT_EQ(popups()->getOpenCount(), c.openAfter);
        EXPECT_NE(popups()->getPopup(1), nullptr);
        EXPECT_TRUE(calls.empty());
        runFrames(2);  // the closed overlay is freed in its own touch callback: nothing touches it after
    }
}

// A page's back key: the rule every page applies before its own action, through the lobby
// page's own handler (its action: the "Exit?" question).
TEST_F(PopupStack, BackKeyRule) {
    engine::RefPtr<LobbyPage> lobby(LobbyPage::create());
    ASSERT_NE(lobby, nullptr);
    engine::Node* page = engine::Node::create();
    scene->addChild(page);
    engine::EventListenerKeyboard* keys = PWEventListener::createKeyListener(
        [&lobby](engine::EventKeyboard::KeyCode code, engine::Event* event) { lobby->onKeyReleased(code, event); }, page);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, page);

    struct Case {
        const char* name;
        int levels;
        bool topStubborn;
        int openAfter;
        bool pageActs;
    };
    const std::vector<Case> cases = {
        {"stubborn top: nothing", 2, true, 2, false},
        {"non-stubborn top: it closes", 2, false, 1, false},
        {"none open: the page acts", 0, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popups()->closePopup(true);
        wait(0.25f);
        for (int level = 1; level < c.levels; ++level) open(makeTestPopup(std::string(1, static_cast<char>('B' + level))));
        if (c.levels > 0) openBox("top", c.topStubborn);
        input.pressBack();
        EXPECT_EQ(popups()->getOpenCount(), c.openAfter);
        auto* header = nodeAs<engine::ui::Text>(popups()->getPopup(popups()->getOpenCount()), "popupHeader");
        EXPECT_EQ(header && header->getString() == "Exit?", c.pageActs);
    }
    PWEventListener::removeAllListenerForTarget(page);
}

// --- reset and scene changes

TEST_F(PopupStack, ResetTakesEverythingOffTheScreenAndStartsAfresh) {
    open(makeTestPopup("B"));
    openBox("A");
    popups()->closePopup(false);  // the box is mid-slide
    openBox("A2");
    engine::RefPtr<engine::Layer> oldBase(popups()->getBaseLayer());
    engine::RefPtr<GenericPopup> oldBox(box());
    ASSERT_TRUE(oldBox);

    PopupController::reset();
    runFrames(2);
    EXPECT_EQ(oldBase->getParent(), nullptr);
    EXPECT_EQ(oldBox->getParent(), nullptr);
    // A popup that is no kind of the controller's leaves the screen with the base layer.
    EXPECT_EQ(testPopups.front()->getScene(), nullptr);

    PopupController* fresh = popups();
    EXPECT_EQ(fresh->getOpenCount(), 0);
    EXPECT_NE(fresh->getBaseLayer(), oldBase.get());
    scene->addChild(fresh->getBaseLayer(), 99);
    openBox("new");
    EXPECT_NE(box(), oldBox.get());
    EXPECT_EQ(fresh->getOpenCount(), 1);
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"new left"}));
}

// A closed level slides out for 0.1 s: taps on it do nothing meanwhile, whatever it shows under
// the finger, and the next opening of the same popup takes taps again.
TEST_F(PopupStack, AClosingPopupTakesNoTapsUntilItOpensAgain) {
    TestPopup* a = makeTestPopup("A");
    open(a);
    wait(0.3f);
    ASSERT_EQ(input.tapNode("testBtn"), InputInjector::TapResult::TAPPED);
    popups()->closePopup(false);
    for (int frame = 0; frame < 2; ++frame) {
        runFrames(1);
        ASSERT_TRUE(a->isVisible());  // still sliding out
        EXPECT_EQ(input.tapNode("testBtn"), InputInjector::TapResult::TAPPED);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"A testBtn", "hide A"}));
    EXPECT_TRUE(calls.empty());  // nor did the taps fall through to the page
    wait(0.2f);

    // Reopened at once, during its slide-out, or later: it works as before.
    open(a);
    wait(0.3f);
    ASSERT_EQ(input.tapNode("testBtn"), InputInjector::TapResult::TAPPED);
    popups()->closePopup(false);
    runFrames(1);
    open(a);
    wait(0.3f);
    ASSERT_EQ(input.tapNode("testBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"A testBtn", "hide A", "A testBtn", "hide A", "A testBtn"}));
}

// The message box's panel takes the taps that land on it: only a tap outside it closes the box.
TEST_F(PopupStack, ATapOnThePopupsOwnPanelLeavesItOpen) {
    openBox("A");
    wait(0.3f);
    engine::Node* panel = nodeOf(box(), "popupBg");
    ASSERT_NE(panel, nullptr);
    const engine::Rect area = panel->getBoundingBox();
    // Inside the panel, clear of the title, the text and the buttons.
    for (const engine::Vec2 corner : {engine::Vec2(area.getMinX() + 4.f, area.getMinY() + 4.f),
                                      engine::Vec2(area.getMaxX() - 4.f, area.getMinY() + 4.f)}) {
        input.tap(panel->getParent()->convertToWorldSpace(corner));
        EXPECT_EQ(popups()->getOpenCount(), 1);
    }
    EXPECT_TRUE(log.empty());
    tapDim();
    EXPECT_EQ(popups()->getOpenCount(), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PopupStack, TheBaseLayerMovedToAnotherSceneKeepsItsLevels) {
    TestPopup* lower = makeTestPopup("B");
    open(lower);
    openBox("A");
    engine::Layer* base = popups()->getBaseLayer();
    base->removeFromParentAndCleanup(false);  // as the scenes move it
    engine::Scene* next = engine::Scene::create();
    next->addChild(base, 99);
    engine::Director::getInstance()->replaceScene(next);
    runFrames(8);

    EXPECT_EQ(popups()->getOpenCount(), 2);
    EXPECT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"A left"}));
    // The dims still hold: a tap outside closes the top level only.
    tapDim();
    EXPECT_EQ(popups()->getOpenCount(), 1);
    wait(0.25f);
    EXPECT_EQ(input.tapNode("testBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(log, (std::vector<std::string>{"A left", "B testBtn"}));
}

}  // namespace
}  // namespace popup_test
