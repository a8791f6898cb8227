/*
 * Checks the dice of the four seats, the strip of rolled numbers and the offer to undo a roll.
 * Offline, a tap draws the number and gives it to the player at once, and the result event follows
 * when the animation ends. Online, the tap only asks the server, and the dice spins or waits until
 * showDiceResult() brings the number. The tests move time on with advance() and then read the
 * recorded events, sounds and messages, which add up over a test. Handlers look at the running
 * match, so most steps need both makeBoard() and makeGame().
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "BoardTestSupport.h"
#include "Core/Globals.h"
#include "Match/Player.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;
using board_test::BoardFixture;

namespace {

class GameBoardDiceTest : public BoardFixture {
protected:
    // The seed set in one test is global and would make the draws of later tests repeatable too.
    void TearDown() override {
        Globals::unseedUniformRand();
        UserController::reset();
        BoardFixture::TearDown();
    }

    // Gives null when the seat has no dice or the node is not a sprite.
    Sprite* dice(const std::string& panel) { return dynamic_cast<Sprite*>(at(panel + "/dice")); }

    // The cache returns the same object for a name, so a dice's face can be checked by comparing
    // pointers.
    static SpriteFrame* frame(const std::string& name) {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    // One frame that starts the actions just run, then `seconds` in frames of 0.05 s.
    void advance(float seconds) {
        runFrames(1, 0.f);
        // Adding 0.5 before the cut rounds to the nearest whole frame: 0.95 / 0.05 may come out
        // just under 19 in floating point and would otherwise lose a frame.
        runFrames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f);
    }

    // Counts since the start of the test, so a repeated report shows up as a higher number.
    int diceResults() const { return static_cast<int>(eventsNamed(Events::EVENT_PLAYER_DICE_RESULT).size()); }
};

}  // namespace

TEST_F(GameBoardDiceTest, AnOfflineTapRollsTheActiveSeatsDiceAndReportsOnceAfterTheAnimation) {
    makeBoard(Mode::BOTS);
    ActiveGame* game = makeGame(Mode::BOTS);
    Player* red = game->getActivePlayer();
    // Gives red the turn to roll: its dice becomes enabled and fully opaque, while the others are
    // dimmed to an opacity of 100.
    board->playerDiceRoll(Color::RED, true);
    EXPECT_TRUE(board->getDiceButton(Color::RED)->isEnabled());
    EXPECT_EQ(at("redPlayer/diceButton/base")->getOpacity(), 255);
    EXPECT_FALSE(board->getDiceButton(Color::GREEN)->isEnabled());
    EXPECT_EQ(at("greenPlayer/diceButton/base")->getOpacity(), 100);

    // Another seat's dice is dimmed and takes no tap.
    ASSERT_EQ(tap("greenPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(red->getRolledNumbers().empty());

    ASSERT_EQ(tap("redPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    // The number is the player's before any animation.
    ASSERT_EQ(red->getRolledNumbers().size(), 1u);
    const int number = red->getRolledNumbers()[0].asInt();
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 6);
    EXPECT_FALSE(board->getDiceButton(Color::RED)->isEnabled());
    EXPECT_EQ(countSounds("diceroll.mp3"), 1);
    // The tag of the dice sprite carries the face to show, set here before the animation is over.
    EXPECT_EQ(dice("redPlayer")->getTag(), number);

    // Brackets the length of the roll: nothing is reported by 0.90 s, and exactly one result has
    // come by 0.95 s.
    advance(0.90f);
    EXPECT_EQ(diceResults(), 0);
    advance(0.05f);
    ASSERT_EQ(diceResults(), 1);
    const ValueMap result = eventsNamed(Events::EVENT_PLAYER_DICE_RESULT)[0].second.asValueMap();
    EXPECT_EQ(result.at("color").asInt(), Color::RED);
    EXPECT_EQ(result.at("number").asInt(), number);
    EXPECT_EQ(dice("redPlayer")->getSpriteFrame(), frame("dice/red" + std::to_string(number) + ".png"));
    EXPECT_EQ(at("redPlayer/diceButton/base")->getOpacity(), 100);

    // A second tap on the now disabled dice does nothing.
    ASSERT_EQ(tap("redPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    // Longer than a whole roll, so a second one would have been reported by now.
    advance(1.f);
    EXPECT_EQ(diceResults(), 1);
    EXPECT_EQ(red->getRolledNumbers().size(), 1u);
}

TEST_F(GameBoardDiceTest, TheLocalDiceGivesOneToSixWithSixTwiceAsOften) {
    makeBoard(Mode::PASS_AND_PLAY);
    ActiveGame* game = makeGame(Mode::PASS_AND_PLAY);
    Player* red = game->getActivePlayer();
    ui::Button* button = board->getDiceButton(Color::RED);
    std::map<int, int> seen;
    // With a fixed seed the shares below come out the same on each run, so the limits cannot fail
    // by chance.
    Globals::seedUniformRand(4242);  // the same draws every run
    const int draws = 1400;
    for (int i = 0; i < draws; ++i) {
        // The handler is called directly because a roll disables the button, and a real tap would
        // then do nothing. No frames run in the loop.
        board->onButtonClicked(button, ViewUtils::kClicked);  // as a bot presses it
        seen[red->getRolledNumbers().back().asInt()]++;
        // Emptied after each draw so that the numbers do not pile up on the player from one roll
        // to the next.
        red->clearRolledNumbers();
    }
    EXPECT_EQ(seen.size(), 6u);
    // The map is sorted by key, so six entries running from 1 to 6 leave room for no other number.
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 6);
    // If six has weight 2 and the other faces weight 1, its share is 2/7, about 0.286, and that of
    // a one is 1/7, about 0.143. Of 1400 draws that is around 400 sixes and 200 ones; the limits
    // leave a margin on both sides.
    const double six = static_cast<double>(seen[6]) / draws;
    EXPECT_GT(six, 0.24);
    EXPECT_LT(six, 0.33);
    const double one = static_cast<double>(seen[1]) / draws;
    EXPECT_GT(one, 0.10);
    EXPECT_LT(one, 0.19);
}

TEST_F(GameBoardDiceTest, AnOnlineTapAsksTheServerAndSpinsUntilTheNumberComes) {
    makeBoard(Mode::ONLINE);
    makeGame(Mode::ONLINE);
    connectServer();
    board->playerDiceRoll(Color::RED, true);
    ASSERT_EQ(tap("redPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    const auto sent = sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "DR");
    // The request carries no number: the choice is the server's.
    EXPECT_TRUE(sent[0].second.empty());
    EXPECT_FALSE(board->getDiceButton(Color::RED)->isEnabled());
    // No number is known yet, so the spin starts with 1 as its face.
    EXPECT_EQ(dice("redPlayer")->getTag(), 1);

    // The pass ends without a number: grey, waiting, spinner on.
    advance(0.95f);
    // A tag of -1 marks a dice that has finished its pass and is waiting for its number.
    EXPECT_EQ(dice("redPlayer")->getTag(), -1);
    EXPECT_EQ(dice("redPlayer")->getColor(), Color3B::GRAY);
    EXPECT_TRUE(board->diceSpinnerNode->isVisible());
    EXPECT_EQ(diceResults(), 0);

    // The number shows at once and is reported at once.
    board->showDiceResult(Color::RED, 5, true);
    EXPECT_FALSE(board->diceSpinnerNode->isVisible());
    EXPECT_EQ(dice("redPlayer")->getColor(), Color3B::WHITE);
    EXPECT_EQ(dice("redPlayer")->getSpriteFrame(), frame("dice/red5.png"));
    ASSERT_EQ(diceResults(), 1);
    EXPECT_EQ(eventsNamed(Events::EVENT_PLAYER_DICE_RESULT)[0].second.asValueMap().at("number").asInt(), 5);
    // Time for a leftover action to run, which would show as a second report.
    advance(1.f);
    EXPECT_EQ(diceResults(), 1);
}

TEST_F(GameBoardDiceTest, ANumberArrivingDuringTheSpinEndsItWithTwelveMoreFrames) {
    makeBoard(Mode::ONLINE);
    makeGame(Mode::ONLINE);
    // Starts the waiting spin directly, without a tap and without a request to the server.
    board->rollDiceInfinite(Color::BLUE);
    advance(0.3f);
    // The number arrives 0.3 s into the pass. The result is reported between 0.60 s and 0.65 s
    // after this point, not at once as for a waiting dice.
    board->showDiceResult(Color::BLUE, 2, true);
    advance(0.60f);
    EXPECT_EQ(diceResults(), 0);
    advance(0.05f);
    ASSERT_EQ(diceResults(), 1);
    EXPECT_EQ(dice("bluePlayer")->getSpriteFrame(), frame("dice/blue2.png"));
    // The waiting step of the cut pass never runs.
    advance(1.f);
    EXPECT_FALSE(board->diceSpinnerNode->isVisible());
    EXPECT_EQ(dice("bluePlayer")->getTag(), 2);
    EXPECT_EQ(countSounds("diceroll.mp3"), 1);

    // Another player's server roll is shown as a full local roll, with its sound.
    board->showDiceResult(Color::GREEN, 6, false);
    EXPECT_EQ(countSounds("diceroll.mp3"), 2);
    advance(0.95f);
    EXPECT_EQ(diceResults(), 2);
}

TEST_F(GameBoardDiceTest, NormalDiceShowTheirFaceAndAWaitingDiceShowsOne) {
    makeBoard();
    // The three tags cover waiting (-1), a real face (4) and a value outside 1 to 6 (9). Only the
    // real face is kept; the other two fall back to 1.
    dice("redPlayer")->setTag(-1);
    dice("greenPlayer")->setTag(4);
    dice("yellowPlayer")->setTag(9);
    board->makeAllDiceToNormal();
    EXPECT_EQ(dice("redPlayer")->getSpriteFrame(), frame("dice/red1.png"));
    EXPECT_EQ(dice("greenPlayer")->getSpriteFrame(), frame("dice/green4.png"));
    EXPECT_EQ(dice("yellowPlayer")->getSpriteFrame(), frame("dice/yellow1.png"));
}

TEST_F(GameBoardDiceTest, TheStripShowsTheFirstFiveUnspentNumbers) {
    makeBoard();
    ActiveGame* game = makeGame(Mode::BOTS);
    Player* red = game->getActivePlayer();
    // Three rolled and four prekilled numbers make seven, two more than the strip has slots.
    for (int n : {6, 6, 3}) red->updateRolledNumbers(n, false);
    for (int n : {2, 5, 1, 4}) red->updatePrekilledNumber(n);
    board->updateRolledNumber(red);
    EXPECT_TRUE(at("redPlayer/rolledNumbers")->isVisible());
    // The strip takes the place of the name, so just one of the two is visible at a time.
    EXPECT_FALSE(at("redPlayer/name")->isVisible());
    // The expected order is taken from the player and not written out here, so the test checks the
    // strip and not how the two lists are joined.
    const ValueVector all = red->getAllRolledNumbers();
    for (int j = 1; j <= 5; ++j) {
        auto* slot = dynamic_cast<Sprite*>(at("redPlayer/rolledNumbers/roll" + std::to_string(j)));
        EXPECT_TRUE(slot->isVisible());
        EXPECT_EQ(slot->getSpriteFrame(), frame("dice/red" + std::to_string(all[j - 1].asInt()) + ".png"));
    }
    // After this call with true and the clearing below, a single number is left and the second
    // slot has to be hidden again.
    red->updateRolledNumbers(4, true);
    red->clearPreKilledNumbers();
    board->updateRolledNumber(red);
    EXPECT_TRUE(at("redPlayer/rolledNumbers/roll1")->isVisible());
    EXPECT_FALSE(at("redPlayer/rolledNumbers/roll2")->isVisible());
    red->clearRolledNumbers();
    board->updateRolledNumber(red);
    EXPECT_TRUE(at("redPlayer/name")->isVisible());
    EXPECT_FALSE(at("redPlayer/rolledNumbers")->isVisible());
}

TEST_F(GameBoardDiceTest, EachSlotOfTheStripThatExistsTakesTheNextNumber) {
    makeBoard();
    ActiveGame* game = makeGame(Mode::BOTS);
    Player* red = game->getActivePlayer();
    // With roll2 gone, the second number must move on to roll3 instead of being lost: 6, 6, 3 fill
    // roll1, roll3 and roll4, and roll5 stays hidden.
    at("redPlayer/rolledNumbers/roll2")->removeFromParent();
    for (int n : {6, 6, 3}) red->updateRolledNumbers(n, false);
    board->updateRolledNumber(red);
    const struct {
        const char* slot;
        int face;  // 0: hidden
    } expected[] = {{"roll1", 6}, {"roll3", 6}, {"roll4", 3}, {"roll5", 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.slot);
        auto* slot = dynamic_cast<Sprite*>(at(std::string("redPlayer/rolledNumbers/") + e.slot));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->isVisible(), e.face != 0);
        if (e.face != 0) {
            EXPECT_EQ(slot->getSpriteFrame(), frame("dice/red" + std::to_string(e.face) + ".png"));
        }
    }
}

TEST_F(GameBoardDiceTest, UndoOfferChargesExactlyItsPriceAndAnswersTheServer) {
    makeBoard(Mode::ONLINE);
    ActiveGame* game = makeGame(Mode::ONLINE);
    connectServer();
    User* user = UserController::sharedController()->getCurrentUser();
    // Exactly the price of the offer below, so accepting is just possible and leaves 10 - 10 = 0.
    user->setPotions(10);
    // The arguments after the color are the number to be undone, the price in gems and the
    // message.
    board->showUndoDiceRoll(Color::RED, 6, 10, "6 6 6, Want to \nundo last 6 ?");
    EXPECT_TRUE(at("undoDiceRoll")->isVisible());
    EXPECT_EQ(dynamic_cast<ui::Text*>(at("undoDiceRoll/base/view1/message"))->getString(), "6 6 6, Want to \nundo last 6 ?");
    EXPECT_EQ(dynamic_cast<ui::Text*>(at("undoDiceRoll/base/view1/yesBtn/cost"))->getString(), "10");

    ASSERT_EQ(tap("undoDiceRoll/base/view1/yesBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(user->getPotions(), 0);
    EXPECT_EQ(countSounds("chestopen.mp3"), 1);
    auto answers = eventsNamed(Events::EVENT_UNDO_RESPONSE);
    ASSERT_EQ(answers.size(), 1u);
    const ValueMap yes = answers[0].second.asValueMap();
    EXPECT_EQ(yes.at("result").asInt(), 6);
    EXPECT_EQ(yes.at("color").asInt(), Color::RED);
    EXPECT_TRUE(yes.at("undo").asBool());
    // The answer goes out twice: as a local event, checked above, and as a message to the server,
    // looked for here among all that was sent.
    bool sentUndo = false;
    for (const auto& [uri, payload] : sentMessages()) {
        if (uri == "UDR") {
            sentUndo = true;
            EXPECT_TRUE(payload.at("UN").asBool());
        }
    }
    EXPECT_TRUE(sentUndo);
    EXPECT_TRUE(at("undoDiceRoll")->isVisible());  // the controller hides it

    // Without enough gems: no answer and no charge; the offer stays (the shop is offered).
    ASSERT_EQ(tap("undoDiceRoll/base/view1/yesBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(eventsNamed(Events::EVENT_UNDO_RESPONSE).size(), 1u);
    EXPECT_EQ(user->getPotions(), 0);
    EXPECT_EQ(countSounds("press.mp3"), 1);  // the refusal (these buttons have listeners of their own)
    EXPECT_TRUE(at("undoDiceRoll")->isVisible());

    // Declining costs nothing but is an answer too: a second event with "undo" set to false.
    ASSERT_EQ(tap("undoDiceRoll/base/view1/noBtn"), InputInjector::TapResult::TAPPED);
    answers = eventsNamed(Events::EVENT_UNDO_RESPONSE);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].second.asValueMap().at("undo").asBool());
    board->hideUndoDiceRoll();
    EXPECT_FALSE(at("undoDiceRoll")->isVisible());
    (void)game;
}

// The offer is checked again when it is accepted, not just when it is shown: the turn, the
// player's state and the price must all still fit. Otherwise it closes without a charge and
// without an answer.
TEST_F(GameBoardDiceTest, AnUndoOfferLeftOpenAfterItsTurnTakesNoGems) {
    makeBoard(Mode::BOTS);
    ActiveGame* game = makeGame(Mode::BOTS);
    User* user = UserController::sharedController()->getCurrentUser();
    user->setPotions(50);
    board->showUndoDiceRoll(Color::RED, 6, 10, "undo?");
    // The turn passed to green (a time-out) while the offer stayed on screen.
    game->getActivePlayer()->setPlayerState(PLAYER_IDLE);
    // The index changes after the old player has been set idle, because getActivePlayer() follows
    // the index.
    game->setActivePlayerIndex(Color::GREEN);
    game->getActivePlayer()->setPlayerState(PLAYER_DICE_ROLL);
    ASSERT_EQ(tap("undoDiceRoll/base/view1/yesBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(user->getPotions(), 50);
    EXPECT_TRUE(eventsNamed(Events::EVENT_UNDO_RESPONSE).empty());
    EXPECT_FALSE(at("undoDiceRoll")->isVisible());

    // Red's own turn, but no longer in a turn state: the same.
    board->showUndoDiceRoll(Color::RED, 6, 10, "undo?");
    // The active player is still green here and is set idle first. Red, made active next, has been
    // idle since the first part of the test.
    game->getActivePlayer()->setPlayerState(PLAYER_IDLE);
    game->setActivePlayerIndex(Color::RED);
    ASSERT_EQ(tap("undoDiceRoll/base/view1/yesBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(user->getPotions(), 50);
    EXPECT_FALSE(at("undoDiceRoll")->isVisible());

    // In its turn, but without a price (none configured): nothing is given away.
    game->getActivePlayer()->setPlayerState(PLAYER_DICE_ROLL);
    // A price of -1 stands for no price. Turn and state are in order this time, so the price alone
    // stops the undo.
    board->showUndoDiceRoll(Color::RED, 6, -1, "undo?");
    ASSERT_EQ(tap("undoDiceRoll/base/view1/yesBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(user->getPotions(), 50);
    EXPECT_TRUE(eventsNamed(Events::EVENT_UNDO_RESPONSE).empty());
    EXPECT_FALSE(at("undoDiceRoll")->isVisible());
}

TEST_F(GameBoardDiceTest, ADiceTapWithoutAMatchOrAnActivePlayerDoesNothing) {
    makeBoard(Mode::BOTS);
    ui::Button* red = board->getDiceButton(Color::RED);
    // Enabled by hand, as no match has given the turn to this dice; a disabled button would end
    // the tap before the handler is reached.
    red->setEnabled(true);
    ASSERT_EQ(tap("redPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    ActiveGame* game = makeGame(Mode::BOTS);
    // Index 0 leaves the match without an active player, the second case in which there is nobody
    // to roll for.
    game->setActivePlayerIndex(0);
    ASSERT_EQ(tap("redPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    advance(1.f);
    EXPECT_EQ(diceResults(), 0);
    EXPECT_EQ(countSounds("diceroll.mp3"), 0);
    // The handler gives up before it locks the button, so the dice can still be used once a player
    // is active.
    EXPECT_TRUE(red->isEnabled());
}
