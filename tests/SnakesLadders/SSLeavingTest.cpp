/*
 * Tests the ways out of a match and what surrounds them: the exit question, the back key, a soft
 * restart in mid-match, chat, gifts and the bot's delayed press. Tests typically open a match with
 * openWithUserOn, act through the controller, the input or published events, step frames, and then
 * read the game, the page, the coins and the recorded events. Red moves first, so seating the user
 * on blue leaves the bot's press pending at once, while seating the user on red gives the user the
 * first roll.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Match/Gift.h"
#include "Views/ChatLayer.h"
#include "Views/Custom/PWScrollView.h"
#include "SSTestSupport.h"
#include "SnakesLadders/SaanpSeedhiBot.h"
#include "SnakesLadders/SaanpSeedhiGame.h"
#include "engine/base/Scheduler.h"

using namespace engine;

namespace {

class SSLeavingTest : public ss_test::SSFixture {
protected:
    // True if the controller still has its bot search, its turn break or its per-frame update
    // scheduled. It asks the scheduler anew on each call, so it can be used both before and after
    // the exit.
    static bool anyTimer() {
        SSController* c = controller();
        return c->isScheduled(ENGINE_SCHEDULE_SELECTOR(SSController::fetchNextBot)) ||
               c->isScheduled(ENGINE_SCHEDULE_SELECTOR(SSController::onBreakTurnSwitchBreakOver)) ||
               Director::getInstance()->getScheduler()->isUpdateScheduled(c);
    }
    // An empty string stands for a missing or non-text node, so a changed layout shows up as a
    // failed comparison and not as a crash.
    std::string bubbleText(LudoColor color) const {
        auto* text = dynamic_cast<ui::Text*>(findNodeByPath(page->speechBubbles.at(color), "message"));
        return text ? text->getString() : "";
    }
};

}  // namespace

TEST_F(SSLeavingTest, TheExitQuestionSaysWhatLeavingCosts) {
    EXPECT_EQ(controller()->getGameExitWarnMessage(), "Do you really want to exit ?");
    openWithUserOn(Color::RED);
    EXPECT_EQ(controller()->getGameExitWarnMessage(),
              "Are you sure you want to quit the game ? You will lost the entry fee!");
    // The rank is set by hand to reach the third wording, for a player who has already finished,
    // without playing the match out.
    seat(Color::RED)->setRank(1);
    EXPECT_EQ(controller()->getGameExitWarnMessage(),
              "Are you sure you want to quit the game ? Your friends might not like it.");
}

TEST_F(SSLeavingTest, GameExitClearsTheMarkersAndLeavesForTheLobbyOnTheNextPass) {
    openWithUserOn(Color::RED);
    ASSERT_TRUE(userRolls(2));
    // The handover break is chosen as the moment to leave because a timer is then running. The
    // assertion on anyTimer() that follows keeps the later check for no timers from passing
    // trivially.
    ASSERT_TRUE(framesUntil([] { return game()->getState() == GAME_TURN_HANDOVER; }, 2.f));
    ASSERT_TRUE(anyTimer());
    const std::string id = game()->getGameId();
    // The markers and the ad flag are set to the opposite of what is expected after the exit, so
    // each check shows that gameExit itself changed them.
    UserLocalStorage::getInstance()->setDeltaFlushed(id);
    UserLocalStorage::getInstance()->setLastRoomId("R42");
    user->setShowAdAfterGameEnd(false);

    controller()->gameExit();
    EXPECT_EQ(game(), nullptr);
    EXPECT_EQ(controller()->getPage(), nullptr);
    EXPECT_EQ(controller()->getAllChats(), nullptr);
    EXPECT_FALSE(anyTimer());
    EXPECT_FALSE(UserLocalStorage::getInstance()->isDeltaFlushed(id));
    EXPECT_EQ(UserLocalStorage::getInstance()->getLastRoomId(), "");
    user->setXP(100);
    EXPECT_TRUE(user->willShowAdAfterGameEnd());
    // The match is torn down inside gameExit, but the page change is only requested on a later
    // frame: empty here, the lobby after 0.1 s of frames.
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), "");
    frames(0.1f);
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), PageNames::PAGE_LOBBY);

    // Nothing of the match listens or runs any more; the fee stays paid.
    events.clear();
    // In a live match a third reconnect attempt opens a popup and a time-up counts as a missed
    // turn. Here neither may find a listener.
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(3));
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_PLAYER_TIME_UP, Value());
    frames(5.f);
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
    EXPECT_EQ(countEvents(Events::EVENT_PLAYER_DICE_RESULT), 0);
    EXPECT_EQ(user->getCoins(), 5000 - kFee);
}

TEST_F(SSLeavingTest, TheBackKeyAsksAndYesLeaves) {
    openWithUserOn(Color::RED);
    input.pressBack();
    EXPECT_EQ(topPopupTitle(), "Exit?");
    EXPECT_EQ(topPopupText("normalContent"), "Are you sure you want to quit the game ? You will lost the entry fee!");
    // The right button declines and keeps the match; the left one, used after the second back
    // press, leaves. Asking twice also shows that a declined question can be raised again.
    ASSERT_TRUE(tapPopupButton(Buttons::GP_RIGHT_BTN));
    EXPECT_NE(game(), nullptr);
    input.pressBack();
    ASSERT_TRUE(tapPopupButton(Buttons::GP_LEFT_BTN));
    EXPECT_EQ(game(), nullptr);
    frames(0.1f);
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), PageNames::PAGE_LOBBY);
}

TEST_F(SSLeavingTest, AfterASoftRestartNothingOfTheOldMatchRunsAndTheNextOnePlaysToItsEnd) {
    openWithUserOn(Color::BLUE);
    // The bot's press is pending and its walk may follow: the restart drops both.
    StateMachineController::sharedController()->initializeStateMachines();  // a restart needs a running flow
    StateMachineController::sharedController()->reloadGame();
    // The bot waits at most 2.9 s before it presses, so 6 s would reveal both a surviving press
    // and the walk after it.
    frames(6.f);
    EXPECT_TRUE(seat(Color::RED)->getRolledNumbers().empty());
    // The old game object can still be read after the restart, but it is frozen: still red's turn
    // and still on box 0.
    EXPECT_EQ(game()->getActivePlayerIndex(), Color::RED);
    EXPECT_EQ(boxOf(Color::RED), 0);

    // The fixture's scene and user belong to the run before the restart. Both are taken again
    // before the next match opens, and the coins are set to 5000 so that the final comparison has
    // a known start.
    scene = engine::Director::getInstance()->getRunningScene();  // the restart runs a scene of its own
    user = UserController::sharedController()->getCurrentUser();
    user->setPid("P8");
    user->setCoins(5000);
    scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);
    // A restart removes the listeners registered before it, so the events have to be recorded
    // anew.
    for (const char* name : {Events::EVENT_TOKEN_MOVEMENT_DONE, Events::EVENT_PLAYER_DICE_RESULT}) record(name);
    openWithUserOn(Color::RED);
    // 94 plus the rolled 6 is exactly 100, the last box, so a single roll finishes the match.
    place(Color::RED, 94);
    ASSERT_TRUE(userRolls(6));
    ASSERT_TRUE(framesUntil([] { return controller()->isGameInResultScreen(); }, 4.f)) << describe();
    EXPECT_EQ(topPopupText("gameOverLarge"), "Rank #1");
    EXPECT_GT(user->getCoins(), 5000 - kFee);
}

TEST_F(SSLeavingTest, AChatLineReachesTheUsersBubbleAndTheHistory) {
    EXPECT_EQ(controller()->getAllChats(), nullptr);
    // Sent with no match open, so there is no history to hold it; the list being empty after the
    // match opens shows it was not kept for later.
    controller()->sendMyChatMessage("before any match");
    openWithUserOn(Color::BLUE);
    ASSERT_NE(controller()->getAllChats(), nullptr);
    EXPECT_TRUE(controller()->getAllChats()->empty());
    controller()->sendMyChatMessage("hello");
    ASSERT_EQ(controller()->getAllChats()->size(), 1u);
    EXPECT_TRUE(page->speechBubbles.at(Color::BLUE)->isVisible());
    EXPECT_EQ(bubbleText(Color::BLUE), "hello");
    EXPECT_FALSE(page->speechBubbles.at(Color::RED)->isVisible());
    frames(4.5f);
    EXPECT_FALSE(page->speechBubbles.at(Color::BLUE)->isVisible());
    // After the match is reset the history is gone with it.
    controller()->resetGame();
    EXPECT_EQ(controller()->getAllChats(), nullptr);
}

TEST_F(SSLeavingTest, AGiftIsChargedOnceAtTheMatchsMultiplierAndFlies) {
    openWithUserOn(Color::RED);
    const Gift* rose = ConfigController::sharedController()->getGiftById("1");
    ASSERT_NE(rose, nullptr);
    // The price is the gift's cost times this factor, cut down to whole coins by the cast: a
    // factor of 2.5 would make the rose's 100 into 250.
    const float multiplier = game()->getGiftCostMultiplier();
    const std::int64_t coins = user->getCoins();
    // A gift in flight is one extra child of the page, so the child count tells whether a flight
    // started and whether it has removed itself.
    const std::size_t children = page->getChildrenCount();
    controller()->sendGift(Color::BLUE, "1");
    EXPECT_EQ(user->getCoins(), coins - static_cast<std::int64_t>(100 * multiplier));
    EXPECT_EQ(page->getChildrenCount(), children + 1);
    // A gift the configuration lacks costs nothing and shows no flight.
    controller()->sendGift(Color::BLUE, "no-such-gift");
    EXPECT_EQ(user->getCoins(), coins - static_cast<std::int64_t>(100 * multiplier));
    EXPECT_EQ(page->getChildrenCount(), children + 1);
    // The flight removes itself after 11.5 s.
    frames(12.f);
    EXPECT_EQ(page->getChildrenCount(), children);
}

TEST_F(SSLeavingTest, TheBotsDelayIsOneToTwoPointNineSecondsInTenthSteps) {
    RefPtr<SaanpSeedhiGame> game = RefPtr<SaanpSeedhiGame>::adopt(new SaanpSeedhiGame(opening()));
    Player* red = game->getPlayerByColor(Color::RED);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    for (int r = 0; r < 20; ++r) {
        SCOPED_TRACE(r);
        long seed = 1;
        // Searches for a seed whose first draw gives the wanted remainder, so the bot's own draw
        // is known beforehand.
        for (; seed < 100000; ++seed) {
            srand48(seed);
            if (lrand48() % 20 == r) break;
        }
        // The search has already used up the first draw, so the generator is seeded again to let
        // the bot receive it.
        srand48(seed);
        SaanpSeedhiBot bot;
        bot.init(red, game.get(), nullptr);
        bot.replyDiceRoll();
        float waited = 0.f;
        // The press counts as done once it is no longer scheduled. The 4 s bound lies above the
        // longest delay, so a press that never fires ends the loop and fails the comparison below.
        while (scheduler->isScheduled("replyDiceRoll", &bot) && waited < 4.f) {
            Director::getInstance()->mainLoop(0.01f);
            waited += 0.01f;
        }
        // The clock advances in steps of 0.01 s, so the tolerance allows about one step of
        // lateness yet still tells neighbouring tenths apart; for r = 7 the wait must be about 1.7
        // s.
        EXPECT_NEAR(waited, 1.0f + 0.1f * static_cast<float>(r), 0.015f);
    }
    // A bot deleted with its press pending leaves nothing behind.
    {
        SaanpSeedhiBot bot;
        bot.replyDiceRoll();
        ASSERT_TRUE(scheduler->isScheduled("replyDiceRoll", &bot));
    }
    // One frame of 3 s is longer than any delay the bot can draw, so an entry left in the
    // scheduler would fire now on the destroyed bot.
    Director::getInstance()->mainLoop(3.f);
}

TEST_F(SSLeavingTest, TheBotDoesNotPressOffItsTurnOrInAStoppedMatch) {
    // Each case changes the game after the press was scheduled and before it fires, so the bot has
    // to look at the match when the delay ends, not only when it starts.
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"stopped", [] { game()->setState(GAME_STOPPED, true); }},
        {"off its turn", [] { game()->setActivePlayerIndex(Color::BLUE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWithUserOn(Color::BLUE);
        events.clear();
        c.change();
        // Longer than the 2.9 s maximum, so the press has come due by the time the events are
        // counted.
        frames(3.5f);
        EXPECT_EQ(countEvents(Events::EVENT_PLAYER_DICE_RESULT), 0);
        EXPECT_TRUE(seat(Color::RED)->getRolledNumbers().empty());
    }
}

TEST_F(SSLeavingTest, ThroughTheChatPanelALineIsShownAndKeptAndAGiftIsPaidOnceOrRefused) {
    openWithUserOn(Color::RED);
    ChatLayer* chat = page->chatLayer;
    ASSERT_NE(chat, nullptr);
    Node* chatButton = findNodeByPath(page->rootNode, "extramenu/chatOpenBtn");
    ASSERT_EQ(input.tapNode(chatButton), InputInjector::TapResult::TAPPED);
    ASSERT_TRUE(chat->isOpen());
    ASSERT_EQ(input.tapNode(chat->getTextField()), InputInjector::TapResult::TAPPED);
    // The typed text goes to the field that the tap before it gave the focus.
    keyboard->insertText("hello there");
    ASSERT_EQ(input.tapNode(chat->getChatPanel(), "sendButton"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(bubbleText(Color::RED), "hello there");
    EXPECT_TRUE(page->speechBubbles.at(Color::RED)->isVisible());
    ASSERT_EQ(controller()->getAllChats()->size(), 1u);
    ASSERT_EQ(input.tapNode(chatButton), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(chat->getHistoryList()->getCards().size(), 1u);
    chat->toggle(false);

    // The bot's panel offers the gifts; tomato (20 coins) at this room's multiplier.
    const float multiplier = game()->getGiftCostMultiplier();
    const std::int64_t coins = user->getCoins();
    const std::size_t children = page->getChildrenCount();
    ASSERT_EQ(input.tapNode(findNodeByPath(panel(Color::BLUE), "giftButton")), InputInjector::TapResult::TAPPED);
    ASSERT_TRUE(chat->getGiftPanel()->isVisible());
    ASSERT_EQ(input.tapNode(chat->getGiftPanel(), "giftBtn5"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(user->getCoins(), coins - static_cast<std::int64_t>(20 * multiplier));
    EXPECT_EQ(page->getChildrenCount(), children + 1);

    // One the user cannot pay is neither charged nor flown.
    user->setCoins(0);
    ASSERT_EQ(input.tapNode(findNodeByPath(panel(Color::BLUE), "giftButton")), InputInjector::TapResult::TAPPED);
    ASSERT_EQ(input.tapNode(chat->getGiftPanel(), "giftBtn1"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(user->getCoins(), 0);
    // No frames have been stepped since the first gift, so its flight is still on the page. One
    // extra child is therefore right, and a second flight would make it two.
    EXPECT_EQ(page->getChildrenCount(), children + 1);
}
