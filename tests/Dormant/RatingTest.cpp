// The rating popup by touch over its scene, and the rating prompt's timing on the engine clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DormantFixture.h"
#include "Dormant/RateUsPopup.h"
#include "Dormant/ViralController.h"
#include "Popups/PopupConfig.h"

namespace dormant_test {
namespace {

// Reads the popup's state from the look of its stars. Each rating button has its own row, so
// picking 5 lights the row of the five-star button and leaves the others dimmed.
class Rating : public DormantFixture {
protected:
    // "on", "off" or "mixed" for the stars of the n-star button.
    std::string stars(int n) {
        // Lit means full opacity and yellow, dimmed means opacity 155 and white. A star matching
        // neither counts for neither, so a half-updated row comes out as "mixed".
        int on = 0, off = 0;
        for (int i = 1; i <= n; ++i) {
            engine::Node* star = at(popup, "rateUsPopup/" + std::to_string(n) + "starRating/star" + std::to_string(i));
            if (!star) return "missing";
            if (star->getOpacity() == 255 && star->getColor() == engine::Color3B(255, 255, 0)) ++on;
            if (star->getOpacity() == 155 && star->getColor() == engine::Color3B(255, 255, 255)) ++off;
        }
        return on == n ? "on" : off == n ? "off" : "mixed";
    }
    void pick(int n) { tap(popup, "rateUsPopup/" + std::to_string(n) + "starRating"); }

    RateUsPopup* popup = nullptr;
};

// Submits one popup three times over, and each round ends with the popup closed and the user
// marked as rated.
TEST_F(Rating, FourOrFiveStarsOpenTheStoreAndFewerOrNoneTheRatingPage) {
    PopupSettings::setRatingPageUrl("https://rate.example.org/ludo");
    // Nothing in the game shows it: the stack's own operation does.
    engine::RefPtr<RateUsPopup> held(RateUsPopup::create());
    popup = held.get();
    popup->initChildren();
    struct Case {
        std::vector<int> picks;
        std::string url;
    };
    const std::string storePage = "market://details?id=" + std::string(PopupSettings::kDefaultStorePackageId);
    // With picks 2 and then 5 the last one counts and the store opens. A pick of 3 leads to the
    // rating page, and 4 is the lowest that leads to the store.
    for (const Case& c : std::vector<Case>{{{2, 5}, storePage}, {{3}, "https://rate.example.org/ludo"}, {{4}, storePage}}) {
        SCOPED_TRACE(c.url);
        // Cleared for each case, or the flag left by the round before would satisfy the check
        // below.
        store()->setRated(false);
        popups()->showPopup(popup, PopupConfig::stacked(PopupConfig::kDim, true));
        wait(0.4f);
        for (int n : c.picks) pick(n);
        if (c.picks.size() == 2) {
            // The new pick must also put out the row that was lit first.
            EXPECT_EQ(stars(2), "off");
            EXPECT_EQ(stars(5), "on");
        }
        tap(popup, "rateUsPopup/submitBtn");
        EXPECT_EQ(app->getOpenedURLs().back(), c.url);
        EXPECT_TRUE(store()->hasRated());
        EXPECT_EQ(popups()->getOpenCount(), 0);
        wait(0.2f);
    }
}

TEST_F(Rating, NothingPickedOpensTheRatingPageAndStillCountsAsRated) {
    engine::RefPtr<RateUsPopup> held(RateUsPopup::create());
    popup = held.get();
    popup->initChildren();
    EXPECT_FALSE(popup->stubborn);
    EXPECT_EQ(popup->getSelectedRating(), RateUsPopup::kNoRating);
    popups()->showPopup(popup, PopupConfig::stacked(PopupConfig::kDim, true));
    wait(0.4f);
    tap(popup, "rateUsPopup/submitBtn");
    // Compares the whole list, so exactly one page was opened. It is the default address, so the
    // one set in the test above must not carry over.
    EXPECT_EQ(app->getOpenedURLs(), (std::vector<std::string>{PopupSettings::kDefaultRatingPageUrl}));
    EXPECT_TRUE(store()->hasRated());
}

// The buttons select and do not toggle, and the choice belongs to the popup object: closing it and
// initializing it again keep the pick, and closing does not count as rating.
TEST_F(Rating, OneButtonTwiceEndsLitAndThePickSurvivesAClose) {
    engine::RefPtr<RateUsPopup> held(RateUsPopup::create());
    popup = held.get();
    popup->initChildren();
    popups()->showPopup(popup, PopupConfig::stacked(PopupConfig::kDim, true));
    wait(0.4f);
    pick(3);
    pick(3);
    EXPECT_EQ(stars(3), "on");
    EXPECT_EQ(popup->getSelectedRating(), 3);
    tap(popup, "rateUsPopup/closePopupBtn");
    EXPECT_EQ(popups()->getOpenCount(), 0);
    wait(0.2f);
    // Called again before the second showing; it must leave both the selected number and the lit
    // row as they were.
    popup->initialize();
    popups()->showPopup(popup, PopupConfig::stacked(PopupConfig::kDim, true));
    wait(0.4f);
    EXPECT_EQ(stars(3), "on");
    EXPECT_EQ(popup->getSelectedRating(), 3);
    EXPECT_FALSE(store()->hasRated());

    struct Name {
        const char* name;
        int stars;
    };
    // Names map to 1 to 5 stars; a number beyond that, another button's name or an empty name
    // gives 0.
    for (const Name& n : std::vector<Name>{{"1starRating", 1}, {"5starRating", 5}, {"6starRating", 0}, {"submitBtn", 0}, {"", 0}}) {
        EXPECT_EQ(RateUsPopup::getStarForString(n.name), n.stars) << n.name;
    }
}

// Drives the controller on a virtual clock and replaces the real prompt with a counter, so a test
// sees both whether the prompt is open and how often the host was asked.
class Prompt : public DormantFixture {
protected:
    void SetUp() override {
        DormantFixture::SetUp();
        ViralController::setPromptHost([this] { ++hostPrompts; });
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is; the controller
        // is shared as well and would take its trigger count into the next test.
        ViralController::setPromptHost(nullptr);
        ViralController::reset();
        DormantFixture::TearDown();
    }
    // The prompts the host was asked to show.
    int hostPrompts = 0;
    static ViralController* viral() { return ViralController::sharedController(); }
    // The clock takes milliseconds, while the tests and the stored timestamps count in seconds.
    static void setNow(std::int64_t seconds) { engine::Clock::setVirtual(seconds * 1000); }
    static constexpr std::int64_t kNow = 1'800'000'000;
    static constexpr std::int64_t kDay = 86'400;
};

// The prompt needs two triggers and more than two days since the stored time. Showing it stores
// the current time; a refused check leaves the stored one untouched.
TEST_F(Prompt, ItComesAfterTwoTriggersAndMoreThanTwoDays) {
    struct Case {
        const char* name;
        int triggers;
        std::int64_t stored;  // 0: never
        bool prompt;
    };
    // Two days are 172,800 s: exactly that much is still too early, and 172,801 s is enough. A
    // stored time 5 s ahead gives a negative distance and no prompt.
    for (const Case& c : std::vector<Case>{{"one trigger", 1, 0, false},
                                           {"never asked", 2, 0, true},
                                           {"exactly two days", 2, kNow - 2 * kDay, false},
                                           {"a second more", 3, kNow - 2 * kDay - 1, true},
                                           {"a time to come", 2, kNow + 5, false}}) {
        SCOPED_TRACE(c.name);
        // A new controller starts each case at zero triggers, and the host's count is cleared with
        // it.
        ViralController::reset();
        hostPrompts = 0;
        setNow(kNow);
        store()->setLastRateUsTimestamp(c.stored);
        for (int i = 0; i < c.triggers; ++i) viral()->updateRateUsTriggerIndex();
        viral()->checkRateUsDialog();
        EXPECT_EQ(viral()->isPromptOpen(), c.prompt);
        EXPECT_EQ(hostPrompts, c.prompt ? 1 : 0);
        EXPECT_EQ(store()->getLastRateUsTimestamp(), c.prompt ? kNow : c.stored);
    }
}

// One long run over the virtual clock, where each step builds on the timestamp and trigger count
// left by the one before.
TEST_F(Prompt, AYesKeepsItAwayThirtyTwoDaysAndANoTwo) {
    setNow(kNow);
    // No prompt open: an answer changes nothing.
    viral()->onPositiveButtonPressed();
    EXPECT_EQ(store()->getLastRateUsTimestamp(), 0);
    viral()->updateRateUsTriggerIndex();
    viral()->updateRateUsTriggerIndex();
    viral()->checkRateUsDialog();
    ASSERT_TRUE(viral()->isPromptOpen());
    EXPECT_EQ(hostPrompts, 1);
    viral()->onPositiveButtonPressed();
    EXPECT_FALSE(viral()->isPromptOpen());
    // A yes stores a time 30 days ahead; with the usual two-day gap added, the next prompt comes
    // after 32 days.
    EXPECT_EQ(store()->getLastRateUsTimestamp(), kNow + 30 * kDay);
    // Day 31 is just one day past the stored time, so the check must refuse.
    setNow(kNow + 31 * kDay);
    viral()->checkRateUsDialog();
    EXPECT_FALSE(viral()->isPromptOpen());
    EXPECT_EQ(hostPrompts, 1);
    // Two days and one second past the stored time. No new trigger was given, so the count from
    // before still holds after a prompt.
    setNow(kNow + 32 * kDay + 1);
    viral()->checkRateUsDialog();
    ASSERT_TRUE(viral()->isPromptOpen());
    EXPECT_EQ(hostPrompts, 2);

    viral()->onNegativeButtonPressed();
    EXPECT_FALSE(viral()->isPromptOpen());
    // A no adds nothing: the time stored when the prompt was shown stays, so two days are enough
    // after it.
    EXPECT_EQ(store()->getLastRateUsTimestamp(), kNow + 32 * kDay + 1);
    // The count lives with the instance: a new one starts again at 0.
    ViralController::reset();
    // Almost eight days after the last prompt the date alone would allow another; the new
    // controller's count of 0 is what stops it.
    setNow(kNow + 40 * kDay);
    viral()->checkRateUsDialog();
    EXPECT_FALSE(viral()->isPromptOpen());
    EXPECT_EQ(viral()->getTriggerCount(), 0);
    EXPECT_EQ(hostPrompts, 2);

    // Without a replacement the prompt goes to the host's bridge, which shows nothing here.
    ViralController::setPromptHost(nullptr);
    viral()->updateRateUsTriggerIndex();
    viral()->updateRateUsTriggerIndex();
    setNow(kNow + 60 * kDay);
    viral()->checkRateUsDialog();
    // The prompt counts as open although the test's counter did not move, so the state does not
    // depend on the replaced hook.
    EXPECT_TRUE(viral()->isPromptOpen());
    EXPECT_EQ(hostPrompts, 2);
}

}  // namespace
}  // namespace dormant_test
