/*
 * Opens matches on the real page and checks what the shared board controller does around play
 * itself: seating, bots joining, the entry fee, event payloads, leaving, chat, gifts and the queue
 * of pending actions. A test opens the page with a mode and a seat count, runs frames until the
 * state it needs, then acts through the controller, the event publisher or the injected input.
 * Results are read back from the game model, its seats, the user's coins and the popup controller.
 * The controller outlives a page, so a test that needs a second match from scratch resets it and
 * removes the old page first; showing a page again without that reset is a case of its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "Match/ActiveChat.h"
#include "Match/GameBot.h"
#include "MatchTestSupport.h"
#include "Shell/SceneController.h"

using namespace engine;

namespace {

class MatchSetUpTest : public match_test::ControllerFixture {};

TEST_F(MatchSetUpTest, PassAndPlaySeatsTwoPlayersOnRedAndYellow) {
    open(opening(Mode::PASS_AND_PLAY, 2));
    EXPECT_EQ(game()->getState(), GAME_COUNTDOWN);
    EXPECT_TRUE(seat(Color::RED)->getPlaying());
    EXPECT_EQ(seat(Color::RED)->getName(), "Player 1");
    EXPECT_TRUE(seat(Color::YELLOW)->getPlaying());
    EXPECT_EQ(seat(Color::YELLOW)->getName(), "Player 2");
    // An unused seat in pass-and-play has no player object, whereas a bot's seat exists before the
    // bot arrives and merely reports that it is not playing.
    EXPECT_EQ(seat(Color::GREEN), nullptr);
    // Without chat the getter gives null, not an empty list, so callers have to check before
    // reading a size.
    EXPECT_EQ(controller()->getAllChats(), nullptr);
}

TEST_F(MatchSetUpTest, BotsJoinOneASecondInColourOrderTheFirstTwoSmart) {
    struct Case {
        LudoColor user;
        std::vector<LudoColor> bots;
    };
    for (const Case& c : {Case{Color::RED, {Color::GREEN, Color::YELLOW, Color::BLUE}},
                          Case{Color::YELLOW, {Color::RED, Color::GREEN, Color::BLUE}}}) {
        SCOPED_TRACE(c.user);
        // The user's colour is drawn from the generator, so seeds are tried until one gives the
        // wanted colour. Each try needs a new controller, and controller() must come before
        // srand48, because creating it seeds the generator and would overwrite the seed.
        for (long s = 1; s < 200; ++s) {
            BoardController::reset();
            if (page) page->removeFromParent();
            controller();
            srand48(s);
            open(opening(Mode::BOTS, 4));
            if (game()->getMyPlayer()->getPlayerColor() == c.user) break;
        }
        // If none of the 199 seeds gave the colour, the test stops here instead of checking the
        // wrong seats.
        ASSERT_EQ(game()->getMyPlayer()->getPlayerColor(), c.user);
        EXPECT_EQ(game()->getState(), GAME_SEARCHING);
        for (std::size_t i = 0; i < c.bots.size(); ++i) {
            EXPECT_FALSE(seat(c.bots[i])->getPlaying());
            frames(1.f);
            EXPECT_TRUE(seat(c.bots[i])->getPlaying()) << "bot " << i;
            EXPECT_TRUE(seat(c.bots[i])->isBot());
            // The seats further down the list must still be waiting, which shows that one second
            // brings one bot and not several.
            for (std::size_t later = i + 1; later < c.bots.size(); ++later) {
                EXPECT_FALSE(seat(c.bots[later])->getPlaying());
            }
        }
        EXPECT_EQ(game()->getState(), GAME_COUNTDOWN);
        std::vector<int> types;
        // Types follow the order of joining, not the colour: with the user on red, green and
        // yellow are smart; with the user on yellow, red and green are. Blue joins last in both
        // cases and is the random one.
        for (LudoColor color : c.bots) types.push_back(seat(color)->getLogicHandler()->getType());
        EXPECT_EQ(types, (std::vector<int>{BOT_SMART, BOT_SMART, BOT_RANDOM}));
    }
}

TEST_F(MatchSetUpTest, ANewMatchStartsCleanAndDropsTheLastOne) {
    open(opening(Mode::BOTS, 4));
    controller()->pushToPendingActions("DR", Value(ValueMap{{"IN", Value(1)}, {"NM", Value(3)}}));
    // An action without a name is dropped at the door, so the queue holds one entry and not two.
    controller()->pushToPendingActions("", Value());
    EXPECT_EQ(controller()->getPendingActions().size(), 1u);
    // The page is shown again for another match: one model, from nothing, and the first
    // match's bot arrivals gone with it.
    controller()->boardReady(opening(Mode::PASS_AND_PLAY, 4));
    EXPECT_NE(game(), nullptr);
    EXPECT_TRUE(controller()->getPendingActions().empty());
    // -1 means that no next turn has been set.
    EXPECT_EQ(controller()->getNextTurnIndex(), -1);
    EXPECT_EQ(game()->getCurrGameMode(), Mode::PASS_AND_PLAY);
    // Two seconds would bring in two bots at one a second, so a timer left over from the first
    // match would turn a local seat into a bot here.
    frames(2.f);
    for (const auto& entry : game()->getAllPlayers()) EXPECT_FALSE(entry.second->isBot());
}

TEST_F(MatchSetUpTest, TheFirstTurnChargesTheEntryFeeOnce) {
    const std::int64_t coins = user->getCoins();
    open(opening(Mode::BOTS, 4));
    // Three bots at one a second need three seconds; the limit of five leaves some slack.
    ASSERT_TRUE(framesUntil([] { return game()->getState() == GAME_COUNTDOWN; }, 5.f));
    ASSERT_TRUE(toFirstTurn());
    EXPECT_EQ(user->getCoins(), coins - 500);
    EXPECT_EQ(game()->getRound(), 1);
    // Later turns of red do not charge again.
    startTurn(Color::RED);
    EXPECT_EQ(user->getCoins(), coins - 500);
}

TEST_F(MatchSetUpTest, SeatColoursFromOutsideAreChecked) {
    open(opening(Mode::PASS_AND_PLAY, 2));
    ASSERT_TRUE(toFirstTurn());
    // Red, 1, has the turn. 0, 7 and -1 are no colours, 2 is green, whose seat is empty in a match
    // of two, and "1" has the wrong type. 4294967297 is 2^32 + 1, which would turn into red's 1 if
    // it were cut to 32 bits.
    for (const Value& color : {Value(0), Value(2), Value(7), Value(-1), Value("1"), Value(4294967297LL)}) {
        SCOPED_TRACE(color.getDescription());
        PWEventPublisher::getInstance()->publishEvent(
            Events::EVENT_PLAYER_DICE_RESULT, Value(ValueMap{{"number", Value(3)}, {"color", color}}));
        PWEventPublisher::getInstance()->publishEvent(
            Events::EVENT_PLAYER_TOKEN_SELECTED, Value(ValueMap{{"TK", Value(1)}, {"color", color}}));
        if (color.getType() == Value::Type::INTEGER) controller()->playerLeft(color.asInt());
        EXPECT_EQ(game()->getState(), GAME_RUNNING);
        EXPECT_EQ(activeColor(), Color::RED);
    }
    // Payloads without their required keys do nothing either.
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_PLAYER_DICE_RESULT, Value(ValueMap{{"number", Value(3)}}));
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_TOKEN_MOVEMENT_DONE, Value());
    EXPECT_EQ(game()->getState(), GAME_RUNNING);
}

TEST_F(MatchSetUpTest, ExitWarningsByCase) {
    EXPECT_EQ(controller()->getGameExitWarnMessage(), "Do you really want to exit ?");
    open(opening(Mode::BOTS, 4));
    EXPECT_EQ(controller()->getGameExitWarnMessage(),
              "Are you sure you want to quit the game ? You will lost the entry fee!");
    // A rank means the user's own match is decided, so the warning no longer speaks of a lost fee.
    game()->getMyPlayer()->setRank(2);
    EXPECT_EQ(controller()->getGameExitWarnMessage(),
              "Are you sure you want to quit the game ? Your friends might not like it.");
    // No rank has been given at the private table, yet the text about friends appears: here the
    // mode decides, not the rank.
    PageExtra table = opening(Mode::PRIVATE_TABLE, 2);
    controller()->initNewGame(table, false);
    ValueMap me = user->getValueMapInfo();
    controller()->setNewPlayer(Color::RED, me);
    EXPECT_EQ(controller()->getGameExitWarnMessage(),
              "Are you sure you want to quit the game ? Your friends might not like it.");
}

TEST_F(MatchSetUpTest, LeavingARunningMatchAsksFirstAndTheResultScreenDoesNot) {
    open(opening(Mode::BOTS, 4));
    ASSERT_TRUE(toFirstTurn());
    input.pressBack();
    ASSERT_TRUE(PopupController::sharedController()->isPopupOpen());
    EXPECT_FALSE(PopupController::sharedController()->isTopPopupStubborn());
    ASSERT_EQ(input.tapNode("gpBtnLeft"), engine::InputInjector::TapResult::TAPPED);  // "YES"
    EXPECT_EQ(game(), nullptr);
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->isUpdateScheduled(controller()));
    // The way back, on the next pass, is the lobby page on the main scene pushed over this one;
    // then back to this scene.
    runFrames(1);
    ASSERT_TRUE(SceneController::sharedController()->checkCurrentPage(PageNames::PAGE_LOBBY));
    // The lobby's scene lies on top, so it has to be popped before the second half can work with
    // this test's own scene.
    engine::Director::getInstance()->popScene();
    SceneController::reset();
    runFrames(1);

    BoardController::reset();
    page->removeFromParent();
    open(opening(Mode::PASS_AND_PLAY, 2));
    ASSERT_TRUE(toFirstTurn());
    // With two seats, one leaving ends the match, which is the shortest way to the result screen.
    controller()->playerLeft(Color::YELLOW);  // the match ends
    ASSERT_TRUE(controller()->isGameInResultScreen());
    ASSERT_TRUE(PopupController::sharedController()->isTopPopupStubborn());
    input.pressBack();
    EXPECT_EQ(game(), nullptr);
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
}

TEST_F(MatchSetUpTest, ChatAndGiftsOfAMatchAgainstBots) {
    open(opening(Mode::BOTS, 4));
    ASSERT_TRUE(toFirstTurn());
    const LudoColor me = game()->getMyPlayer()->getPlayerColor();
    const LudoColor other = me == Color::RED ? Color::GREEN : Color::RED;
    controller()->sendMyChatMessage("hello");
    ASSERT_EQ(controller()->getAllChats()->size(), 1u);
    controller()->onNewChatReceieved(other, "hi");
    EXPECT_EQ(controller()->getAllChats()->size(), 2u);
    controller()->blockChat(other);
    controller()->onNewChatReceieved(other, "muted");
    UserController::sharedController()->toggleChat(false);
    // This is a third seat, neither the user's nor the blocked one: for a blue user it is yellow
    // while red is blocked. Its message can therefore be lost only to the chat switch, not to the
    // block.
    controller()->onNewChatReceieved(me == Color::BLUE ? Color::YELLOW : Color::BLUE, "chat off");
    // The switch belongs to the shared user controller, so it is turned back on before the test
    // goes on.
    UserController::sharedController()->toggleChat(true);
    EXPECT_EQ(controller()->getAllChats()->size(), 2u);

    // Away from the server a gift is charged at once: the rose's 100 coins at the factor of
    // room 1 (100 coins a match, so 0.01), that is 1 coin.
    const std::int64_t coins = user->getCoins();
    controller()->sendGift(other, "1");
    EXPECT_EQ(user->getCoins(), coins - 1);
    // A seat that does not exist and a gift that is not known must both leave the coins alone.
    controller()->sendGift(9, "1");
    controller()->sendGift(other, "no such gift");
    EXPECT_EQ(user->getCoins(), coins - 1);
}

// However long a run of token choices that the chooser's closing cancelled, one pass takes it
// and applies what follows in the same call; the run costs about its length.
TEST_F(MatchSetUpTest, ALongRunOfCancelledTokenChoicesGoesInOnePass) {
    open(opening(Mode::BOTS, 4));
    ASSERT_TRUE(toFirstTurn());
    // 50,000 pairs make 100,000 entries. At this length a pass that called itself for each pair
    // would need a very deep stack, and one that shifted the remaining queue each time would take
    // quadratic time.
    constexpr int kPairs = 50000;
    for (int i = 0; i < kPairs; ++i) {
        controller()->pushToPendingActions("TS", Value(ValueMap{{"IN", Value(1)}, {"TK", Value(1)}, {"color", Value(2)}}));
        controller()->pushToPendingActions("TH", Value());
    }
    controller()->pushToPendingActions("NT", Value(ValueMap{{"IN", Value(2)}}));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(controller()->tryPendingAction());
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(controller()->getPendingActions().empty());
    // "IN" counts seats from 0 and colours count from 1, so 2 comes out as yellow, 3.
    EXPECT_EQ(controller()->getNextTurnIndex(), Color::YELLOW);
    EXPECT_LT(took, std::chrono::seconds(2));

    // A run with nothing after it leaves nothing to apply.
    controller()->pushToPendingActions("TS", Value(ValueMap{{"TK", Value(1)}, {"color", Value(2)}}));
    controller()->pushToPendingActions("TH", Value());
    // False says that nothing was applied, not that the queue is untouched: the cancelled pair is
    // still taken out.
    EXPECT_FALSE(controller()->tryPendingAction());
    EXPECT_TRUE(controller()->getPendingActions().empty());
}

}  // namespace
