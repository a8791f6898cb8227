#include <gtest/gtest.h>
#include "engine/ui/Button.h"

#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "Match/GameBot.h"
#include "MatchTestSupport.h"
#include "support/ConfigFolder.h"

using match_test::ints;
using match_test::values;

using namespace engine;

namespace {

class TurnControlTest : public match_test::ControllerFixture {
protected:
    // A running pass-and-play match with every token in its yard and red to move.
    void openPassAndPlay(int players) {
        open(opening(Mode::PASS_AND_PLAY, players));
        ASSERT_TRUE(toFirstTurn());
        startTurn(Color::RED);
    }
    bool tapUnder(engine::Node* from, const std::vector<std::string>& path) {
        engine::Node* node = from;
        for (const std::string& name : path) node = node ? node->getChildByName(name) : nullptr;
        return node && input.tapNode(node) == engine::InputInjector::TapResult::TAPPED;
    }
    bool backToRunning() {
        return framesUntil([] { return game()->getState() == GAME_RUNNING; }, 10.f);
    }
    bool handedTo(LudoColor color) {
        return framesUntil([color] { return activeColor() == color && game()->getState() == GAME_RUNNING; }, 2.f);
    }
    GameState state() const { return game()->getState(); }
};

TEST_F(TurnControlTest, SixesGiveRollsAndTheNumbersAreSpentOneChoiceAtATime) {
    openPassAndPlay(4);
    roll(Color::RED, 6);
    EXPECT_EQ(state(), GAME_RUNNING);
    EXPECT_EQ(activeColor(), Color::RED);
    roll(Color::RED, 6);
    roll(Color::RED, 3);
    EXPECT_EQ(ints(seat(Color::RED)->getAllRolledNumbers()), (std::vector<int>{6, 6, 3}));
    EXPECT_EQ(activeColor(), Color::RED);

    // A token chosen in its yard with several numbers leaves with a six, no chooser asked.
    ASSERT_TRUE(tapOnPage("main/redpiece1"));
    EXPECT_EQ(state(), GAME_TOKEN_MOVING);
    EXPECT_EQ(ints(seat(Color::RED)->getAllRolledNumbers()), (std::vector<int>{6, 3}));
    ASSERT_TRUE(backToRunning());
    EXPECT_EQ(fieldOf(Color::RED, 1), 1);

    // On the track with two numbers: the number chooser decides.
    ASSERT_TRUE(tapOnPage("main/redpiece1"));
    ASSERT_TRUE(page->tooltipNode->isVisible());
    ASSERT_TRUE(tapUnder(page->tooltipNode, {"base", "num6Btn"}));
    ASSERT_TRUE(framesUntil([] { return fieldOf(Color::RED, 1) == 7; }, 5.f));

    // One number and one token that can use it: the move happens by itself, then the turn passes.
    ASSERT_TRUE(framesUntil([] { return fieldOf(Color::RED, 1) == 10; }, 5.f));
    EXPECT_TRUE(seat(Color::RED)->getAllRolledNumbers().empty());
    EXPECT_TRUE(handedTo(Color::GREEN));
}

TEST_F(TurnControlTest, ACaptureAndAGoalEachGiveARollAndKeepTheUnspentNumbers) {
    openPassAndPlay(4);
    place(Color::RED, 1, 10);
    place(Color::GREEN, 1, 13);
    place(Color::RED, 2, 57);
    redraw();
    roll(Color::RED, 6);
    roll(Color::RED, 3);
    ASSERT_TRUE(tapOnPage("main/redpiece1"));
    ASSERT_TRUE(tapUnder(page->tooltipNode, {"base", "num3Btn"}));
    ASSERT_TRUE(framesUntil([] { return fieldOf(Color::GREEN, 1) == 0; }, 5.f)) << describe();
    EXPECT_EQ(fieldOf(Color::RED, 1), 13);
    EXPECT_EQ(activeColor(), Color::RED);
    EXPECT_TRUE(seat(Color::RED)->getRolledNumbers().empty());
    EXPECT_EQ(ints(seat(Color::RED)->getPreKilledNumbers()), (std::vector<int>{6}));
    EXPECT_EQ(countSounds("kill.mp3"), 1);
    ASSERT_TRUE(backToRunning());

    // The roll after the capture; the kept six and the new number are spent together.
    roll(Color::RED, 1);
    EXPECT_EQ(ints(seat(Color::RED)->getAllRolledNumbers()), (std::vector<int>{1, 6}));
    ASSERT_TRUE(tapOnPage("main/redpiece2"));  // at the end of its column: only the 1 fits
    ASSERT_TRUE(framesUntil([] { return fieldOf(Color::RED, 2) == 99; }, 5.f)) << describe();
    EXPECT_EQ(activeColor(), Color::RED);
    EXPECT_EQ(ints(seat(Color::RED)->getPreKilledNumbers()), (std::vector<int>{6}));
    EXPECT_EQ(seat(Color::RED)->getRank(), -1);
}

TEST_F(TurnControlTest, TheLastTokenHomeRanksThePlayerAndPassesTheTurn) {
    openPassAndPlay(4);
    for (int token = 2; token <= 4; ++token) place(Color::RED, token, 99);
    place(Color::RED, 1, 56);
    redraw();
    roll(Color::RED, 2);
    ASSERT_TRUE(handedTo(Color::GREEN)) << describe();
    EXPECT_EQ(seat(Color::RED)->getRank(), 1);
    EXPECT_TRUE(seat(Color::RED)->isGameOver());
    EXPECT_TRUE(controller()->isGameRunning());
}

TEST_F(TurnControlTest, AThirdSixIsOfferedForUndoOnlyToTheUserWithAPrice) {
    struct Case {
        const char* who;
        bool bots;         // mode 2 (the user and bots) or pass-and-play
        bool userRolls;    // else a bot or a local human
        bool price;
        bool offered;
    };
    const Case cases[] = {
        {"the user, with a price", true, true, true, true},
        {"the user, without a price", true, true, false, false},
        {"a bot", true, false, true, false},
        {"a local human", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        test_support::ConfigFolder config;
        if (!c.price) config.write("baseConfig", "{}");
        if (c.bots) {
            openBotsMatchWithUserOn(Color::GREEN);
        } else {
            BoardController::reset();
            if (page) page->removeFromParent();
            open(opening(Mode::PASS_AND_PLAY, 4));
            ASSERT_TRUE(toFirstTurn());
        }
        const LudoColor who = c.userRolls ? Color::GREEN : Color::YELLOW;
        startTurn(who);
        for (int i = 0; i < 3; ++i) roll(who, 6);
        EXPECT_EQ(page->undoDiceRollNode->isVisible(), c.offered);
        if (c.offered) {
            EXPECT_EQ(activeColor(), who);
            EXPECT_EQ(ints(seat(who)->getAllRolledNumbers()), (std::vector<int>{6, 6, 6}));
        } else {
            EXPECT_TRUE(seat(who)->getAllRolledNumbers().empty());
            EXPECT_EQ(state(), GAME_TURN_HANDOVER);
        }
    }
}

TEST_F(TurnControlTest, TheUndoOfferAnswered) {
    openBotsMatchWithUserOn(Color::GREEN);
    engine::Node* undo = page->undoDiceRollNode;
    const int potions = user->getPotions();

    // Bought: the third six goes, the gems are paid, and the user rolls again.
    startTurn(Color::GREEN);
    for (int i = 0; i < 3; ++i) roll(Color::GREEN, 6);
    ASSERT_TRUE(tapUnder(undo, {"base", "view1", "yesBtn"}));
    EXPECT_FALSE(undo->isVisible());
    EXPECT_EQ(user->getPotions(), potions - 5);
    EXPECT_EQ(ints(seat(Color::GREEN)->getAllRolledNumbers()), (std::vector<int>{6, 6}));
    EXPECT_EQ(activeColor(), Color::GREEN);
    EXPECT_EQ(state(), GAME_RUNNING);

    // Declined with nothing else to spend: the turn passes.
    startTurn(Color::GREEN);
    for (int i = 0; i < 3; ++i) roll(Color::GREEN, 6);
    ASSERT_TRUE(tapUnder(undo, {"base", "view1", "noBtn"}));
    EXPECT_TRUE(seat(Color::GREEN)->getAllRolledNumbers().empty());
    EXPECT_EQ(state(), GAME_TURN_HANDOVER);
    EXPECT_EQ(user->getPotions(), potions - 5);
    ASSERT_TRUE(handedTo(Color::YELLOW));

    // Left open until the turn runs out: the offer goes with the turn.
    startTurn(Color::GREEN);
    for (int i = 0; i < 3; ++i) roll(Color::GREEN, 6);
    ASSERT_TRUE(undo->isVisible());
    frames(30.5f);
    EXPECT_FALSE(undo->isVisible());
    EXPECT_EQ(seat(Color::GREEN)->getTurnsMissed(), 1);
}

TEST_F(TurnControlTest, ThreeMissedTurnsEndASeat) {
    openPassAndPlay(4);
    for (int miss = 1; miss <= 3; ++miss) {
        startTurn(Color::RED);
        frames(30.5f);
        EXPECT_EQ(seat(Color::RED)->getTurnsMissed(), miss);
        if (miss < 3) {
            EXPECT_FALSE(seat(Color::RED)->hasGameLeft());
            EXPECT_TRUE(handedTo(Color::GREEN));
        }
    }
    EXPECT_TRUE(seat(Color::RED)->hasGameLeft());
    EXPECT_EQ(seat(Color::RED)->getRank(), 4);
    EXPECT_TRUE(handedTo(Color::GREEN));
    EXPECT_TRUE(controller()->isGameRunning());
}

TEST_F(TurnControlTest, TheUsersThirdMissEndsTheMatchOnThisDevice) {
    openBotsMatchWithUserOn(Color::YELLOW);
    for (int miss = 1; miss <= 3; ++miss) {
        startTurn(Color::YELLOW);
        frames(30.5f);
    }
    EXPECT_EQ(state(), GAME_STOPPED);
    EXPECT_TRUE(PopupController::sharedController()->isTopPopupStubborn());
    ASSERT_EQ(input.tapNode("gpBtnLeft"), engine::InputInjector::TapResult::TAPPED);
    EXPECT_EQ(game(), nullptr);
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
}

TEST_F(TurnControlTest, DeparturesOfTheActiveAndOfAWaitingSeat) {
    openPassAndPlay(4);
    place(Color::YELLOW, 1, 20);
    // A waiting seat leaves: its tokens go home, it takes the worst rank, red keeps the turn.
    controller()->playerLeft(Color::YELLOW);
    EXPECT_TRUE(seat(Color::YELLOW)->hasGameLeft());
    EXPECT_EQ(seat(Color::YELLOW)->getRank(), 4);
    EXPECT_EQ(fieldOf(Color::YELLOW, 1), 0);
    EXPECT_EQ(activeColor(), Color::RED);
    EXPECT_EQ(state(), GAME_RUNNING);
    // Leaving twice changes nothing.
    controller()->playerLeft(Color::YELLOW);
    EXPECT_EQ(seat(Color::YELLOW)->getRank(), 4);
    EXPECT_EQ(seat(Color::GREEN)->getRank(), -1);
    // The active seat leaves: the turn passes to the next seat that still plays.
    controller()->playerLeft(Color::RED);
    EXPECT_EQ(seat(Color::RED)->getRank(), 3);
    EXPECT_TRUE(handedTo(Color::GREEN));
    // The last but one leaves: the match ends.
    controller()->playerLeft(Color::GREEN);
    EXPECT_TRUE(controller()->isGameInResultScreen());
    EXPECT_EQ(seat(Color::BLUE)->getRank(), 1);
}

TEST_F(TurnControlTest, AFinishedSeatThatLeavesKeepsItsRank) {
    openPassAndPlay(4);
    for (int token = 1; token <= 4; ++token) place(Color::GREEN, token, 99);
    seat(Color::GREEN)->setPlayerState(PLAYER_FINISHED);
    game()->setRank(Color::GREEN);
    controller()->playerLeft(Color::GREEN);
    EXPECT_EQ(seat(Color::GREEN)->getRank(), 1);
    EXPECT_EQ(fieldOf(Color::GREEN, 1), 99);
    EXPECT_EQ(activeColor(), Color::RED);
    EXPECT_EQ(state(), GAME_RUNNING);
}

TEST_F(TurnControlTest, TheHandOverPausesAndSkipsFinishedAndLeftSeats) {
    openPassAndPlay(4);
    seat(Color::GREEN)->setPlayerState(PLAYER_FINISHED);
    game()->setRank(Color::GREEN);
    controller()->playerLeft(Color::YELLOW);
    roll(Color::RED, 2);  // every token in the yard: nothing can move
    EXPECT_EQ(state(), GAME_TURN_HANDOVER);
    frames(0.4f);
    EXPECT_EQ(activeColor(), Color::RED);
    EXPECT_TRUE(handedTo(Color::BLUE));
}

TEST_F(TurnControlTest, ABotsAnswerAfterItsTurnHasPassedDoesNothing) {
    openBotsMatchWithUserOn(Color::RED);
    startTurn(Color::GREEN);  // a bot: its dice press is on its way
    GameBot* bot = seat(Color::GREEN)->getLogicHandler();
    ASSERT_NE(bot, nullptr);
    ASSERT_TRUE(engine::Director::getInstance()->getScheduler()->isScheduled(GameBot::kDiceKey, bot));
    startTurn(Color::RED);  // the turn moved on (a time-out, a reconnect)
    const std::size_t rolled = seat(Color::GREEN)->getAllRolledNumbers().size();
    frames(3.f);
    EXPECT_EQ(seat(Color::GREEN)->getAllRolledNumbers().size(), rolled);
    EXPECT_EQ(activeColor(), Color::RED);
}

// A seat whose timer ran out stays the active one through the hand-over pause. A bot answer
// landing in that pause must not move for it: the move would run into the next seat's turn.
TEST_F(TurnControlTest, ABotsAnswerAfterItsTurnTimedOutDoesNothing) {
    openBotsMatchWithUserOn(Color::BLUE);
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    startTurn(Color::GREEN);
    GameBot* bot = seat(Color::GREEN)->getLogicHandler();
    ASSERT_NE(bot, nullptr);
    scheduler->unschedule(GameBot::kDiceKey, bot);  // the test rolls for it
    const std::vector<int> fields{24, 44, 44, 14};
    for (int t = 1; t <= 4; ++t) place(Color::GREEN, t, fields[t - 1]);
    redraw();
    roll(Color::GREEN, 2);  // four tokens can move: the bot is asked which
    ASSERT_TRUE(scheduler->isScheduled(GameBot::kTokenKey, bot));

    seat(Color::GREEN)->setTimeLeft(0);
    frames(kFrame);
    ASSERT_EQ(seat(Color::GREEN)->getTurnsMissed(), 1);
    ASSERT_EQ(state(), GAME_TURN_HANDOVER);
    ASSERT_EQ(activeColor(), Color::GREEN);
    // The hand-over is held so that the answer falls due inside its pause.
    scheduler->pauseTarget(controller());
    ASSERT_TRUE(framesUntil([&] { return !scheduler->isScheduled(GameBot::kTokenKey, bot); }, 5.f));
    frames(1.f);
    EXPECT_EQ(state(), GAME_TURN_HANDOVER);
    EXPECT_EQ(ints(seat(Color::GREEN)->getAllRolledNumbers()), std::vector<int>{2});
    scheduler->resumeTarget(controller());
    EXPECT_TRUE(handedTo(Color::YELLOW));
    frames(3.f);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(fieldOf(Color::GREEN, t), fields[t - 1]) << t;
}

}  // namespace

namespace {

TEST_F(TurnControlTest, AHandOverWithNobodyToTakeTheTurnKeepsTheMatchAsItStands) {
    openPassAndPlay(4);
    for (LudoColor color : {Color::RED, Color::GREEN, Color::YELLOW, Color::BLUE}) {
        seat(color)->setPlayerState(PLAYER_LEFT);
    }
    controller()->switchTurn(false);
    frames(1.f);
    EXPECT_EQ(activeColor(), Color::RED);
    EXPECT_EQ(state(), GAME_TURN_HANDOVER);
    EXPECT_FALSE(controller()->isGameInResultScreen());
}

// The user's dice after a time-out: the seat is still the active one through the hand-over
// pause, and a press then would roll a number into the turn that is over.
TEST_F(TurnControlTest, TheUsersDiceIsOffOnceItsTurnTimedOut) {
    openBotsMatchWithUserOn(Color::BLUE);
    startTurn(Color::BLUE);
    frames(0.2f);
    engine::ui::Button* dice = page->getDiceButton(Color::BLUE);
    ASSERT_NE(dice, nullptr);
    ASSERT_TRUE(dice->isEnabled());
    seat(Color::BLUE)->setTimeLeft(0);
    frames(kFrame);
    ASSERT_EQ(state(), GAME_TURN_HANDOVER);
    ASSERT_EQ(activeColor(), Color::BLUE);
    EXPECT_FALSE(dice->isEnabled());
    input.tapNode(dice);
    EXPECT_TRUE(seat(Color::BLUE)->getAllRolledNumbers().empty());
    EXPECT_TRUE(handedTo(Color::RED));
    frames(2.f);
    EXPECT_TRUE(seat(Color::BLUE)->getAllRolledNumbers().empty());
    EXPECT_EQ(seat(Color::BLUE)->getTurnsMissed(), 1);
}

}  // namespace
