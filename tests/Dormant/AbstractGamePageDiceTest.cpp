/*
 * Checks the dice of a game page: who may roll, how the roll is animated, and when the result is
 * reported. Offline, a tap draws the number at once, stores it with the player and reports it when
 * the animation ends. Online, a tap sends a request and spins without end until showDiceResult
 * delivers the number. The timing checks bracket a moment with two advances, one just before and
 * one just after it. Further tests cover the turn looks of the panels, the turn arrow, the strip
 * of rolled numbers and what each button of the page does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AbstractGamePageSupport.h"
#include "Match/Player.h"
#include "Profile/UserController.h"
#include "Views/ChatLayer.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/ui/Button.h"

using namespace engine;
using dormant_test::GamePageFixture;

namespace {

class GamePageDiceTest : public GamePageFixture {
protected:
    // One test here switches a setting on the shared UserController, so it is reset before the
    // page fixture is taken down.
    void TearDown() override {
        UserController::reset();
        GamePageFixture::TearDown();
    }
};

// The page's face table, as its dice tap reads it.
struct FaceTable : AbstractGamePage {
    // Deriving from the page gives access to the table without building a page. The index is not
    // checked, so callers must stay within 0 to 6.
    static int at(int index) { return kFaceTable[index]; }
};

}  // namespace

TEST_F(GamePageDiceTest, AnOfflineTapRollsTheActiveSeatsDiceAndReportsOnceAfterTheAnimation) {
    makePage(Mode::BOTS);
    Player* red = makeGame(Mode::BOTS)->getActivePlayer();
    page->tooltipNode->setVisible(true);
    page->tooltipInverseButton->setEnabled(true);
    page->selectedToken = 2;
    // Opens the turn for red: only red's dice is enabled, its base is fully opaque and its timer
    // shows, while the other bases drop to opacity 100.
    page->playerDiceRoll(Color::RED, true);
    // The roll looks close only the tooltip node.
    EXPECT_FALSE(page->tooltipNode->isVisible());
    EXPECT_TRUE(page->tooltipInverseButton->isEnabled());
    EXPECT_EQ(page->selectedToken, 2);
    page->tooltipInverseButton->setEnabled(false);  // it would take every tap on the board
    for (LudoColor c : ViewUtils::allColors) {
        SCOPED_TRACE(c);
        const bool active = c == Color::RED;
        EXPECT_EQ(page->getDiceButton(c)->isEnabled(), active);
        EXPECT_EQ(node(word(c) + "Player/diceButton/base")->getOpacity(), active ? 255 : 100);
        EXPECT_EQ(page->turnTimers[c]->isVisible(), active);
        EXPECT_TRUE(node(word(c) + "Player/name")->isVisible());
    }

    // No white tint on this page: the dice keeps the colour it has.
    dice(Color::RED)->setColor(Color3B::GRAY);
    // TAPPED says only that the tap was played. Green's dice is disabled, so the proof is that the
    // active player still has no number.
    ASSERT_EQ(tapPage("greenPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(red->getRolledNumbers().empty());
    ASSERT_EQ(tapPage("redPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    // The number is drawn and stored at the tap, well before the animation shows it. The later
    // event must carry this same number.
    ASSERT_EQ(red->getRolledNumbers().size(), 1u);
    const int number = red->getRolledNumbers()[0].asInt();
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 6);
    EXPECT_FALSE(page->getDiceButton(Color::RED)->isEnabled());
    EXPECT_EQ(dice(Color::RED)->getTag(), number);
    EXPECT_EQ(dice(Color::RED)->getColor(), Color3B::GRAY);
    EXPECT_EQ(countSounds("diceroll.mp3"), 1);
    // An offline roll is settled on the device, so nothing goes to the server.
    EXPECT_TRUE(sentMessages().empty());

    // The result falls between 0.90 and 0.95 s: none is logged at the first mark, one at the
    // second. The extra second at the end shows that it does not come twice.
    advance(0.90f);
    EXPECT_EQ(diceResults(), 0);
    advance(0.05f);
    ASSERT_EQ(diceResults(), 1);
    const ValueMap result = eventsNamed(Events::EVENT_PLAYER_DICE_RESULT)[0].second.asValueMap();
    EXPECT_EQ(result.at("color").asInt(), Color::RED);
    EXPECT_EQ(result.at("number").asInt(), number);
    EXPECT_EQ(dice(Color::RED)->getSpriteFrame(), frame("dice/red" + std::to_string(number) + ".png"));
    EXPECT_EQ(node("redPlayer/diceButton/base")->getOpacity(), 100);
    advance(1.f);
    EXPECT_EQ(diceResults(), 1);
}

TEST_F(GamePageDiceTest, TheLocalDiceGivesOneToFiveOnceAndSixTwice) {
    // Indexes 5 and 6 both give 6, so a six fills two of the seven entries.
    for (int index = 0; index <= 6; ++index) EXPECT_EQ(FaceTable::at(index), index < 5 ? index + 1 : 6) << index;

    makePage(Mode::PASS_AND_PLAY);
    Player* red = makeGame(Mode::PASS_AND_PLAY)->getActivePlayer();
    ui::Button* button = page->getDiceButton(Color::RED);
    std::map<int, int> seen;
    // With two of seven entries, sixes should make up about 0.286 of the draws, or 400 of 1400.
    // The standard deviation is then near 0.012, so the limits 0.24 and 0.33 leave more than three
    // deviations on each side, while an even dice at 0.167 would fail clearly.
    const int draws = 1400;
    for (int i = 0; i < draws; ++i) {
        // The direct call does not go through the button's enabled state, which a roll switches
        // off, so the loop can draw again without waiting for an animation.
        page->onButtonClicked(button, ViewUtils::kClicked);  // as a bot presses it
        seen[red->getRolledNumbers().back().asInt()]++;
        // Clearing after each draw keeps the player's list from growing through the whole loop.
        red->clearRolledNumbers();
    }
    // Six different whole numbers with 1 as the lowest and 6 as the highest can only be the six
    // faces.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, 6);
    const double six = static_cast<double>(seen[6]) / draws;
    EXPECT_GT(six, 0.24);
    EXPECT_LT(six, 0.33);
}

// No match is created here. The button is enabled by hand so that the tap gets as far as the page;
// a roll would have disabled it, which is why it must still be enabled at the end.
TEST_F(GamePageDiceTest, ATapWithoutAMatchOrAnActivePlayerDoesNothing) {
    makePage();
    ui::Button* button = page->getDiceButton(Color::RED);
    button->setEnabled(true);
    ASSERT_EQ(tapPage("redPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    advance(1.f);
    EXPECT_EQ(diceResults(), 0);
    EXPECT_EQ(countSounds("diceroll.mp3"), 0);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(GamePageDiceTest, AnAnimationWithoutItsRollingFramesStillShowsTheFaceAndReportsOnce) {
    makePage();
    for (int k = 1; k <= 6; ++k) {
        // With blue's six rolling frames gone there is nothing to animate, so the result comes at
        // the first short step instead of after 0.9 s. It must still come, because the number is
        // handed on only through this event.
        SpriteFrameCache::getInstance()->removeSpriteFrameByName("dice/blueroll" + std::to_string(k) + ".png");
    }
    page->rollDice(Color::BLUE, 3);
    advance(0.05f);
    ASSERT_EQ(diceResults(), 1);
    EXPECT_EQ(dice(Color::BLUE)->getSpriteFrame(), frame("dice/blue3.png"));
    advance(1.f);
    EXPECT_EQ(diceResults(), 1);
}

TEST_F(GamePageDiceTest, AnUnfinishedResultIsAFullRollSoundIncluded) {
    makePage();
    // The last argument says whether the dice is already spinning. With false the page runs the
    // whole roll, with the same sound and the same 0.90 to 0.95 s as a local one. The tag takes
    // the 4 at once, ahead of the picture.
    page->showDiceResult(Color::GREEN, 4, false);
    EXPECT_EQ(countSounds("diceroll.mp3"), 1);
    EXPECT_EQ(dice(Color::GREEN)->getTag(), 4);
    advance(0.45f);
    // Halfway through, the dice is near its largest size. The tolerance of 0.03 allows for where
    // the frame steps fall.
    EXPECT_NEAR(dice(Color::GREEN)->getScale(), 1.3f, 0.03f);
    advance(0.45f);
    EXPECT_EQ(diceResults(), 0);
    advance(0.05f);
    ASSERT_EQ(diceResults(), 1);
    EXPECT_EQ(eventsNamed(Events::EVENT_PLAYER_DICE_RESULT)[0].second.asValueMap().at("number").asInt(), 4);
    EXPECT_EQ(dice(Color::GREEN)->getSpriteFrame(), frame("dice/green4.png"));
}

TEST_F(GamePageDiceTest, OnlineTheTapAsksTheServerSpinsWithoutEndAndTheNumberEndsItSilently) {
    makePage(Mode::ONLINE);
    makeGame(Mode::ONLINE);
    connectServer();
    page->playerDiceRoll(Color::RED, true);
    ASSERT_EQ(tapPage("redPlayer/diceButton"), InputInjector::TapResult::TAPPED);
    const auto sent = sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    // The request carries no data, because the number is decided by the server and comes back
    // through showDiceResult.
    EXPECT_EQ(sent[0].first, "DR");
    EXPECT_TRUE(sent[0].second.empty());
    EXPECT_FALSE(page->getDiceButton(Color::RED)->isEnabled());
    // While the number is unknown the tag holds 1, so a spin that is broken off has a valid face
    // to return to.
    EXPECT_EQ(dice(Color::RED)->getTag(), 1);
    EXPECT_EQ(countSounds("diceroll.mp3"), 1);

    // It grows to 1.3 and stays there, turning through the rolling frames, until the number.
    advance(0.175f);
    EXPECT_NEAR(dice(Color::RED)->getScale(), 1.3f, 1e-4);
    // Fourteen samples at 0.05 s cover 0.7 s of spinning, and each of the six rolling frames must
    // appear among them at least once.
    std::vector<SpriteFrame*> shown;
    for (int i = 0; i < 14; ++i) {
        runFrames(1, 0.05f);
        shown.push_back(dice(Color::RED)->getSpriteFrame());
    }
    // Three more seconds without an answer must neither end the spin nor report a result.
    advance(3.f);
    EXPECT_NEAR(dice(Color::RED)->getScale(), 1.3f, 1e-4);
    EXPECT_GT(dice(Color::RED)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(diceResults(), 0);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), frame("dice/redroll" + std::to_string(k) + ".png")),
                  shown.end())
            << k;
    }
    // A finished face must not flash up among the rolling frames.
    EXPECT_EQ(std::find(shown.begin(), shown.end(), frame("dice/red4.png")), shown.end());
    EXPECT_EQ(countSounds("diceroll.mp3"), 1);

    // With true the page ends the running spin and reveals the number. This takes between 0.60 and
    // 0.65 s, shorter than a full roll.
    page->showDiceResult(Color::RED, 5, true);
    EXPECT_EQ(dice(Color::RED)->getTag(), 5);
    advance(0.60f);
    EXPECT_EQ(diceResults(), 0);
    advance(0.05f);
    ASSERT_EQ(diceResults(), 1);
    EXPECT_EQ(eventsNamed(Events::EVENT_PLAYER_DICE_RESULT)[0].second.asValueMap().at("number").asInt(), 5);
    EXPECT_FLOAT_EQ(dice(Color::RED)->getScale(), 1.f);
    EXPECT_EQ(dice(Color::RED)->getSpriteFrame(), frame("dice/red5.png"));
    EXPECT_EQ(node("redPlayer/diceButton/base")->getOpacity(), 100);
    EXPECT_EQ(countSounds("diceroll.mp3"), 1);  // the reveal is silent
    advance(2.f);
    EXPECT_EQ(diceResults(), 1);
    // No action may be left on the dice, or the endless spin would go on over the face that was
    // revealed.
    EXPECT_EQ(dice(Color::RED)->getNumberOfRunningActions(), 0u);
}

// The tag decides the face. Yellow was rolling a 6 and already carries that tag, so it shows 6
// although its animation was cut short at 0.3 s. Green was spinning with tag 1 and shows 1. Blue
// gets tag 9, which is no face, and falls back to 1.
TEST_F(GamePageDiceTest, EveryDiceReturnsToItsFaceAndASpinToOne) {
    makePage();
    page->rollDiceInfinite(Color::GREEN);
    page->rollDice(Color::YELLOW, 6);
    advance(0.3f);
    dice(Color::BLUE)->setTag(9);
    page->makeAllDiceToNormal();
    const std::map<LudoColor, std::string> faces = {
        {Color::RED, "dice/red1.png"}, {Color::GREEN, "dice/green1.png"},
        {Color::YELLOW, "dice/yellow6.png"}, {Color::BLUE, "dice/blue1.png"}};
    for (const auto& [c, face] : faces) {
        SCOPED_TRACE(c);
        EXPECT_EQ(dice(c)->getSpriteFrame(), frame(face));
        EXPECT_FLOAT_EQ(dice(c)->getScale(), 1.f);
        EXPECT_EQ(dice(c)->getNumberOfRunningActions(), 0u);
    }
    // Yellow's roll would have reported long before this point, so stopping the dice must cancel
    // the pending report as well.
    advance(2.f);
    EXPECT_EQ(diceResults(), 0);
}

TEST_F(GamePageDiceTest, PanelTurnLooks) {
    makePage();
    // With false it is still yellow's turn, so the base is opaque and the timer shows, but the
    // dice takes no taps.
    page->playerDiceRoll(Color::YELLOW, false);
    EXPECT_FALSE(page->getDiceButton(Color::YELLOW)->isEnabled());
    EXPECT_EQ(node("yellowPlayer/diceButton/base")->getOpacity(), 255);
    EXPECT_TRUE(page->turnTimers[Color::YELLOW]->isVisible());

    page->playerDiceRollAgain(Color::YELLOW, true);
    EXPECT_TRUE(page->getDiceButton(Color::YELLOW)->isEnabled());
    // Rolling again without permission only locks the dice; the panel keeps the look of an active
    // turn.
    page->playerDiceRollAgain(Color::YELLOW, false);
    EXPECT_FALSE(page->getDiceButton(Color::YELLOW)->isEnabled());
    EXPECT_EQ(node("yellowPlayer/diceButton/base")->getOpacity(), 255);

    // A roll for no seat leaves every panel inactive.
    page->playerDiceRoll(Color::YELLOW, true);
    page->playerDiceRoll(0, true);
    for (LudoColor c : ViewUtils::allColors) {
        EXPECT_FALSE(page->getDiceButton(c)->isEnabled()) << c;
        EXPECT_FALSE(page->turnTimers[c]->isVisible()) << c;
    }

    // The page's own form: the first flag is not read.
    page->setPlayerViewState(Color::BLUE, false, true, true);
    EXPECT_TRUE(page->getDiceButton(Color::BLUE)->isEnabled());
    EXPECT_TRUE(page->turnTimers[Color::BLUE]->isVisible());
    // The first two flags swap their values against the call above, and the result follows the
    // second one: the dice is locked and its base fades to 100.
    page->setPlayerViewState(Color::BLUE, true, false, true);
    EXPECT_FALSE(page->getDiceButton(Color::BLUE)->isEnabled());
    EXPECT_EQ(node("bluePlayer/diceButton/base")->getOpacity(), 100);
    page->hideAllTimer();
    for (LudoColor c : ViewUtils::allColors) EXPECT_FALSE(page->turnTimers[c]->isVisible());

    // The timer ring shows the time left and nothing else.
    ActiveGame* game = makeGame(Mode::BOTS, Color::BLUE);
    Player* blue = game->getActivePlayer();
    // A tenth of the limit should show as 10 percent. The time left is a whole number, so the cast
    // cuts off a fraction: a limit of 15 would give 1 instead of 1.5, or 6.7 percent. The
    // tolerance of 5 below covers that.
    blue->setTimeLeft(static_cast<int>(blue->getTimeLimit() / 10.f));
    page->updateUI(game);
    EXPECT_NEAR(page->turnTimers[Color::BLUE]->getPercentage(), 10.f, 5.f);
    EXPECT_EQ(page->turnTimers[Color::BLUE]->getColor(), Color3B::WHITE);

    // The picture pulses and settles.
    page->wobbleImage(Color::GREEN);
    // Picture and shadow must grow together, to 1.2 at 0.15 s, and the picture is back at 1 by
    // 0.25 s.
    advance(0.15f);
    EXPECT_NEAR(node("greenPlayer/imageBase")->getScale(), 1.2f, 1e-3);
    EXPECT_NEAR(node("greenPlayer/imageshadow")->getScale(), 1.2f, 1e-3);
    advance(0.1f);
    EXPECT_FLOAT_EQ(node("greenPlayer/imageBase")->getScale(), 1.f);
}

TEST_F(GamePageDiceTest, TheTurnArrowBouncesTenUnitsTowardsTheBoard) {
    struct Case {
        LudoColor mine;
        LudoColor turn;
        float dx;
    };
    // The arrow moves right when the turn belongs to the player's own colour or the next one, and
    // left otherwise. For red, an arrow for green starts at 130 and reaches 140, while one for
    // yellow starts at 172 and reaches 162.
    for (const Case& c : {Case{Color::RED, Color::RED, 10.f}, Case{Color::RED, Color::GREEN, 10.f},
                          Case{Color::RED, Color::YELLOW, -10.f}, Case{Color::YELLOW, Color::BLUE, 10.f},
                          Case{Color::YELLOW, Color::RED, -10.f}, Case{Color::BLUE, Color::RED, 10.f}}) {
        SCOPED_TRACE(std::to_string(c.mine) + " " + std::to_string(c.turn));
        makePage();
        page->rotateBoard(c.mine);
        page->showTurnPointer(c.turn);
        Node* arrow = node("turn" + std::to_string(c.turn));
        ASSERT_TRUE(arrow->isVisible());
        // The expected start comes from the same helper for the turn position, with the rotated
        // board's colour as reference, so this test checks only the bounce and not the table
        // behind it.
        const float x0 = ViewUtils::getTurnPosX(c.turn, c.mine);
        EXPECT_FLOAT_EQ(arrow->getPositionX(), x0);
        for (LudoColor k : ViewUtils::allColors) {
            if (k != c.turn) {
                EXPECT_FALSE(node("turn" + std::to_string(k))->isVisible()) << k;
            }
        }
        // A bounce takes half a second: 0.25 s out to the full ten units and 0.25 s back to the
        // start.
        advance(0.25f);
        EXPECT_NEAR(arrow->getPositionX(), x0 + c.dx, 1e-3);
        advance(0.25f);
        EXPECT_NEAR(arrow->getPositionX(), x0, 1e-3);
        page->hideAllTurnPointer(c.turn);
        EXPECT_FALSE(arrow->isVisible());
        EXPECT_EQ(arrow->getNumberOfRunningActions(), 0u);
        // An arrow for no seat: every arrow stops and hides.
        page->showTurnPointer(c.turn);
        page->showTurnPointer(5);
        EXPECT_FALSE(arrow->isVisible());
        EXPECT_EQ(arrow->getNumberOfRunningActions(), 0u);
        dropPage();
        ViewUtils::reset();
    }
}

TEST_F(GamePageDiceTest, RolledNumbersShowUpToFiveInPlaceOfTheName) {
    makePage();
    Player* green = makeGame(Mode::BOTS)->getPlayerByColor(Color::GREEN);
    struct Case {
        std::vector<int> numbers;
        std::size_t shown;
    };
    // The cases cover an empty list, fewer numbers than slots and more. Of the seven numbers in
    // the last one only the first five are shown, so the final 6 and 1 have no slot.
    for (const Case& c : {Case{{}, 0}, Case{{6, 6, 2}, 3}, Case{{1, 2, 3, 4, 5, 6, 1}, 5}}) {
        SCOPED_TRACE(c.numbers.size());
        green->clearRolledNumbers();
        for (int n : c.numbers) green->updateRolledNumbers(n, false);
        page->updateRolledNumber(green);
        const bool strip = !c.numbers.empty();
        EXPECT_EQ(node("greenPlayer/rolledNumbers")->isVisible(), strip);
        EXPECT_EQ(node("greenPlayer/name")->isVisible(), !strip);
        EXPECT_EQ(node("greenPlayer/level")->isVisible(), !strip);
        EXPECT_EQ(node("greenPlayer/lifeline")->isVisible(), !strip);
        // With no numbers the whole strip is hidden, so the state of its single slots does not
        // matter.
        if (!strip) continue;
        for (std::size_t j = 1; j <= 5; ++j) {
            auto* slot = nodeAs<Sprite>("greenPlayer/rolledNumbers/roll" + std::to_string(j));
            EXPECT_EQ(slot->isVisible(), j <= c.shown) << j;
            if (j <= c.shown) {
                // Slots count from 1 and numbers from 0, so slot 3 of the second case shows its
                // third number, the 2.
                EXPECT_EQ(slot->getSpriteFrame(), frame("dice/green" + std::to_string(c.numbers[j - 1]) + ".png"));
            }
        }
    }
}

TEST_F(GamePageDiceTest, AMissingSlotPassesItsNumberToTheNextSlot) {
    // The slot has to be taken out of the scene before makePage, because the page is built from
    // that scene.
    useSceneWithout({"greenPlayer/rolledNumbers/roll2"});
    makePage();
    Player* green = makeGame(Mode::BOTS)->getPlayerByColor(Color::GREEN);
    for (int n : {6, 3, 2}) green->updateRolledNumbers(n, false);
    page->updateRolledNumber(green);
    ASSERT_EQ(node("greenPlayer/rolledNumbers/roll2"), nullptr);
    // The numbers 6, 3 and 2 land in slots 1, 3 and 4. The position in the list moves on only when
    // a slot is found, so no number is lost, and slot 5 is left over and hidden.
    const std::vector<std::pair<int, int>> slots = {{1, 6}, {3, 3}, {4, 2}, {5, 0}};  // 0: hidden
    for (const auto& [j, number] : slots) {
        auto* slot = nodeAs<Sprite>("greenPlayer/rolledNumbers/roll" + std::to_string(j));
        ASSERT_NE(slot, nullptr) << j;
        EXPECT_EQ(slot->isVisible(), number != 0) << j;
        if (number != 0) {
            EXPECT_EQ(slot->getSpriteFrame(), frame("dice/green" + std::to_string(number) + ".png")) << j;
        }
    }
}

// Walks through the page's buttons one after another on a single page. The message log is never
// cleared, so each step counts on from the one before, and the order of the steps matters.
TEST_F(GamePageDiceTest, ButtonTable) {
    makePage(Mode::ONLINE);
    makeGame(Mode::ONLINE);
    connectServer();
    auto* three = nodeAs<ui::Widget>("tooltip/base/num3");

    // A number with no token chosen does nothing.
    page->onButtonClicked(three, ViewUtils::kClicked);
    EXPECT_TRUE(sentMessages().empty());
    EXPECT_TRUE(eventsNamed(Events::EVENT_PLAYER_NUM_SELECTED).empty());

    // With a token chosen: the move goes out, the tooltip closes and reports the choice.
    page->tooltipNode->setPosition(150.f, 200.f);
    page->tooltipNode->setVisible(true);
    // The tooltip's tag carries the colour of the chosen token. The local event reports that
    // colour, while the message to the server holds only the number and the token.
    page->tooltipNode->setTag(Color::RED);
    page->tooltipInverseButton->setEnabled(true);
    page->selectedToken = 2;
    three->setEnabled(true);
    ASSERT_EQ(tapPage("tooltip/base/num3"), InputInjector::TapResult::TAPPED);
    auto sent = sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "TM");
    EXPECT_EQ(sent[0].second, (ValueMap{{"NM", Value(3)}, {"TK", Value(2)}}));
    auto chosen = eventsNamed(Events::EVENT_PLAYER_NUM_SELECTED);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].second.asValueMap(),
              (ValueMap{{"NM", Value(3)}, {"TK", Value(2)}, {"color", Value(Color::RED)}}));
    EXPECT_FALSE(page->tooltipNode->isVisible());
    // Closing the tooltip clears both the token and the colour to -1, so a later number tap cannot
    // reuse the old choice.
    EXPECT_EQ(page->selectedToken, -1);
    EXPECT_EQ(page->tooltipNode->getTag(), -1);

    // A tap beside the tooltip asks for another token; the tooltip waits for the controller.
    page->tooltipNode->setVisible(true);
    page->tooltipInverseButton->setEnabled(true);
    ASSERT_EQ(tapPage("tooltipInverse"), InputInjector::TapResult::TAPPED);
    sent = sentMessages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, "TH");
    EXPECT_TRUE(sent[1].second.empty());
    EXPECT_EQ(eventsNamed(Events::EVENT_HIDE_TOOL_TIP).size(), 1u);
    EXPECT_TRUE(page->tooltipNode->isVisible());
    // Left enabled, this button would take the taps meant for the tokens below.
    page->tooltipInverseButton->setEnabled(false);

    // A token goes out with its number and reports its colour, tried by colour name.
    page->toggleAllPieces(true, 4);
    // Two messages are in the log by now, the move and the tooltip request. Each token adds one,
    // so the count ends at six.
    int expectedSent = 2;
    for (LudoColor c : ViewUtils::allColors) {
        SCOPED_TRACE(c);
        // Red uses token 2, green 3, yellow 4 and blue 1. As each colour has a different number,
        // mixing up colour and token would show in the payloads.
        const int n = c % 4 + 1;
        auto* token = nodeAs<ui::Widget>("main/" + ViewUtils::getPieceName(c, n));
        token->setEnabled(true);
        ASSERT_EQ(tapPage("main/" + ViewUtils::getPieceName(c, n)), InputInjector::TapResult::TAPPED);
        sent = sentMessages();
        ASSERT_EQ(sent.size(), static_cast<std::size_t>(++expectedSent));
        EXPECT_EQ(sent.back().first, "TS");
        EXPECT_EQ(sent.back().second, (ValueMap{{"TK", Value(n)}}));
        const auto picked = eventsNamed(Events::EVENT_PLAYER_TOKEN_SELECTED);
        ASSERT_FALSE(picked.empty());
        EXPECT_EQ(picked.back().second.asValueMap(), (ValueMap{{"TK", Value(n)}, {"color", Value(c)}}));
        EXPECT_FALSE(token->isEnabled());  // the choice takes the colour's tokens' taps away
    }

    // Chat and gifts open the chat layer, the chat setting notwithstanding.
    UserController::sharedController()->toggleChat(false);
    page->onGameBegin();
    ASSERT_EQ(tapPage("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(page->chatLayer->isOpen());
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
    page->chatLayer->toggle(false);
    page->rotateBoard(Color::GREEN);
    ASSERT_EQ(tapPage("yellowPlayer/giftButton"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(page->chatLayer->isOpen());
    page->chatLayer->toggle(false);

    // The share buttons are the controller's; a name of no row does nothing.
    page->showLoudMessage("Invite", "Share the code", true, nullptr);
    ASSERT_EQ(tapPage("loudMessage/shareinviteBtns/shareInviteBtn"), InputInjector::TapResult::TAPPED);
    ASSERT_EQ(tapPage("loudMessage/shareinviteBtns/shareOtherBtn"), InputInjector::TapResult::TAPPED);
    page->onButtonClicked(nodeAs<ui::Widget>("redPlayer/speech/blockBtn"), ViewUtils::kClicked);
    page->onButtonClicked(nullptr, ViewUtils::kClicked);
    // The count is still the six from the token loop: opening the chat, the share buttons, an
    // unlisted name and a null sender have sent nothing.
    EXPECT_EQ(sentMessages().size(), static_cast<std::size_t>(expectedSent));
}
