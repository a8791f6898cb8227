/*
 * Plays whole Snakes-and-Ladders matches frame by frame and checks how turns run: seating, the
 * first turn, entering the board, ladders and snakes, the fee, the round count and a timed-out
 * turn. Each test opens a match through the fixture with the user's colour fixed by a seed, then
 * seeds a face before the user's tap or the bot's own press draws it. Results are read from the
 * board, the active seat, and the events and sounds the fixture collects. Those lists keep growing
 * until a test clears them, so clearing comes after the opening and before the roll under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SSTestSupport.h"
#include "Match/BoardHelper.h"

using namespace engine;

namespace {

class SSMatchTurnTest : public ss_test::SSFixture {};

}  // namespace

TEST_F(SSMatchTurnTest, TheBotSitsAtTheFirstTickInTheFreeSeatAndRedStarts) {
    struct Case {
        LudoColor user;
        LudoColor bot;
        // Countdown after the bot sits: 2.0 s when the user is red, one frame otherwise.
        float countdownAtLeast;
        float countdownAtMost;
    };
    for (const Case& c : {Case{Color::RED, Color::BLUE, 1.95f, 2.1f}, Case{Color::BLUE, Color::RED, 0.f, 0.07f}}) {
        SCOPED_TRACE(c.user);
        open(opening(), c.user);
        ASSERT_EQ(mine(), c.user);
        EXPECT_EQ(game()->getState(), GAME_SEARCHING);
        EXPECT_FALSE(seat(c.bot)->getPlaying());
        // Empty after 0.9 s and taken within the next 0.2 s places the bot's arrival at about one
        // second.
        frames(0.9f);
        EXPECT_FALSE(seat(c.bot)->getPlaying());
        ASSERT_TRUE(framesUntil([&] { return seat(c.bot)->getPlaying(); }, 0.2f));
        EXPECT_TRUE(seat(c.bot)->isBot());
        EXPECT_EQ(game()->getState(), GAME_COUNTDOWN);
        // Only the two seats exist: the profile filed under "2" is never used.
        EXPECT_EQ(game()->getPlayerByColor(Color::GREEN), nullptr);
        EXPECT_EQ(game()->getAllPlayers().size(), 2u);
        // Once the seat is filled the search timer must be gone, or it would keep looking for a
        // bot.
        EXPECT_FALSE(controller()->isScheduled(ENGINE_SCHEDULE_SELECTOR(SSController::fetchNextBot)));

        float waited = 0.f;
        // The time is summed here because framesUntil only tells whether the condition held. The 3
        // s cap keeps a stuck countdown from looping forever. For a blue user the limit of 0.07 s
        // leaves room for two frames of 1/30 s.
        while (game()->getState() == GAME_COUNTDOWN && waited < 3.f) {
            Director::getInstance()->mainLoop(kFrame);
            waited += kFrame;
        }
        EXPECT_GE(waited, c.countdownAtLeast);
        EXPECT_LE(waited, c.countdownAtMost);
        EXPECT_EQ(game()->getState(), GAME_RUNNING);
        EXPECT_EQ(game()->getActivePlayerIndex(), Color::RED);
        EXPECT_EQ(game()->getRound(), 1);
    }
}

TEST_F(SSMatchTurnTest, ASecondOpeningDropsTheOldMatchAndItsBotNeverPresses) {
    openWithUserOn(Color::BLUE);
    // The bot (red) has its press pending; the mode is opened again before it fires.
    SaanpSeedhiPage* first = page.get();
    open(opening(), Color::RED);
    EXPECT_NE(page.get(), first);
    events.clear();
    ASSERT_EQ(mine(), Color::RED);
    // The old bot was red and the user is red now, so a press left over from the first match would
    // aim at the seat on turn and show up as a dice result.
    frames(4.f);
    // The new match waits for the user; nothing rolled anywhere.
    EXPECT_EQ(countEvents(Events::EVENT_PLAYER_DICE_RESULT), 0);
    EXPECT_EQ(game()->getActivePlayerIndex(), Color::RED);
}

TEST_F(SSMatchTurnTest, ScriptedRollsOfTheUser) {
    struct Case {
        const char* name;
        int from;
        int roll;
        int to;
        // Counts finished token movements, not rolls. A ladder or snake adds a second one: from 1
        // a roll of 1 walks to 2, then climbs to 23, which makes two.
        int walks;
        bool rollsAgain;
        int climbs;
        int slides;
    };
    const std::vector<Case> cases = {
        {"six enters and rolls again", 0, 6, 6, 1, true, 0, 0},
        {"one enters and hands over", 0, 1, 1, 1, false, 0, 0},
        {"two cannot enter", 0, 2, 0, 0, false, 0, 0},
        {"three cannot enter", 0, 3, 0, 0, false, 0, 0},
        {"four cannot enter", 0, 4, 0, 0, false, 0, 0},
        {"five cannot enter", 0, 5, 0, 0, false, 0, 0},
        {"a six past 100 hands over", 97, 6, 97, 0, false, 0, 0},
        {"one from 1 climbs to 23", 1, 1, 23, 2, false, 1, 0},
        {"six from 1 climbs to 29 and rolls again", 1, 6, 29, 2, true, 1, 0},
        {"four from 42 slides to 5", 42, 4, 5, 2, false, 0, 1},
        {"ninety-five and five is exactly 100", 95, 5, 100, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWithUserOn(Color::RED);
        // Puts the token straight on the box without a roll. The lists are emptied afterwards so
        // that earlier cases do not add to the counts.
        place(Color::RED, c.from);
        events.clear();
        sounds.clear();
        ASSERT_TRUE(userRolls(c.roll));
        // Reaching 100 ends the match, so there is no next turn to wait for.
        if (c.to == 100) {
            ASSERT_TRUE(framesUntil([] { return game()->getState() == GAME_ENDED; }, 5.f)) << describe();
        } else if (c.rollsAgain) {
            // Red is already the active seat, so waiting for red's turn could succeed before the
            // walk is over. A fixed four seconds also shows that the turn is not handed over late.
            frames(4.f);
            EXPECT_EQ(game()->getActivePlayerIndex(), Color::RED) << describe();
            EXPECT_EQ(game()->getState(), GAME_RUNNING);
            EXPECT_TRUE(page->getDiceButton(Color::RED)->isEnabled());
        } else {
            ASSERT_TRUE(toTurnOf(Color::BLUE)) << describe();
        }
        EXPECT_EQ(boxOf(Color::RED), c.to) << describe();
        EXPECT_EQ(countEvents(Events::EVENT_TOKEN_MOVEMENT_DONE), c.walks);
        EXPECT_EQ(countSounds("chestopen.mp3"), c.climbs);
        EXPECT_EQ(countSounds("kill.mp3"), c.slides);
    }
}

TEST_F(SSMatchTurnTest, TheFeeIsChargedOnceAtRedsFirstTurnAndTheRoundCountsRedsTurns) {
    for (LudoColor user : {Color::RED, Color::BLUE}) {
        SCOPED_TRACE(user);
        // The loop variable hides the fixture's user, hence this->. Coins are refilled on each
        // pass, otherwise the second would start from 4500.
        this->user->setCoins(5000);
        openWithUserOn(user);
        EXPECT_EQ(this->user->getCoins(), 5000 - kFee);
        EXPECT_EQ(game()->getRound(), 1);
        const LudoColor bot = botColor();
        // Two turns each, every roll a number that cannot enter.
        for (int turn = 0; turn < 4; ++turn) {
            const LudoColor active = game()->getActivePlayerIndex();
            const LudoColor other = active == Color::RED ? Color::BLUE : Color::RED;
            if (active == user) {
                ASSERT_TRUE(userRolls(3));
            } else {
                ASSERT_EQ(active, bot);
                nextRoll(3);
            }
            ASSERT_TRUE(toTurnOf(other)) << describe();
            // Integer division gives rounds 1, 2, 2, 3 after turns 0 to 3: the number rises only
            // when the turn comes back to red.
            EXPECT_EQ(game()->getRound(), (turn + 1) / 2 + 1) << turn;
        }
        EXPECT_EQ(this->user->getCoins(), 5000 - kFee);
    }
}

TEST_F(SSMatchTurnTest, TheBotPlaysItsTurnsByPressingItsOwnDice) {
    openWithUserOn(Color::BLUE);
    // Red (the bot) enters with a 6, rolls again and climbs: 6 to box 6, then 1 to 7, up to 29.
    nextRoll(6);
    // nextRoll replaces the seed, so the 1 may be seeded only after the 6 has been drawn. The
    // token standing on box 6 proves that.
    ASSERT_TRUE(framesUntil([] { return boxOf(Color::RED) == 6; }, 6.f)) << describe();
    nextRoll(1);
    ASSERT_TRUE(toTurnOf(Color::BLUE)) << describe();
    EXPECT_EQ(boxOf(Color::RED), 29);
    EXPECT_EQ(countSounds("chestopen.mp3"), 1);
    // The user's turn: the dice is the user's to press, and the bot does not touch it.
    EXPECT_TRUE(page->getDiceButton(Color::BLUE)->isEnabled());
    frames(5.f);
    EXPECT_EQ(game()->getActivePlayerIndex(), Color::BLUE);
    EXPECT_EQ(boxOf(Color::BLUE), 0);
}

TEST_F(SSMatchTurnTest, TheStartIsCountedOnlyWhenTheUserPlaysRed) {
    for (LudoColor user : {Color::RED, Color::BLUE}) {
        SCOPED_TRACE(user);
        // Empties the counter queue so that a start counted in the previous pass cannot be found
        // in this one.
        StatsController::reset();
        openWithUserOn(user);
        // The fee is charged either way (see above); only the count differs.
        const std::string queued = StatsController::sharedController()->serializeCounterQueue();
        // Checks both directions at once: the entry must be present for red and absent for blue.
        EXPECT_EQ(queued.find("|game,1,start,2ss,") != std::string::npos, user == Color::RED) << queued;
    }
}

// The seat whose time ran out is still the active one through the hand-over pause; its dice
// must not roll then.
TEST_F(SSMatchTurnTest, TheUsersDiceIsOffOnceItsTurnTimedOut) {
    openWithUserOn(Color::RED);
    ASSERT_TRUE(page->getDiceButton(Color::RED)->isEnabled());
    seat(Color::RED)->setTimeLeft(0);
    // Drives exactly one frame, enough to notice the expired time but not to finish the hand-over.
    frames(kFrame);
    ASSERT_EQ(seat(Color::RED)->getTurnsMissed(), 1);
    ASSERT_EQ(game()->getActivePlayerIndex(), Color::RED);
    EXPECT_FALSE(page->getDiceButton(Color::RED)->isEnabled());
    events.clear();
    // A six would enter the board and roll again, so a press that got through could not go
    // unnoticed.
    nextRoll(6);
    tapDice(Color::RED);
    ASSERT_TRUE(toTurnOf(Color::BLUE)) << describe();
    // Gives a late roll time to appear. countEvents looks at the name alone, so a roll by blue
    // would count too: this wait has to end before the bot presses.
    frames(1.5f);
    EXPECT_EQ(countEvents(Events::EVENT_PLAYER_DICE_RESULT), 0);
    EXPECT_TRUE(seat(Color::RED)->getAllRolledNumbers().empty());
    EXPECT_EQ(boxOf(Color::RED), 0);
}
