/*
 * Exercises the popup that offers coins or gems for watching a video, from the offer to the
 * credit. A tap makes an offer busy and starts a wait for the result, which arrives either as a
 * published event or as a pending count in the store that the popup polls every two seconds. A
 * result ends the wait, so one video is credited once, and hiding the popup ends it too. The tests
 * play the advertising host: they publish the event or write the pending count themselves and move
 * time on by running frames. Counts of watched videos live in the shared store and decide which
 * offers are open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopupKindsFixture.h"
#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "Popups/WatchAdPopup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "support/ClockGuard.h"

namespace popup_test {
namespace {

using engine::ui::Text;
using engine::ui::Widget;

// Compared as a whole with the text on screen, so both spellings have to stay the same.
const char* const kNoAds = "We dont' have Ads to show. Please try again later.";

// The offers on a network that needs no readiness check (the host's answer is Vungle's alone).
class WatchAd : public PopupKindsFixture {
protected:
    // Network 0 is "unity" here. The assertion stops a test before its body if that mapping
    // changes, as the counted lines below name the network.
    void SetUp() override {
        PopupKindsFixture::SetUp();
        user()->deserialize({{"experiment", engine::Value(engine::ValueMap{{"adNet", engine::Value(0)}})}});
        ASSERT_EQ(user()->getAdNetwork(), "unity");
    }
    // Returns without running frames, so a test that depends on the finished opening has to wait
    // by itself.
    WatchAdPopup* open() {
        popups()->openWatchAdPopup();
        return top<WatchAdPopup>();
    }
    std::string text(const std::string& path) {
        Text* node = at<Text>(top<WatchAdPopup>(), path);
        return node ? node->getString() : "<none>";
    }
    Widget* button(const char* name) { return at<Widget>(top<WatchAdPopup>(), std::string("watchNode/") + name); }
    bool shown(const std::string& path) { return engine::isNodeShown(at(top<WatchAdPopup>(), path)); }
    // Stands in for the host's report: true for a video watched to its end, false for one broken
    // off. The tests read balances and nodes right after it, without a frame in between.
    static void watched(bool result) {
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_VIDEO_WATCH_RESULT, engine::Value(result));
    }
    // Virtual seconds in half-second frames.
    static void pass(float seconds) { runFrames(static_cast<int>(seconds * 2.f + 0.5f), 0.5f); }
};

TEST_F(WatchAd, OffersFollowTheDailyLimitAndItsPeriod) {
    // Held for the whole test because the last case moves the engine clock.
    test_support::ClockGuard clock;
    struct Case {
        const char* name;
        int coinsWatched;
        int gemsWatched;
        bool periodOver;
        bool coinOffered;
        bool gemOffered;
    };
    // An offer stays open up to and including 50 watched videos and closes at 51. Each kind has
    // its own count, so one can be closed while the other is open.
    const std::vector<Case> cases = {
        {"none yet", 0, 0, false, true, true},
        {"50 coin videos still offer", 50, 50, false, true, true},
        {"51 coin videos do not", 51, 3, false, false, true},
        {"51 gem videos do not", 2, 51, false, true, false},
        {"a day later both restart", 51, 51, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store()->resetLastAdWatchBeingTime();
        // This sets the count and does not add to it: the third case has 3 gem videos after 50 in
        // the second, and the gem offer is still open.
        store()->updateAdsWatched("coin", c.coinsWatched);
        store()->updateAdsWatched("gems", c.gemsWatched);
        // One day in milliseconds, 86,400,000. The clock moves after the counts are written and
        // before the opening, which is when the period is checked.
        if (c.periodOver) engine::Clock::advance(86400LL * 1000);
        open();
        EXPECT_EQ(button("getCoinBtn")->isEnabled(), c.coinOffered);
        EXPECT_EQ(button("getGemBtn")->isEnabled(), c.gemOffered);
        EXPECT_EQ(button("getCoinBtn")->getColor(), c.coinOffered ? engine::Color3B::WHITE : engine::Color3B::GRAY);
        EXPECT_EQ(text("watchNode/coinMessage"), c.coinOffered ? "Watch a short Video and earn 500 COINS" : kNoAds);
        EXPECT_EQ(text("watchNode/gemMessage"), c.gemOffered ? "Watch a short Video and earn 2 GEMS" : kNoAds);
        if (c.periodOver) {
            // The opening does more than ignore the old counts: it also sets them back to 0 in the
            // store.
            EXPECT_EQ(store()->getAdsWatched("coin"), 0);
            EXPECT_EQ(store()->getAdsWatched("gems"), 0);
        }
        EXPECT_TRUE(shown("watchNode"));
        EXPECT_FALSE(shown("collectNode"));
        EXPECT_FALSE(shown("watchNode/errorMessage"));
        popups()->closePopup(true);
        wait(0.2f);
    }
}

TEST_F(WatchAd, AnyShopRequestShowsTheSameOffers) {
    popups()->openWatchAdPopup();
    // Remembered to prove that later shop requests bring up this very popup again and not a new
    // one.
    WatchAdPopup* offers = top<WatchAdPopup>();
    ASSERT_NE(offers, nullptr);
    popups()->closePopup(true);
    wait(0.2f);
    for (const auto& [title, kind] :
         std::vector<std::pair<std::string, std::string>>{{"", ""}, {"Not enough coins", "coins"}, {"GEMS", "gems"}}) {
        // Neither the title nor the kind has an effect: all three requests lead to the same offers
        // and texts.
        popups()->openShopPopup(title, kind);
        EXPECT_EQ(top<WatchAdPopup>(), offers) << kind;
        EXPECT_EQ(popups()->getOverlay(1)->getColorLayer()->getOpacity(), 150);
        EXPECT_FALSE(popups()->isTopPopupStubborn());
        EXPECT_EQ(text("watchNode/coinMessage"), "Watch a short Video and earn 500 COINS");
        popups()->closePopup(true);
        wait(0.2f);
    }
}

TEST_F(WatchAd, TappedOfferTurnsBusyAndAWatchedVideoCreditsItsKind) {
    // One row per offer, with the balance, sound, bundle and text that its video must bring. Gems
    // are credited to the user as potions.
    struct Case {
        const char* offer;
        const char* kind;
        std::int64_t coins;
        int potions;
        const char* sound;
        bool coinBundle;
        const char* earned;
    };
    const std::vector<Case> cases = {
        {"getCoinBtn", "coin", 500, 0, "coin.mp3", true, "You have earned 500 coins "},
        {"getGemBtn", "gems", 0, 2, "chestopen.mp3", false, "You have earned 2 gems "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer);
        // A new user starts without coins or potions, so the expected balances can be absolute.
        // The network choice goes with the old user and has to be set again.
        UserController::reset();
        user()->deserialize({{"experiment", engine::Value(engine::ValueMap{{"adNet", engine::Value(0)}})}});
        // Seven earlier videos make the two counted lines tell apart: the showing is counted as 1,
        // the success as 7.
        store()->updateAdsWatched(c.kind, 7);
        open();
        const std::string ad = c.coinBundle ? "coinAd" : "gemAd";
        ASSERT_TRUE(tapIn(top<WatchAdPopup>(), std::string("watchNode/") + c.offer));
        Widget* offer = button(c.offer);
        // Busy means three things at once: no touch, scaled down to 0.8 and grey. "Watch more" has
        // to undo the lot.
        EXPECT_FALSE(offer->isEnabled());
        EXPECT_FLOAT_EQ(offer->getScale(), 0.8f);
        EXPECT_EQ(offer->getColor(), engine::Color3B::GRAY);
        const std::string spinner = c.coinBundle ? "watchNode/spinnerCoin" : "watchNode/spinnerGem";
        EXPECT_TRUE(shown(spinner));
        // Turning by 360 degrees a second.
        wait(0.1f);
        // The angle is compared with a later one, so where the turning began does not matter: 0.5
        // s at 360 degrees a second is 180, give or take 1.
        const float before = at(top<WatchAdPopup>(), spinner)->getRotation();
        wait(0.5f);
        EXPECT_NEAR(at(top<WatchAdPopup>(), spinner)->getRotation() - before, 180.f, 1.f);
        EXPECT_EQ(counted(), "adRevenue,1," + ad + ",show,unity,," + "\n");

        // Drops the sounds made by the tap, so exactly one sound, that of the reward, may follow.
        sounds.clear();
        watched(true);
        EXPECT_EQ(user()->getCoins(), c.coins);
        EXPECT_EQ(user()->getPotions(), c.potions);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_NE(sounds[0].find(c.sound), std::string::npos) << sounds[0];
        EXPECT_FALSE(shown("watchNode"));
        EXPECT_TRUE(shown("collectNode"));
        EXPECT_EQ(shown("collectNode/coinBundle"), c.coinBundle);
        EXPECT_EQ(shown("collectNode/gemBundle"), !c.coinBundle);
        EXPECT_EQ(text("collectNode/earning"), c.earned);
        // The watched count goes from 7 to 8 with the credit.
        EXPECT_EQ(store()->getAdsWatched(c.kind), 8);
        // A success counts the videos of its kind before this one.
        EXPECT_EQ(counted(), "adRevenue,7," + ad + ",success,,,\n");
        EXPECT_FALSE(top<WatchAdPopup>()->isCoinVideoRequested() || top<WatchAdPopup>()->isGemVideoRequested());

        // "Watch more" goes back to the offers.
        ASSERT_TRUE(tapIn(top<WatchAdPopup>(), "collectNode/watchMoreBtn"));
        EXPECT_TRUE(shown("watchNode"));
        EXPECT_FALSE(shown("collectNode"));
        // The offer found before the reward is still the same widget, so its busy state must have
        // been taken back.
        EXPECT_TRUE(offer->isEnabled());
        EXPECT_FLOAT_EQ(offer->getScale(), 1.f);
        EXPECT_FALSE(shown(spinner));
        popups()->closePopup(true);
        wait(0.2f);
    }
}

TEST_F(WatchAd, AnAbortedVideoCreditsNothingAndSaysWhy) {
    open();
    ASSERT_TRUE(tapIn(top<WatchAdPopup>(), "watchNode/getGemBtn"));
    watched(false);
    EXPECT_EQ(user()->getPotions(), 0);
    EXPECT_EQ(user()->getCoins(), 0);
    EXPECT_TRUE(shown("watchNode"));
    // The failed offer can be tapped again at once, without reopening the popup.
    EXPECT_TRUE(button("getGemBtn")->isEnabled());
    EXPECT_FALSE(shown("watchNode/spinnerGem"));
    EXPECT_TRUE(shown("watchNode/errorMessage"));
    EXPECT_EQ(text("watchNode/errorMessage"), "You have to watch Ad completely to earn coins/gems.");
    // A failure is counted as 1, whereas a success carries the number of earlier videos.
    EXPECT_EQ(counted(), std::string("adRevenue,1,gemAd,show,unity,,") + "\n" + "adRevenue,1,gemAd,failure,,," + "\n");
    // The poll stopped with the result.
    store()->setPendingAdRewardCount("gem", 1);
    // Six seconds would be enough for three polls, so a poll still running would have taken the
    // count.
    pass(6.f);
    EXPECT_EQ(user()->getPotions(), 0);
}

TEST_F(WatchAd, BothRequestedCreditCoinsAndAReportWithNoneRequestedCreditsNothing) {
    open();
    ASSERT_TRUE(tapIn(top<WatchAdPopup>(), "watchNode/getCoinBtn"));
    // The gem offer can be tapped while the coin video is still awaited, so both requests stand
    // when the result comes.
    ASSERT_TRUE(tapIn(top<WatchAdPopup>(), "watchNode/getGemBtn"));
    watched(true);
    // One result pays for one video, and coins win over gems.
    EXPECT_EQ(user()->getCoins(), 500);
    EXPECT_EQ(user()->getPotions(), 0);
    // The same video reported again (here by the event, as by a pending count).
    watched(true);
    // The first result cleared both requests, so the second finds nothing to credit and the
    // watched count stays at 1.
    EXPECT_EQ(user()->getCoins(), 500);
    EXPECT_EQ(user()->getPotions(), 0);
    EXPECT_EQ(store()->getAdsWatched("coin"), 1);
}

TEST_F(WatchAd, ThePollTakesAPendingGemBeforeACoinAndResetsIt) {
    open();
    ASSERT_TRUE(tapIn(top<WatchAdPopup>(), "watchNode/getGemBtn"));
    store()->setPendingAdRewardCount("gem", 2);
    store()->setPendingAdRewardCount("coin", 1);
    // Half a second short of the first poll, which is due 2 s after the tap.
    pass(1.5f);
    EXPECT_EQ(user()->getPotions(), 0);
    pass(0.5f);
    // Two potions are the reward for one video. The pending count of 2 does not double it, and is
    // set to 0 rather than lowered by one.
    EXPECT_EQ(user()->getPotions(), 2);
    EXPECT_EQ(store()->getPendingAdRewardCount("gem"), 0);
    // Only the gem video was asked for: the coin count is not touched.
    EXPECT_EQ(store()->getPendingAdRewardCount("coin"), 1);
    // The credit ended the polling, so the coin count can lie there for ten seconds untouched.
    pass(10.f);
    EXPECT_EQ(user()->getPotions(), 2);
    EXPECT_EQ(user()->getCoins(), 0);

    // A coin video: the count left behind is taken by its first poll.
    ASSERT_TRUE(tapIn(top<WatchAdPopup>(), "collectNode/watchMoreBtn"));
    ASSERT_TRUE(tapIn(top<WatchAdPopup>(), "watchNode/getCoinBtn"));
    // Exactly one poll interval after the tap.
    pass(2.f);
    EXPECT_EQ(user()->getCoins(), 500);
    EXPECT_EQ(store()->getPendingAdRewardCount("coin"), 0);
}

TEST_F(WatchAd, ThePollRunsAtMost27Times) {
    // Poll k runs 2k s after the tap: a count written just before the 27th is taken, one
    // written after it waits for the next offer tap.
    struct Case {
        // Seconds between the tap on the offer and the moment the pending count is written.
        float writtenAt;
        std::int64_t coins;
    };
    // The 27th poll runs at 27 * 2 = 54 s. A count written at 53 s is in time for it, one written
    // at 54.5 s is too late.
    for (const Case& c : std::vector<Case>{{53.f, 500}, {54.5f, 0}}) {
        SCOPED_TRACE(c.writtenAt);
        // The user is kept from case to case, so the credit is measured as a difference.
        const std::int64_t before = user()->getCoins();
        // Without this a leftover count could be taken by the first poll of the new case.
        store()->setPendingAdRewardCount("coin", 0);
        open();
        ASSERT_TRUE(tapIn(top<WatchAdPopup>(), "watchNode/getCoinBtn"));
        pass(c.writtenAt);
        EXPECT_EQ(user()->getCoins(), before);
        store()->setPendingAdRewardCount("coin", 1);
        // Long enough to pass the 54 s mark in the first case, and to show in the second that no
        // further poll comes.
        pass(10.f);
        EXPECT_EQ(user()->getCoins() - before, c.coins);
        EXPECT_EQ(store()->getPendingAdRewardCount("coin"), c.coins ? 0 : 1);
        if (c.coins == 0) {
            // Without a result the offer stays busy until the popup opens again.
            EXPECT_FALSE(button("getCoinBtn")->isEnabled());
            EXPECT_TRUE(shown("watchNode/spinnerCoin"));
        }
        popups()->closePopup(true);
        wait(0.2f);
    }
}

TEST_F(WatchAd, AfterHideNothingIsCredited) {
    open();
    ASSERT_TRUE(tapIn(top<WatchAdPopup>(), "watchNode/getCoinBtn"));
    popups()->closePopup(true);
    wait(0.2f);
    // With the popup hidden its listener is gone, so this result reaches no one. The pending count
    // written next must stay for the same reason: the poll has stopped.
    watched(true);
    store()->setPendingAdRewardCount("coin", 1);
    pass(6.f);
    EXPECT_EQ(user()->getCoins(), 0);
    EXPECT_EQ(store()->getPendingAdRewardCount("coin"), 1);

    // Open again: the offers are reset and the listener is back, once.
    open();
    EXPECT_TRUE(button("getCoinBtn")->isEnabled());
    ASSERT_TRUE(tapIn(top<WatchAdPopup>(), "watchNode/getCoinBtn"));
    // Clears the count left over from above, so the credit below can come from the event alone.
    store()->setPendingAdRewardCount("coin", 0);
    watched(true);
    EXPECT_EQ(user()->getCoins(), 500);
}

TEST_F(WatchAd, TheCloseButtonClosesEveryLevel) {
    openBox("below");
    open();
    ASSERT_EQ(popups()->getOpenCount(), 2);
    // Lets the opening run before the close button is tapped, as open() does not wait.
    wait(0.3f);
    ASSERT_TRUE(tapIn(top<WatchAdPopup>(), Buttons::CLOSE_POPUP_BTN));
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

}  // namespace
}  // namespace popup_test
