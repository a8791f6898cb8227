/*
 * Tests how a match ends and who gets paid: a token reaching box 100, three missed turns on either
 * side, and a connection that fails for the third time. Positions, rolls and missed turns are set
 * up through the fixture so that one more step brings the ending, and the tests then check the
 * ranks, the popup and the coins. After most endings they go on stepping frames or send late
 * events, because a finished or stopped match must neither pay again nor start moving again.
 */
#include <gtest/gtest.h>

#include <string>

#include "Match/BoardHelper.h"
#include "Popups/GameEndPopup.h"
#include "SSTestSupport.h"

using namespace engine;

namespace {

class SSMatchEndTest : public ss_test::SSFixture {
protected:
    // The first prize of a two-player match with the fixture's opening options. It is looked up
    // and not written as a number, so the coin checks follow the reward rules.
    static int firstPrize() {
        const PageExtra extra = opening();
        return BoardHelper::getGameReward(extra.battleMode, extra.variation, extra.roomType, 2).firstCoins;
    }
    // The result popup on top: its rank title and its message.
    static bool resultShows(const std::string& title, const std::string& message) {
        PopupController* popups = PopupController::sharedController();
        // Popups are counted from 1, so the number of open popups is also the position of the top
        // one. If that is not a result popup, the answer is false without any text check.
        if (!dynamic_cast<GameEndPopup*>(popups->getPopup(popups->getOpenCount()))) return false;
        // The expectations print the actual texts on a mismatch, while the returned value lets the
        // caller's own check fail at its own line.
        EXPECT_EQ(topPopupText("gameOverLarge"), title);
        EXPECT_EQ(topPopupText("gameOverSmall"), message);
        return topPopupText("gameOverLarge") == title && topPopupText("gameOverSmall") == message;
    }
    static std::string floatingText(SaanpSeedhiPage* p) {
        auto* text = dynamic_cast<ui::Text*>(findNodeByPath(p->floatingMessageNode, "text"));
        return text ? text->getString() : "";
    }
    // The bot's turn, before it presses: it is timed out as its seat would be.
    void botTimesOut() {
        // The time-up event carries no seat and hits whoever is on turn, so the bot must be
        // reached first. A failed assertion here leaves only this helper, and the calling test
        // carries on.
        ASSERT_TRUE(toTurnOf(botColor())) << describe();
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_PLAYER_TIME_UP, Value());
    }
};

}  // namespace

TEST_F(SSMatchEndTest, TheUserAtOneHundredWinsThePrizeOnce) {
    openWithUserOn(Color::RED);
    // With a prize of zero the coin checks could not tell a paid match from an unpaid one.
    ASSERT_GT(firstPrize(), 0);
    place(Color::RED, 94);
    ASSERT_TRUE(userRolls(6));
    ASSERT_TRUE(framesUntil([] { return controller()->isGameInResultScreen(); }, 4.f)) << describe();
    EXPECT_EQ(countEvents(Events::EVENT_SS_REACHED_END), 1);
    EXPECT_EQ(countSounds("fireworks2.mp3"), 1);
    EXPECT_TRUE(resultShows("Rank #1", "Good Game"));
    EXPECT_EQ(seat(Color::RED)->getCoinWin(), firstPrize());
    EXPECT_EQ(seat(Color::BLUE)->getRank(), 2);
    // The fee was taken from the 5000 when the match opened, and the prize comes on top once.
    EXPECT_EQ(user->getCoins(), 5000 - kFee + firstPrize());
    EXPECT_EQ(controller()->getGameExitWarnMessage(),
              "Are you sure you want to quit the game ? Your friends might not like it.");

    // The same game id is never paid twice, and late reports of the page change nothing.
    game()->setRank(Color::RED);
    // Three routes to a payout are tried again: the public ranking, the inner one and the page's
    // report of a reached end.
    game()->_setRank(seat(Color::RED), 1);
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_SS_REACHED_END, Value(Color::RED));
    PWEventPublisher::getInstance()->publishEvent(
        Events::EVENT_PLAYER_DICE_RESULT, Value(ValueMap{{"color", Value(Color::BLUE)}, {"number", Value(1)}}));
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(3));
    frames(5.f);
    EXPECT_EQ(user->getCoins(), 5000 - kFee + firstPrize());
    EXPECT_EQ(game()->getState(), GAME_ENDED);
    // Blue still on box 0 shows that the late dice result moved nothing, and the single open popup
    // below shows that the reconnect event added no second one.
    EXPECT_EQ(boxOf(Color::BLUE), 0);
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    EXPECT_TRUE(resultShows("Rank #1", "Good Game"));

    // The back key leaves a finished match at once, for the lobby on the next pass.
    input.pressBack();
    EXPECT_EQ(game(), nullptr);
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
    frames(0.1f);
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), PageNames::PAGE_LOBBY);
}

TEST_F(SSMatchEndTest, TheBotAtOneHundredLeavesTheUserSecondWithNothing) {
    openWithUserOn(Color::BLUE);
    place(Color::RED, 94);
    // Fixes the bot's coming roll: 94 plus 6 puts it on box 100.
    nextRoll(6);
    // 8 s leaves room for the bot's delay of up to 2.9 s and for the walk that follows.
    ASSERT_TRUE(framesUntil([] { return controller()->isGameInResultScreen(); }, 8.f)) << describe();
    EXPECT_TRUE(resultShows("Well Tried.", "Good Game"));
    EXPECT_EQ(seat(Color::BLUE)->getRank(), 2);
    EXPECT_EQ(seat(Color::BLUE)->getCoinWin(), 0);
    EXPECT_EQ(user->getCoins(), 5000 - kFee);
}

TEST_F(SSMatchEndTest, MissedTurnsShowTheNoticeAndTheHearts) {
    openWithUserOn(Color::RED);
    // 31 s is enough for a whole turn to run out when the user does nothing.
    ASSERT_TRUE(framesUntil([] { return seat(Color::RED)->getTurnsMissed() == 1; }, 31.f)) << describe();
    EXPECT_TRUE(page->floatingMessageNode->isVisible());
    EXPECT_EQ(floatingText(page.get()), ViewUtils::getTurnMissMessage(1, false));
    ASSERT_TRUE(toTurnOf(Color::BLUE)) << describe();
    // The notice hides itself after its 4 s.
    frames(4.5f);
    EXPECT_FALSE(page->floatingMessageNode->isVisible());
}

TEST_F(SSMatchEndTest, ARollThatLandsAfterTheTimeOutIsDropped) {
    openWithUserOn(Color::RED);
    // Waits for the last 0.4 s so that the press is still in time but the dice settle after the
    // turn has run out.
    ASSERT_TRUE(framesUntil([] { return seat(Color::RED)->getTimeLeft() < 0.4f; }, 31.f));
    ASSERT_TRUE(userRolls(1));
    frames(2.f);
    EXPECT_EQ(seat(Color::RED)->getTurnsMissed(), 1);
    // The dice do report their result, yet nothing moves: a roll counts by when it lands, not by
    // when it was pressed.
    EXPECT_EQ(countEvents(Events::EVENT_PLAYER_DICE_RESULT), 1);
    EXPECT_EQ(boxOf(Color::RED), 0);
    EXPECT_EQ(countEvents(Events::EVENT_TOKEN_MOVEMENT_DONE), 0);
    EXPECT_EQ(game()->getActivePlayerIndex(), Color::BLUE);
}

TEST_F(SSMatchEndTest, TheUsersThirdMissEndsTheMatchWithoutPrizeAndGoesToTheLobby) {
    openWithUserOn(Color::RED);
    for (int miss = 1; miss <= 3; ++miss) {
        SCOPED_TRACE(miss);
        // In the first pass red is on turn already. In the later ones the bot has to play first,
        // and 8 s covers its delay, its roll and the handover.
        ASSERT_TRUE(toTurnOf(Color::RED, 8.f)) << describe();
        ASSERT_TRUE(framesUntil([&] { return seat(Color::RED)->getTurnsMissed() == miss; }, 31.f)) << describe();
        // The bot only rolls numbers that cannot enter.
        nextRoll(2);
    }
    EXPECT_EQ(game()->getState(), GAME_STOPPED);
    EXPECT_EQ(topPopupTitle(), "Game End");
    EXPECT_EQ(topPopupText("normalContent"), "You missed 3 turns. So your game has ended.");
    EXPECT_TRUE(PopupController::sharedController()->isTopPopupStubborn());
    // A user who runs out of turns gets no place at all, neither first nor second, and so no
    // prize.
    EXPECT_EQ(seat(Color::RED)->getRank(), -1);
    // The stopped match stays stopped behind the popup, and the back key cannot close it.
    events.clear();
    frames(5.f);
    input.pressBack();
    EXPECT_TRUE(PopupController::sharedController()->isPopupOpen());
    EXPECT_EQ(countEvents(Events::EVENT_PLAYER_DICE_RESULT), 0);

    // The popup's own button is the way out here, since the back key has just been shown to leave
    // it open.
    ASSERT_TRUE(tapPopupButton(Buttons::GP_LEFT_BTN));
    EXPECT_EQ(game(), nullptr);
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
    frames(0.1f);
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), PageNames::PAGE_LOBBY);
    EXPECT_EQ(user->getCoins(), 5000 - kFee);
}

TEST_F(SSMatchEndTest, TheBotsThirdMissEndsTheMatchInTheUsersFavourPaidOnce) {
    openWithUserOn(Color::RED);
    // With two misses already on its account, a single time-out becomes the bot's third.
    seat(Color::BLUE)->setTurnsMissed(2);
    // The roll hands the turn to the bot, which botTimesOut needs before it can publish the
    // time-up.
    ASSERT_TRUE(userRolls(3));
    botTimesOut();
    EXPECT_TRUE(controller()->isGameInResultScreen());
    EXPECT_TRUE(seat(Color::BLUE)->hasGameLeft());
    EXPECT_TRUE(resultShows("Rank #1", "Game ended because opponent left."));
    EXPECT_EQ(user->getCoins(), 5000 - kFee + firstPrize());
    // The bot's pending press runs into an ended match and changes nothing.
    frames(4.f);
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    EXPECT_EQ(user->getCoins(), 5000 - kFee + firstPrize());
}

TEST_F(SSMatchEndTest, ReconnectAttemptsStopTheMatchFromTheThirdOnOnce) {
    openWithUserOn(Color::RED);
    PopupController* popups = PopupController::sharedController();
    // The first two attempts are tolerated: the match keeps running and no popup appears.
    for (int attempts : {1, 2}) {
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(attempts));
    }
    EXPECT_EQ(game()->getState(), GAME_RUNNING);
    EXPECT_FALSE(popups->isPopupOpen());

    // A walk in flight when the third attempt fails does not start the match again.
    ASSERT_TRUE(userRolls(6));
    // The stop has to arrive in mid-walk, because the end of a walk is a point where a running
    // match would go on to its next state.
    ASSERT_TRUE(framesUntil([] { return game()->getState() == GAME_TOKEN_MOVING; }, 2.f));
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(3));
    EXPECT_EQ(game()->getState(), GAME_STOPPED);
    EXPECT_EQ(topPopupTitle(), "No Internet Connection");
    EXPECT_FALSE(page->getDiceButton(Color::RED)->isEnabled());
    // Further failures of the same outage must not stack more popups on the first one.
    for (int attempts : {4, 5}) {
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(attempts));
    }
    // Longer than a whole turn, so a countdown still running behind the popup would show up as a
    // missed turn.
    frames(40.f);
    EXPECT_EQ(game()->getState(), GAME_STOPPED);
    EXPECT_EQ(popups->getOpenCount(), 1);
    EXPECT_EQ(seat(Color::RED)->getTurnsMissed(), 0);
    EXPECT_EQ(game()->getActivePlayerIndex(), Color::RED);

    ASSERT_TRUE(tapPopupButton(Buttons::GP_LEFT_BTN));
    EXPECT_FALSE(popups->isPopupOpen());
    EXPECT_EQ(game(), nullptr);
    frames(0.1f);
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), PageNames::PAGE_LOBBY);
}

TEST_F(SSMatchEndTest, AStopDuringTheBreakKeepsTheTurnAndTheBotsPress) {
    openWithUserOn(Color::RED);
    ASSERT_TRUE(userRolls(2));
    // The break is the gap between two turns: red has finished rolling and blue is not yet active
    // when the stop arrives.
    ASSERT_TRUE(framesUntil([] { return game()->getState() == GAME_TURN_HANDOVER; }, 2.f));
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(3));
    frames(6.f);
    EXPECT_EQ(game()->getState(), GAME_STOPPED);
    EXPECT_EQ(game()->getActivePlayerIndex(), Color::RED);
    // The one result is the user's own 2; a second would mean that the break had ended and the bot
    // had pressed.
    EXPECT_EQ(countEvents(Events::EVENT_PLAYER_DICE_RESULT), 1);
}

TEST_F(SSMatchEndTest, ABotPressPendingWhenTheMatchStopsRollsNothing) {
    openWithUserOn(Color::BLUE);
    // Red (the bot) has its press pending.
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(3));
    // More than the bot's longest delay of 2.9 s, so the pending press has come due and was
    // dropped, not merely still waiting.
    frames(4.f);
    EXPECT_EQ(countEvents(Events::EVENT_PLAYER_DICE_RESULT), 0);
    EXPECT_TRUE(seat(Color::RED)->getRolledNumbers().empty());
}
