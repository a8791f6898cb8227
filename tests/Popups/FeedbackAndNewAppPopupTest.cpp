/*
 * Checks the feedback form and the new-app notice by tapping their nodes and reading the counter
 * lines those taps produce. The feedback tests treat the four boxes as one choice, follow it from
 * tick to submitted number, and repeat this with a scene that lacks a box. The new-app tests cover
 * which links may be opened and how the popup can be closed. Both fixtures open their popup and
 * wait out the slide before tapping, and counted() is compared with only the lines added since it
 * was last read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupKindsFixture.h"
#include "Core/Constants.h"
#include "Popups/FeedbackPopup.h"
#include "Popups/NewAppPopup.h"
#include "engine/ui/CheckBox.h"
#include "support/TestFiles.h"

namespace popup_test {
namespace {

using engine::ui::CheckBox;

class Feedback : public PopupKindsFixture {
protected:
    FeedbackPopup* open() {
        popups()->openFeedbackPopup();
        // This is longer than the 0.3 second slide, so taps meet the popup at its resting place.
        wait(0.4f);
        return top<FeedbackPopup>();
    }
    // The answers whose boxes are ticked, as digits.
    std::string ticked() {
        std::string answers;
        for (int answer = 1; answer <= 4; ++answer) {
            auto* box = at<CheckBox>(top<FeedbackPopup>(), "options/option" + std::to_string(answer));
            // A box missing from the scene is skipped and the others keep their digits. Two ticked
            // boxes would give a string such as "24", so a broken radio group shows up in the
            // comparison.
            if (box && box->isSelected()) answers += std::to_string(answer);
        }
        return answers;
    }
    void submit() {
        ASSERT_TRUE(tapIn(top<FeedbackPopup>(), "submitBtn"));
        // The level is gone as soon as the tap returns; the wait below only gives the closing time
        // to finish before a next opening.
        EXPECT_EQ(popups()->getOpenCount(), 0);
        wait(0.2f);
    }
};

TEST_F(Feedback, TheBoxesAreOneRadioGroupAndSubmitCountsTheChoice) {
    struct Case {
        const char* name;
        std::vector<int> taps;
        const char* ticked;
        int counted;
    };
    // In {1, 2, 2} the first tap ticks 1, the second moves the tick to 2, and the third clears it,
    // which leaves nothing ticked. Submitting without a tick is allowed and counts as 0.
    const std::vector<Case> cases = {
        {"2 then 4", {2, 4}, "4", 4},           {"3 on and off", {3, 3}, "", 0}, {"none", {}, "", 0},
        {"1, 2, then 2 off", {1, 2, 2}, "", 0}, {"4 then 1", {4, 1}, "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each opening starts with no box ticked, after an earlier submission too.
        open();
        EXPECT_EQ(ticked(), "");
        for (int answer : c.taps) ASSERT_TRUE(tapIn(top<FeedbackPopup>(), "options/option" + std::to_string(answer)));
        EXPECT_EQ(ticked(), c.ticked);
        submit();
        EXPECT_EQ(counted(), "funnel," + std::to_string(c.counted) + ",feedback1,,,,\n");
    }
}

TEST_F(Feedback, OpensAsANonStubbornLevelThatSlidesInOverPointThreeSeconds) {
    popups()->openFeedbackPopup();
    FeedbackPopup* popup = top<FeedbackPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popups()->isTopPopupStubborn());
    EXPECT_EQ(popups()->getOverlay(1)->getColorLayer()->getOpacity(), 150);
    wait(0.25f);
    // At 0.25 seconds the slide must still be under way; the next wait brings the total to 0.35,
    // just past its end.
    EXPECT_NE(popup->getPosition(), engine::Vec2(0.f, 0.f));
    wait(0.1f);
    EXPECT_EQ(popup->getPosition(), engine::Vec2(0.f, 0.f));
    ASSERT_TRUE(tapIn(popup, Buttons::CLOSE_POPUP_BTN));
    EXPECT_EQ(popups()->getOpenCount(), 0);
    // Leaving through the close button sends no answer, unlike a submit with no box ticked, which
    // counts a 0.
    EXPECT_EQ(counted(), "");
}

TEST_F(Feedback, AMissingBoxLeavesTheOthersWithTheirNumbers) {
    test_support::TestFolder folder("feedback");
    test_support::writeFile(folder.path() / "scenes" / "feedbackPopup.csb.json", R"({
        "format": "ludo-scene", "version": 1,
        "root": { "name": "feedbackPopup", "size": [300, 450], "children": [
            { "name": "options", "children": [
                { "kind": "checkbox", "name": "option1", "position": [60, 300], "size": [30, 30] },
                { "kind": "checkbox", "name": "option2", "position": [60, 260], "size": [30, 30] },
                { "kind": "checkbox", "name": "option4", "position": [60, 180], "size": [30, 30] }
            ] },
            { "kind": "button", "name": "submitBtn", "position": [150, 120], "size": [120, 36] }
        ] }
    })");
    // The folder must be on the search path before the popup is opened, so that the scene written
    // above is loaded in place of the regular one. It has no option3.
    engine::FileUtils::getInstance()->addSearchPath(folder.path().string() + "/", true);
    open();
    ASSERT_TRUE(tapIn(top<FeedbackPopup>(), "options/option2"));
    ASSERT_TRUE(tapIn(top<FeedbackPopup>(), "options/option4"));
    EXPECT_EQ(ticked(), "4");
    // The number belongs to the box's name and not to its place in the list: option4 is the third
    // box here and still counts as 4.
    EXPECT_EQ(at(top<FeedbackPopup>(), "options/option4")->getTag(), 4);
    submit();
    EXPECT_EQ(counted(), "funnel,4,feedback1,,,,\n");
}

class NewApp : public PopupKindsFixture {
protected:
    NewAppPopup* open() {
        popups()->openNewAppPopup();
        wait(0.4f);
        return top<NewAppPopup>();
    }
    // This changes the stored link without touching the popup, so a test can switch links while
    // the popup is open.
    void linkIs(const std::string& link) { user()->deserialize({{"newapp", engine::Value(link)}}); }
};

TEST_F(NewApp, OnlyItsCloseButtonClosesIt) {
    openBox("below");
    NewAppPopup* popup = open();
    ASSERT_NE(popup, nullptr);
    // The new-app popup sits at level 2 because of the box opened beneath it, so its overlay is
    // number 2.
    EXPECT_EQ(popups()->getOverlay(2)->getColorLayer()->getOpacity(), 150);
    // The back key's rule and the dim.
    EXPECT_TRUE(popups()->isTopPopupStubborn());
    tapDim();
    wait(0.2f);
    // Both levels survive a tap on the dim, whereas the close button below takes both away at
    // once.
    EXPECT_EQ(popups()->getOpenCount(), 2);
    EXPECT_TRUE(popup->isVisible());
    ASSERT_TRUE(tapIn(popup, Buttons::CLOSE_POPUP_BTN));
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

TEST_F(NewApp, TheLinkOpensOnlyAsAWebOrStorePageAndEveryTapCounts) {
    struct Case {
        const char* link;
        bool opened;
    };
    // The accepted schemes are https and market in any letter case; plain http, a link without a
    // scheme and an empty link are refused.
    const std::vector<Case> cases = {
        {"https://apps.example.org/ludo2", true},
        {"HTTPS://apps.example.org/ludo2", true},
        {"market://details?id=org.example.ludo2", true},
        {"MaRkEt://details?id=org.example.ludo2", true},
        {"javascript:alert(1)", false},
        {"file:///data/data/app/secrets", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"http://apps.example.org/ludo2", false},
        {"apps.example.org/ludo2", false},
        {"", false},
    };
    // One popup serves every case. The link is replaced after it has opened, so a tap has to act
    // on the present value and not on one remembered from the opening.
    NewAppPopup* popup = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        linkIs(c.link);
        app->clearOpenedURLs();
        for (int tap = 0; tap < 2; ++tap) ASSERT_TRUE(tapIn(popup, "linkBtn"));
        std::vector<std::string> opened;
        // Two taps open the link twice, with its spelling unchanged even where the scheme is in
        // mixed case.
        if (c.opened) opened = {c.link, c.link};
        EXPECT_EQ(app->getOpenedURLs(), opened);
        // A refused link is counted like an opened one, so the counter measures taps and not pages
        // opened.
        EXPECT_EQ(counted(), "activity,1,link_click,newApp,,,\nactivity,1,link_click,newApp,,,\n");
        // The popup stays.
        EXPECT_EQ(popups()->getOpenCount(), 1);
        EXPECT_TRUE(popup->isVisible());
    }
}

}  // namespace
}  // namespace popup_test
