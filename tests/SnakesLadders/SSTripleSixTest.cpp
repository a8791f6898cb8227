/*
 * Rolls three sixes in one turn and checks what becomes of the third. For the bot, or for a user
 * without a price list, it is cancelled at once and the token returns to where the turn began.
 * Otherwise the page offers to take the six back for potions, and the tests accept, decline,
 * ignore the offer or publish an answer for another colour. The fixture's helpers bring the match
 * to that point by seeding each face before the press and waiting for the dice result event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Match/MatchTestSupport.h"
#include "SSTestSupport.h"
#include "support/ConfigFolder.h"

using namespace engine;

using match_test::ints;

namespace {

class SSTripleSixTest : public ss_test::SSFixture {
protected:
    bool offerShown() const { return page->undoDiceRollNode && page->undoDiceRollNode->isVisible(); }
    std::string offerCost() const {
        // A missing node or one that is not a text yields "", so the price comparison fails
        // instead of the test crashing.
        Node* yes = findNodeByPath(page->undoDiceRollNode, "base/view1/yesBtn/cost");
        auto* text = dynamic_cast<ui::Text*>(yes);
        return text ? text->getString() : "";
    }
    bool tapOffer(const std::string& button) {
        Node* node = findNodeByPath(page->undoDiceRollNode, "base/view1/" + button);
        return node && input.tapNode(node) == InputInjector::TapResult::TAPPED;
    }
    // The user rolls a six and the page has reported it.
    bool userSix() {
        // Compared with the count before the tap, so the report of an earlier six is not taken for
        // this one. The walk may still be going on when this returns.
        const int before = countEvents(Events::EVENT_PLAYER_DICE_RESULT);
        if (!userRolls(6)) return false;
        return framesUntil([&] { return countEvents(Events::EVENT_PLAYER_DICE_RESULT) > before; }, 2.f);
    }
    // Two sixes moved by the user from box 0: the token rests on 12 and may roll again.
    void userTwoSixes() {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(userSix());
            // The next six is tapped only when the match is running again. With no ladder or snake
            // on the way, 6 + 6 gives both box 12 and a movement of 12.
            ASSERT_TRUE(framesUntil([] { return game()->getState() == GAME_RUNNING; }, 3.f)) << describe();
        }
        ASSERT_EQ(boxOf(Color::RED), 12);
        ASSERT_EQ(seat(Color::RED)->getContinousMovement(), 12);
    }
    // The bot rolls the faces one after the other; returns when the last one is reported.
    bool botRolls(const std::vector<int>& faces) {
        // Nothing is tapped here: the bot presses by itself, and the seed only has to be in place
        // before it does. Each face waits for the previous report, because a new seed would
        // replace one not yet drawn.
        for (int face : faces) {
            const int before = countEvents(Events::EVENT_PLAYER_DICE_RESULT);
            nextRoll(face);
            if (!framesUntil([&] { return countEvents(Events::EVENT_PLAYER_DICE_RESULT) > before; }, 8.f)) return false;
        }
        return true;
    }
};

}  // namespace

TEST_F(SSTripleSixTest, TheBotsThirdSixIsCancelledWithoutAnOffer) {
    struct Case {
        int from;
        int backTo;
        bool fastWalkBack;
    };
    // A token that entered in this turn goes back to 0 without a reported walk. One that began on
    // 10 walks back to 10, reported with roll -1.
    for (const Case& c : {Case{0, 0, false}, Case{10, 10, true}}) {
        SCOPED_TRACE(c.from);
        openWithUserOn(Color::BLUE);
        place(Color::RED, c.from);
        events.clear();
        ASSERT_TRUE(botRolls({6, 6, 6})) << describe();
        EXPECT_FALSE(offerShown());
        // Only the third six is gone from the numbers: the two moved ones went with it.
        EXPECT_TRUE(seat(Color::RED)->getRolledNumbers().empty());
        ASSERT_TRUE(toTurnOf(Color::BLUE)) << describe();
        // Lets a walk back that outlasts the hand-over finish before the box is read.
        frames(1.f);
        EXPECT_EQ(boxOf(Color::RED), c.backTo) << describe();
        int walksBack = 0;
        for (const auto& e : events) {
            // The forward walks carry the same event name, so the roll of -1 is what singles out
            // the way back.
            if (e.first == Events::EVENT_TOKEN_MOVEMENT_DONE && e.second.asValueMap().at("roll").asInt() == -1) {
                ++walksBack;
                EXPECT_EQ(e.second.asValueMap().at("final").asInt(), c.backTo);
            }
        }
        EXPECT_EQ(walksBack, c.fastWalkBack ? 1 : 0);
    }
}

TEST_F(SSTripleSixTest, TheUserBuysBackEachThirdSixAtTheNextPriceUntilTheLastOneStays) {
    StatsController::reset();
    // The five prices add up to 115, more than the 100 potions the fixture gives. With 200, 85 are
    // left at the end.
    user->setPotions(200);
    openWithUserOn(Color::RED);
    userTwoSixes();
    int gems = 200;
    // The price list ends at 40, and its last price is charged again for any further offer, hence
    // the second 40. Each pass ends as it began, with the token on 12 and two sixes kept, so a
    // single six brings the next offer.
    for (int price : {5, 10, 20, 40, 40}) {
        SCOPED_TRACE(price);
        ASSERT_TRUE(userSix());
        ASSERT_TRUE(offerShown()) << describe();
        EXPECT_EQ(offerCost(), std::to_string(price));
        EXPECT_EQ(ints(seat(Color::RED)->getRolledNumbers()), (std::vector<int>{6, 6, 6}));
        ASSERT_TRUE(tapOffer("yesBtn"));
        gems -= price;
        EXPECT_EQ(user->getPotions(), gems);
        EXPECT_FALSE(offerShown());
        // One six is taken back; the two moved ones stay, so the next six is a third one again.
        EXPECT_EQ(ints(seat(Color::RED)->getRolledNumbers()), (std::vector<int>{6, 6}));
        EXPECT_TRUE(page->getDiceButton(Color::RED)->isEnabled());
        EXPECT_EQ(game()->getActivePlayerIndex(), Color::RED);
        EXPECT_EQ(boxOf(Color::RED), 12);
    }
    const std::string queued = StatsController::sharedController()->serializeCounterQueue();
    int offers = 0;
    // Searching again from one character past the last hit counts every entry: one for each offer
    // shown, whatever the price.
    for (std::size_t at = queued.find("|showundo,1,"); at != std::string::npos; at = queued.find("|showundo,1,", at + 1)) {
        ++offers;
    }
    EXPECT_EQ(offers, 5) << queued;
    // A bought roll that is not a six moves on as usual: 12 + 3 = 15, then the turn passes.
    ASSERT_TRUE(userRolls(3));
    ASSERT_TRUE(toTurnOf(Color::BLUE)) << describe();
    EXPECT_EQ(boxOf(Color::RED), 15);
}

TEST_F(SSTripleSixTest, DecliningSendsTheTokenBackAsForTheBot) {
    openWithUserOn(Color::RED);
    userTwoSixes();
    ASSERT_TRUE(userSix());
    ASSERT_TRUE(offerShown());
    ASSERT_TRUE(tapOffer("noBtn"));
    EXPECT_FALSE(offerShown());
    EXPECT_EQ(user->getPotions(), 100);
    // The turn began on box 0, so declining undoes both moved sixes as well: the token goes from
    // 12 back to 0.
    EXPECT_EQ(boxOf(Color::RED), 0);
    EXPECT_TRUE(seat(Color::RED)->getCurrentMovement().empty());
    ASSERT_TRUE(toTurnOf(Color::BLUE)) << describe();
}

TEST_F(SSTripleSixTest, AnUndoAnswerForAnotherColourChangesNothing) {
    openWithUserOn(Color::RED);
    userTwoSixes();
    ASSERT_TRUE(userSix());
    ASSERT_TRUE(offerShown());
    // The same refusal for red would send the token back to 0. With blue as its colour, red must
    // stay on 12 and keep the turn.
    PWEventPublisher::getInstance()->publishEvent(
        Events::EVENT_UNDO_RESPONSE,
        Value(ValueMap{{"result", Value(6)}, {"undo", Value(false)}, {"color", Value(Color::BLUE)}}));
    frames(1.f);
    EXPECT_EQ(boxOf(Color::RED), 12);
    EXPECT_EQ(game()->getActivePlayerIndex(), Color::RED);
    // An answer without its keys is dropped before anything is touched.
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_UNDO_RESPONSE, Value(ValueMap{{"undo", Value(true)}}));
    // The incomplete answer asks for an undo, which would have left two sixes. Three show that it
    // was ignored.
    EXPECT_EQ(ints(seat(Color::RED)->getRolledNumbers()), (std::vector<int>{6, 6, 6}));
}

TEST_F(SSTripleSixTest, WithoutAPriceListTheUsersThirdSixIsCancelledWithoutAnOffer) {
    StatsController::reset();
    test_support::ConfigFolder config;
    // The empty list has to be in place before the match opens. The seat then reports a cost of
    // -1, meaning there is no price to offer.
    config.write("baseConfig", R"({"ROLL_COSTS": []})");
    openWithUserOn(Color::RED);
    ASSERT_EQ(seat(Color::RED)->getUndoRollCost(), -1);
    userTwoSixes();
    ASSERT_TRUE(userSix());
    EXPECT_FALSE(offerShown());
    EXPECT_EQ(StatsController::sharedController()->serializeCounterQueue().find("showundo"), std::string::npos);
    EXPECT_EQ(boxOf(Color::RED), 0);
    ASSERT_TRUE(toTurnOf(Color::BLUE)) << describe();
}

TEST_F(SSTripleSixTest, ATimeOutWithTheOfferOpenHidesItAndTheSixIsNotMoved) {
    openWithUserOn(Color::RED);
    userTwoSixes();
    ASSERT_TRUE(userSix());
    ASSERT_TRUE(offerShown());
    // The open offer does not stop the turn's clock: left unanswered, the turn is missed within 31
    // s.
    ASSERT_TRUE(framesUntil([] { return seat(Color::RED)->getTurnsMissed() == 1; }, 31.f)) << describe();
    EXPECT_FALSE(offerShown());
    ASSERT_TRUE(toTurnOf(Color::BLUE)) << describe();
    // Unlike declining, a time-out leaves the two moved sixes standing: the token stays on 12,
    // neither sent back to 0 nor moved on to 18.
    EXPECT_EQ(boxOf(Color::RED), 12);
    EXPECT_EQ(user->getPotions(), 100);
}
