/*
 * Checks the dice side of a two-seat Snakes and Ladders page: the roll and its animation, the look
 * of each seat's panel in each phase, the strip of rolled numbers, the turn pointer, the hearts,
 * the timer ring and the undo offer. The fixture adds lookups by node path, so a test reads the
 * result from the node tree and from the events recorded so far. Tests build a page first and a
 * match only where one is needed, then call page methods directly or tap through the input
 * injector. Time moves only through runFrames and advance, so an animation is checked at chosen
 * moments. The random numbers come from one global generator, which a test seeds before it rolls.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "Profile/User.h"
#include "Profile/UserController.h"
#include "SaanpSeedhiPageTestSupport.h"
#include "SnakesLadders/SaanpSeedhiGame.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;
using ss_test::PageFixture;

namespace {

class SaanpSeedhiPageDiceTest : public PageFixture {
protected:
    Sprite* dice(const std::string& panel) { return dynamic_cast<Sprite*>(at(panel + "/dice")); }

    // False for a null node, for a node that is no sprite and for a frame that is not in the
    // cache, so a wrong path or frame name fails the expectation instead of crashing.
    static bool shows(Node* node, const std::string& frame) {
        auto* sprite = dynamic_cast<Sprite*>(node);
        SpriteFrame* cached = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        return sprite && cached && sprite->isFrameDisplayed(cached);
    }

    // The panel's diceButton must exist and be a widget, because the cast result is used at once.
    bool enabled(const std::string& panel) { return dynamic_cast<ui::Widget*>(at(panel + "/diceButton"))->isEnabled(); }
    int opacity(const std::string& panel) { return at(panel + "/diceButton/base")->getOpacity(); }
    // Rings are reached through the page's table by colour; set-up puts them in the place of the
    // panel's own timer sprite.
    bool ringShown(LudoColor color) { return page->turnTimers[color]->isVisible(); }
    // Counts every result since the test began, so later checks compare against a running total.
    std::size_t results() const { return eventsNamed(Events::EVENT_PLAYER_DICE_RESULT).size(); }
};

}  // namespace

TEST_F(SaanpSeedhiPageDiceTest, TheFaceTableGivesSixForTheFirstAndLastIndex) {
    makePage();
    ActiveGame* game = makeGame();
    Player* red = game->getActivePlayer();
    const std::uint32_t seed = 2024;
    Globals::seedUniformRand(seed);
    // A second generator with the same seed is drawn once per press and so foretells the index the
    // page will draw. This holds only while a press takes exactly one number from the global
    // generator; one more draw would put the two out of step.
    std::mt19937 replay(seed);
    // Seven indices share six faces: 0 and 6 both give 6, so with an even draw a six comes up 2
    // times in 7 and each other face 1 time in 7.
    const int table[7] = {6, 1, 2, 3, 4, 5, 6};
    ui::Button* button = page->getDiceButton(Color::RED);
    std::set<int> indices;
    for (int press = 0; press < 60; ++press) {
        const int index = Globals::drawUniform(replay, 0, 6);
        indices.insert(index);
        // Calling the handler skips the touch path, so the press counts although the button is
        // disabled after set-up. No frame runs between presses: the number is in the player's list
        // and in the dice's tag when the call returns.
        page->onButtonClicked(button, ViewUtils::kClicked);  // the bot's road
        const ValueVector rolled = red->getAllRolledNumbers();
        // Stops the test before back() could be called on an empty list.
        ASSERT_EQ(rolled.size(), static_cast<std::size_t>(press + 1));
        EXPECT_EQ(rolled.back().asInt(), table[index]) << "index " << index;
        EXPECT_EQ(dice("redPlayer")->getTag(), table[index]);
    }
    // Without this the loop could pass without having met both indices that give a six.
    EXPECT_EQ(indices.size(), 7u);  // every index came up
}

TEST_F(SaanpSeedhiPageDiceTest, ATapRollsEighteenFacesThenTheNumberAndReportsOnceAfterIt) {
    makePage();
    makeGame();
    Globals::seedUniformRand(7);
    // The button is disabled after set-up and must be opened before a tap can reach it.
    page->playerDiceRoll(Color::RED, true);
    ASSERT_EQ(tap("redPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(enabled("redPlayer"));  // at once
    EXPECT_EQ(countSounds("diceroll.mp3"), 1);
    // The tag holds the final number from the moment of the press, while the sprite still shows
    // rolling frames.
    const int number = dice("redPlayer")->getTag();
    ASSERT_GE(number, 1);
    ASSERT_LE(number, 6);

    std::vector<std::string> expected;
    // k % 6 + 1 starts at frame 2 and wraps: k = 1 gives redroll2, k = 5 gives redroll6, k = 6
    // gives redroll1. Eighteen steps are three full rounds, ending on redroll1.
    for (int k = 1; k <= 18; ++k) expected.push_back("dice/redroll" + std::to_string(k % 6 + 1) + ".png");
    expected.push_back("dice/red" + std::to_string(number) + ".png");
    // A frame of no length starts the animation; the next one moves to 0.025 s. The checks then
    // fall at 0.025, 0.075 and so on up to 0.925 s, in the middle of each 0.05 s picture, where
    // rounding cannot tip them into a neighbour.
    runFrames(1, 0.f);
    runFrames(1, 0.025f);  // the middle of the first frame
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(shows(dice("redPlayer"), expected[k]));
        // Holds for the last step too: the face is already on show, but the report waits until its
        // own 0.05 s are over.
        EXPECT_EQ(results(), 0u);
        runFrames(1, 0.05f);
    }
    // 0.975 s: the animation (0.95 s) is over.
    ASSERT_EQ(results(), 1u);
    const ValueMap result = eventsNamed(Events::EVENT_PLAYER_DICE_RESULT)[0];
    EXPECT_EQ(result.at("color").asInt(), Color::RED);
    EXPECT_EQ(result.at("number").asInt(), number);
    EXPECT_EQ(opacity("redPlayer"), 100);
    EXPECT_FLOAT_EQ(dice("redPlayer")->getScale(), 1.f);
    // Two more seconds would bring out a second report.
    runFrames(20, 0.1f);
    EXPECT_EQ(results(), 1u);
}

TEST_F(SaanpSeedhiPageDiceTest, MissingFramesAreLeftOutOfTheRoll) {
    makePage();
    // Each rolling picture is used three times in eighteen steps, so taking three of them away
    // shortens the roll by nine.
    for (int k : {2, 3, 4}) {
        SpriteFrameCache::getInstance()->removeSpriteFrameByName("dice/blueroll" + std::to_string(k) + ".png");
    }
    // The caller supplies the number and there is no match here, so this covers the animation and
    // its report alone.
    page->rollDice(Color::BLUE, 5);
    // 18 - 9 rolling frames and the face: 10 x 0.05 s.
    advance(0.45f);
    // The two checks stand on either side of the expected end at 0.5 s: nothing at 0.45 s, one
    // report at 0.55 s.
    EXPECT_EQ(results(), 0u);
    advance(0.1f);
    ASSERT_EQ(results(), 1u);
    EXPECT_TRUE(shows(dice("bluePlayer"), "dice/blue5.png"));
    EXPECT_EQ(eventsNamed(Events::EVENT_PLAYER_DICE_RESULT)[0].at("number").asInt(), 5);
}

TEST_F(SaanpSeedhiPageDiceTest, RollPhasesSetEachDiceAndRing) {
    makePage();
    struct Case {
        const char* step;
        // A pointer to the method lets one table drive both calls; the last check of the loop also
        // uses it to tell them apart.
        void (SaanpSeedhiPage::*call)(LudoColor, bool);
        LudoColor color;
        bool enable;
        bool redEnabled, blueEnabled;
        int redOpacity, blueOpacity;
        bool redRing, blueRing;
    };
    const auto roll = &SaanpSeedhiPage::playerDiceRoll;
    const auto again = &SaanpSeedhiPage::playerDiceRollAgain;
    // The rows run in order on one page, each starting from what the row before left. The last row
    // depends on that: rolling again for red opens red's dice but leaves blue's enabled at 255 and
    // the ring on blue, as the fifth row set them. For a bot the dice is bright but takes no
    // touch.
    const Case cases[] = {
        {"red's turn, a human", roll, Color::RED, true, true, false, 255, 100, true, false},
        {"red's turn, a bot", roll, Color::RED, false, false, false, 255, 100, true, false},
        {"blue's turn, a human", roll, Color::BLUE, true, false, true, 100, 255, false, true},
        {"blue again, a bot", again, Color::BLUE, false, false, false, 100, 255, false, true},
        {"blue again, a human", again, Color::BLUE, true, false, true, 100, 255, false, true},
        {"red again, rings untouched", again, Color::RED, true, true, true, 255, 255, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Put on show before each call, so that the check at the end can tell a call that hides
        // the strip from one that does not touch it.
        at("redPlayer/rolledNumbers")->setVisible(true);
        (page.get()->*c.call)(c.color, c.enable);
        EXPECT_EQ(enabled("redPlayer"), c.redEnabled);
        EXPECT_EQ(enabled("bluePlayer"), c.blueEnabled);
        EXPECT_EQ(opacity("redPlayer"), c.redOpacity);
        EXPECT_EQ(opacity("bluePlayer"), c.blueOpacity);
        EXPECT_EQ(ringShown(Color::RED), c.redRing);
        EXPECT_EQ(ringShown(Color::BLUE), c.blueRing);
        // A new phase shows the names; a roll again leaves the view alone.
        EXPECT_EQ(at("redPlayer/rolledNumbers")->isVisible(), c.call == again);
    }
}

TEST_F(SaanpSeedhiPageDiceTest, RolledNumbersFillUpToFiveSlots) {
    makePage();
    ActiveGame* game = makeGame();
    Player* red = game->getPlayerByColor(Color::RED);
    // With no numbers the panel keeps the name and hides the strip.
    page->updateRolledNumber(red);  // none
    EXPECT_TRUE(at("redPlayer/name")->isVisible());
    EXPECT_FALSE(at("redPlayer/rolledNumbers")->isVisible());

    // The player keeps the list; the slots change when updateRolledNumber is called.
    for (int n : {6, 6, 2}) red->updateRolledNumbers(n, false);
    page->updateRolledNumber(red);
    EXPECT_TRUE(at("redPlayer/rolledNumbers")->isVisible());
    EXPECT_FALSE(at("redPlayer/name")->isVisible());
    EXPECT_FALSE(at("redPlayer/level")->isVisible());
    EXPECT_FALSE(at("redPlayer/lifeline")->isVisible());
    const int three[] = {6, 6, 2};
    for (int k = 1; k <= 5; ++k) {
        Node* slot = at("redPlayer/rolledNumbers/roll" + std::to_string(k));
        // Slots past the end of the list are hidden: with three numbers, 4 and 5.
        EXPECT_EQ(slot->isVisible(), k <= 3) << k;
        if (k <= 3) {
            EXPECT_TRUE(shows(slot, "dice/red" + std::to_string(three[k - 1]) + ".png")) << k;
        }
    }

    for (int n : {1, 3, 4, 5}) red->updateRolledNumbers(n, false);  // seven in all
    page->updateRolledNumber(red);
    // The list is now 6 6 2 1 3 4 5. The strip takes the first five, so 4 and 5 have no slot.
    const int seven[] = {6, 6, 2, 1, 3};
    for (int k = 1; k <= 5; ++k) {
        Node* slot = at("redPlayer/rolledNumbers/roll" + std::to_string(k));
        EXPECT_TRUE(slot->isVisible()) << k;
        EXPECT_TRUE(shows(slot, "dice/red" + std::to_string(seven[k - 1]) + ".png")) << k;
    }

    // A slot missing from the strip takes no number.
    at("redPlayer/rolledNumbers/roll2")->removeFromParent();
    page->updateRolledNumber(red);
    // The numbers move on to the next slot that exists: roll1 takes 6, roll3 the second 6, roll4
    // the 2 and roll5 the 1. If the number had been lost with its slot, roll3 would show 2.
    EXPECT_TRUE(shows(at("redPlayer/rolledNumbers/roll3"), "dice/red6.png"));
    EXPECT_TRUE(shows(at("redPlayer/rolledNumbers/roll5"), "dice/red1.png"));
}

TEST_F(SaanpSeedhiPageDiceTest, ThePointerBouncesTowardsItsPanel) {
    struct Case {
        LudoColor myColor;
        LudoColor turn;
        // Where the pointer rests, and below it how far it has moved after a quarter of a second.
        float x;
        float d;
    };
    // A red user on blue's turn has the pointer go left, from 172 to 152; in the other three cases
    // it goes right, from 130 to 150.
    for (const Case& c : {Case{Color::RED, Color::RED, 130.f, 20.f}, Case{Color::RED, Color::BLUE, 172.f, -20.f},
                          Case{Color::BLUE, Color::BLUE, 130.f, 20.f}, Case{Color::BLUE, Color::RED, 130.f, 20.f}}) {
        SCOPED_TRACE(std::to_string(c.myColor) + " " + std::to_string(c.turn));
        makePage();
        page->rotateBoard(c.myColor);
        page->showTurnPointer(c.turn);
        // Looked up after rotateBoard, because turning the board also changes which node carries
        // which turn name.
        Node* pointer = at("turn" + std::to_string(c.turn));
        EXPECT_TRUE(pointer->isVisible());
        EXPECT_FLOAT_EQ(pointer->getPositionX(), c.x);
        for (LudoColor other : ViewUtils::allColors) {
            if (other != c.turn) {
                EXPECT_FALSE(at("turn" + std::to_string(other))->isVisible());
            }
        }
        // A quarter of a second out and a quarter back make one bounce.
        advance(0.25f);
        EXPECT_NEAR(pointer->getPositionX(), c.x + c.d, 0.01f);
        advance(0.25f);
        EXPECT_NEAR(pointer->getPositionX(), c.x, 0.01f);
        page->hideAllTurnPointer(c.turn);
        EXPECT_FALSE(pointer->isVisible());
        // The page hangs on its parent, on the fixture's pointer and on the controller; all three
        // must let go before the next case builds a new one.
        page->removeFromParent();
        page.reset();
        SSController::reset();
    }
}

TEST_F(SaanpSeedhiPageDiceTest, HeartsGreyOutOnePerMissedTurn) {
    makePage();
    for (int missed : {0, 2, 3}) {
        SCOPED_TRACE(missed);
        page->updateTurns(Color::BLUE, missed);
        for (int k = 1; k <= 3; ++k) {
            Node* heart = at("bluePlayer/lifeline/heart" + std::to_string(k));
            // Hearts are lost from the first one up: with 2 missed, hearts 1 and 2 are grey and
            // small, and heart 3 stays green at 0.5.
            const bool lost = k <= missed;
            EXPECT_EQ(heart->getColor(), lost ? Color3B(166, 166, 166) : Color3B(0, 255, 0)) << k;
            EXPECT_FLOAT_EQ(heart->getScale(), lost ? 0.35f : 0.5f) << k;
        }
    }
}

TEST_F(SaanpSeedhiPageDiceTest, TheRingShowsTheActiveSeatsTimeLeftAndFollowsTheTurnedBoard) {
    makePage();
    // Both rings are taken before the board turns. Afterwards the ring first filed under red
    // belongs to blue, which is why the bottom one is expected to show blue's time.
    ProgressTimer* bottom = page->turnTimers[Color::RED];
    ProgressTimer* top = page->turnTimers[Color::BLUE];
    page->rotateBoard(Color::BLUE);
    auto* game = static_cast<SaanpSeedhiGame*>(makeGame(Color::BLUE));
    Player* blue = game->getPlayerByColor(Color::BLUE);
    blue->setTimeLeft(15);
    page->playerDiceRoll(Color::BLUE, true);
    page->updateUI(game);
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_FLOAT_EQ(bottom->getPercentage(), blue->getTimeLeftPercent());
    // A ring starts at 100, so this shows that updateUI really wrote a value.
    EXPECT_LT(bottom->getPercentage(), 100.f);
    EXPECT_FLOAT_EQ(top->getPercentage(), 100.f);
    EXPECT_FALSE(top->isVisible());
    page->hideAllTimer();
    EXPECT_FALSE(bottom->isVisible());
    // The rings and the sprites they hold go with the page.
    page->removeFromParent();
    page.reset();
    SSController::reset();
    // Gives anything still scheduled for the page a chance to run after it is gone.
    runFrames(2);
}

TEST_F(SaanpSeedhiPageDiceTest, TheUndoOfferChargesOnlyAValidAcceptWithEnoughGems) {
    makePage();
    ActiveGame* game = makeGame(Color::RED);
    User* user = UserController::sharedController()->getCurrentUser();
    ASSERT_NE(user, nullptr);
    const std::string offer = "undoDiceRoll/base/view1/";
    user->setPotions(25);
    // The arguments are the seat, the rolled number, the price and the message. The number comes
    // back in the answer as "result", and the price is the text on the yes button.
    page->showUndoDiceRoll(Color::RED, 6, 10, "6 6 6, Want to \nundo last 6 ?");
    EXPECT_TRUE(at("undoDiceRoll")->isVisible());
    EXPECT_EQ(dynamic_cast<ui::Text*>(at(offer + "message"))->getString(), "6 6 6, Want to \nundo last 6 ?");
    EXPECT_EQ(dynamic_cast<ui::Text*>(at(offer + "yesBtn/cost"))->getString(), "10");

    // Declining keeps the gems.
    ASSERT_EQ(tap(offer + "noBtn"), InputInjector::TapResult::TAPPED);
    ASSERT_EQ(eventsNamed(Events::EVENT_UNDO_RESPONSE).size(), 1u);
    ValueMap answer = eventsNamed(Events::EVENT_UNDO_RESPONSE)[0];
    EXPECT_EQ(answer.at("result").asInt(), 6);
    EXPECT_EQ(answer.at("color").asInt(), Color::RED);
    EXPECT_FALSE(answer.at("undo").asBool());
    EXPECT_EQ(user->getPotions(), 25);
    EXPECT_EQ(countSounds("press.mp3"), 1);

    // One gem short: nothing is taken and nothing answered; the offer stays.
    page->showUndoDiceRoll(Color::RED, 6, 26, "undo?");
    ASSERT_EQ(tap(offer + "yesBtn"), InputInjector::TapResult::TAPPED);
    // Still the one answer from declining.
    EXPECT_EQ(eventsNamed(Events::EVENT_UNDO_RESPONSE).size(), 1u);
    EXPECT_EQ(user->getPotions(), 25);
    EXPECT_EQ(countSounds("press.mp3"), 2);
    EXPECT_TRUE(at("undoDiceRoll")->isVisible());
    EXPECT_TRUE(PopupController::sharedController()->isPopupOpen());  // the gem shop's entry point
    // Closed so that the next tap meets the offer and not the popup.
    PopupController::sharedController()->closePopup(true);

    // Exactly the price: taken, then answered.
    page->showUndoDiceRoll(Color::RED, 6, 25, "undo?");
    ASSERT_EQ(tap(offer + "yesBtn"), InputInjector::TapResult::TAPPED);
    // 25 held less a price of 25; having exactly the price is enough.
    EXPECT_EQ(user->getPotions(), 0);
    ASSERT_EQ(eventsNamed(Events::EVENT_UNDO_RESPONSE).size(), 2u);
    EXPECT_TRUE(eventsNamed(Events::EVENT_UNDO_RESPONSE)[1].at("undo").asBool());
    EXPECT_EQ(countSounds("chestopen.mp3"), 1);
    EXPECT_TRUE(at("undoDiceRoll")->isVisible());  // the controller hides it

    // Left on screen after the turn moved on (or the match left running): no charge, only hidden.
    user->setPotions(50);
    struct Stale {
        const char* why;
        LudoColor active;
        GameState state;
    };
    // The first row has the wrong seat in a running match, the other two the right seat in a wrong
    // state, so each condition is refused on its own.
    for (const Stale& s : {Stale{"blue's turn", Color::BLUE, GAME_RUNNING},
                           Stale{"token walking", Color::RED, GAME_TOKEN_MOVING},
                           Stale{"hand-over", Color::RED, GAME_TURN_HANDOVER}}) {
        SCOPED_TRACE(s.why);
        page->showUndoDiceRoll(Color::RED, 6, 10, "undo?");
        // Changed after the offer is shown, so the accept itself must look at the match as it is
        // at the tap.
        game->setActivePlayerIndex(s.active);
        game->setState(s.state, false);
        ASSERT_EQ(tap(offer + "yesBtn"), InputInjector::TapResult::TAPPED);
        EXPECT_EQ(user->getPotions(), 50);
        EXPECT_EQ(eventsNamed(Events::EVENT_UNDO_RESPONSE).size(), 2u);
        EXPECT_FALSE(at("undoDiceRoll")->isVisible());
        // One match serves all rows, so red's running turn is restored before the next offer.
        game->setActivePlayerIndex(Color::RED);
        game->setState(GAME_RUNNING, false);
    }
    page->showUndoDiceRoll(Color::RED, 6, 10, "undo?");
    page->hideUndoDiceRoll();
    EXPECT_FALSE(at("undoDiceRoll")->isVisible());
}

TEST_F(SaanpSeedhiPageDiceTest, APressWithoutAMatchOrInAnOnlineMatchDoesNothing) {
    makePage();
    ui::Button* button = page->getDiceButton(Color::RED);
    page->onButtonClicked(button, ViewUtils::kClicked);
    // Three seconds, well past a full roll of 0.95 s, so a delayed report would be caught.
    runFrames(30, 0.1f);
    EXPECT_EQ(results(), 0u);
    EXPECT_EQ(countSounds("diceroll.mp3"), 0);

    PageExtra online;
    online.players = 2;
    online.battleMode = Mode::ONLINE;
    SSController::sharedController()->initNewGame(online, false);
    ActiveGame* game = SSController::sharedController()->getActiveGame();
    game->setActivePlayerIndex(Color::RED);
    page->onButtonClicked(button, ViewUtils::kClicked);
    runFrames(30, 0.1f);
    EXPECT_EQ(results(), 0u);
    // The press must not add a number to the player either, not just stay silent.
    EXPECT_TRUE(game->getActivePlayer()->isRolledNumberEmpty());
}
