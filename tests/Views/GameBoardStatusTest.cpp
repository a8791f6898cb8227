/*
 * Checks what the match board shows around the play itself: messages, timers, pointers, hearts,
 * results, speech bubbles, gifts and the answer to the back key. A test builds a board through
 * BoardFixture, calls it or taps its nodes, then reads the outcome from nodes looked up by path.
 * Animations are driven by runFrames in fixed steps, so expected positions and scales belong to
 * exact elapsed times. The chat switch lives in a shared controller, so the fixture resets the
 * controllers before the base teardown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "Core/Globals.h"
#include "Match/Player.h"
#include "Profile/ConfigController.h"
#include "Profile/UserController.h"
#include "Views/ChatLayer.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Text.h"
#include "support/ConfigFolder.h"

using namespace engine;
using board_test::BoardFixture;

namespace {

// A null node or one that is not a Text gives "<no text>", so a wrong path fails the comparison
// with a readable message.
std::string textAt(Node* node) {
    auto* text = dynamic_cast<ui::Text*>(node);
    return text ? text->getString() : "<no text>";
}

class GameBoardStatusTest : public BoardFixture {
protected:
    void TearDown() override {
        UserController::reset();
        ConfigController::reset();
        BoardFixture::TearDown();
    }
};

}  // namespace

TEST_F(GameBoardStatusTest, CentreMessageShowsItsTextsAndShareButtonsOnRequest) {
    makeBoard();
    board->showLoudMessage("Waiting", "Share this code: 1234", true, nullptr);
    EXPECT_TRUE(at("loudMessage")->isVisible());
    EXPECT_EQ(textAt(at("loudMessage/title")), "Waiting");
    EXPECT_EQ(textAt(at("loudMessage/message")), "Share this code: 1234");
    EXPECT_TRUE(at("loudMessage/shareinviteBtns")->isVisible());
    EXPECT_FALSE(at("loudMessage/loudOkBtn")->isVisible());
    // The same nodes are reused with both choices flipped: the flag now hides the share buttons
    // and the callback brings up OK, so nothing of the first message may linger.
    board->showLoudMessage("Starting", "", false, [] {});
    EXPECT_FALSE(at("loudMessage/shareinviteBtns")->isVisible());
    EXPECT_TRUE(at("loudMessage/loudOkBtn")->isVisible());
    board->closeLoudMessage();
    EXPECT_FALSE(at("loudMessage")->isVisible());
    // Closing hides the layer but leaves its texts as they were last set.
    EXPECT_EQ(textAt(at("loudMessage/title")), "Starting");
}

TEST_F(GameBoardStatusTest, TimerRingTurnsRedBelowAFifthOfTheTurn) {
    makeBoard();
    ActiveGame* game = makeGame(Mode::BOTS);
    Player* red = game->getActivePlayer();
    ProgressTimer* ring = board->roundTimers[Color::RED];
    board->playerDiceRoll(Color::RED, true);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(board->roundTimers[Color::GREEN]->isVisible());

    red->setTimeLeft(6);  // 6 of 30 s: exactly a fifth
    board->updateUI(game);
    EXPECT_NEAR(ring->getPercentage(), 20.f, 1e-3);
    EXPECT_EQ(ring->getColor(), Color3B::GREEN);
    // 5 of 30 s is about 16.7 percent. The limit is strict: at exactly 20 percent the ring was
    // still green.
    red->setTimeLeft(5);
    board->updateUI(game);
    EXPECT_EQ(ring->getColor(), Color3B::RED);
    // An idle player's remaining time is ignored: 29 of 30 s would be about 97 percent, yet the
    // ring is empty and red.
    red->setPlayerState(PLAYER_IDLE);
    red->setTimeLeft(29);
    board->updateUI(game);
    EXPECT_FLOAT_EQ(ring->getPercentage(), 0.f);
    EXPECT_EQ(ring->getColor(), Color3B::RED);

    board->hideAllTimer();
    EXPECT_FALSE(ring->isVisible());
    board->updateTimer(nullptr);
    board->updateUI(nullptr);
}

TEST_F(GameBoardStatusTest, TurnPointerSitsOnTheRotationsSideAndBouncesTowardsTheBoard) {
    struct Case {
        LudoColor rotation;
        LudoColor colour;
        float x;
        float dx;
    };
    // Counting colours onwards from the rotation, with 1 following 4, zero or one step puts the
    // pointer at x 130 and two or three steps at 172. Rotation 3 with colour 1 is two steps (3, 4,
    // 1), so 172; rotation 4 with colour 1 is one step, so 130. dx points inwards from either
    // side.
    const Case cases[] = {
        {1, 1, 130.f, 20.f}, {1, 2, 130.f, 20.f}, {1, 3, 172.f, -20.f}, {1, 4, 172.f, -20.f},
        {3, 3, 130.f, 20.f}, {3, 4, 130.f, 20.f}, {3, 1, 172.f, -20.f}, {3, 2, 172.f, -20.f},
        {4, 4, 130.f, 20.f}, {4, 1, 130.f, 20.f}, {4, 2, 172.f, -20.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation) + "/" + std::to_string(c.colour));
        makeBoard();
        board->rotateBoard(c.rotation);
        board->showTurnPointer(c.colour);
        for (LudoColor k : ViewUtils::allColors) {
            EXPECT_EQ(at("turn" + std::to_string(k))->isVisible(), k == c.colour);
        }
        Node* pointer = at("turn" + std::to_string(c.colour));
        EXPECT_FLOAT_EQ(pointer->getPositionX(), c.x);
        runFrames(1, 0.f);  // an action's first step starts its clock
        // A full bounce takes half a second: after 0.25 s the pointer is at its far end, 150 or
        // 152, and after another 0.25 s back at its start.
        runFrames(1, 0.25f);
        EXPECT_NEAR(pointer->getPositionX(), c.x + c.dx, 1e-3);
        runFrames(1, 0.25f);
        EXPECT_NEAR(pointer->getPositionX(), c.x, 1e-3);
        board->hideAllTurnPointer(c.colour);
        for (LudoColor k : ViewUtils::allColors) EXPECT_FALSE(at("turn" + std::to_string(k))->isVisible());
        // Every case builds a fresh board, so the old one is detached and released first and the
        // shared ViewUtils state is reset with it.
        board->removeFromParent();
        board.reset();
        ViewUtils::reset();
    }
}

TEST_F(GameBoardStatusTest, HeartsGreyOutOnePerMissedTurn) {
    makeBoard();
    struct Case {
        int missed;
        int grey;
    };
    // Hearts grey from number 1 upwards, so 2 missed turns leave only heart 3 green. Five missed
    // turns must stop at the three hearts there are.
    for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{5, 3}}) {
        board->updateTurns(Color::GREEN, c.missed);
        for (int k = 1; k <= 3; ++k) {
            Node* heart = at("greenPlayer/lifeline/heart" + std::to_string(k));
            const bool grey = k <= c.grey;
            EXPECT_EQ(heart->getColor(), grey ? Color3B::GRAY : Color3B::GREEN) << c.missed << " " << k;
            EXPECT_FLOAT_EQ(heart->getScale(), grey ? 0.35f : 0.5f);
        }
    }
}

TEST_F(GameBoardStatusTest, ResultShowsTheRankAndCoinsElseCrownsElseTheRankAlone) {
    makeBoard();
    // After the colour come rank, coins and crowns. Coins win when both are given, so the 20
    // crowns are not shown here.
    board->setResult(Color::RED, 1, 1500, 20);
    EXPECT_TRUE(at("redPlayer/resultNode")->isVisible());
    EXPECT_FALSE(at("redPlayer/dice")->isVisible());
    EXPECT_EQ(at("redPlayer/diceButton/base")->getOpacity(), 100);
    EXPECT_EQ(textAt(at("redPlayer/resultNode/rank")), "1");
    EXPECT_EQ(textAt(at("redPlayer/resultNode/amount")), Globals::getShortNumber(1500) + " coins");

    board->setResult(Color::GREEN, 2, 0, 7);
    EXPECT_EQ(textAt(at("greenPlayer/resultNode/amount")), "7 crown");

    board->setResult(Color::BLUE, 4, 0, 0);
    EXPECT_EQ(textAt(at("bluePlayer/resultNode/rank")), "4");
    EXPECT_FALSE(at("bluePlayer/resultNode/amount")->isVisible());
    EXPECT_FLOAT_EQ(at("bluePlayer/resultNode/rank")->getPositionY(), 2.f);
}

TEST_F(GameBoardStatusTest, SpeechBubbleStaysFourSecondsAfterItsLastLine) {
    makeBoard();
    board->showChat(Color::YELLOW, "hello");
    Node* speech = at("yellowPlayer/speech");
    EXPECT_TRUE(speech->isVisible());
    EXPECT_FLOAT_EQ(speech->getScale(), 0.8f);
    EXPECT_EQ(textAt(at("yellowPlayer/speech/message")), "hello");
    runFrames(30, 0.1f);  // 3 s
    board->showChat(Color::YELLOW, "again");
    runFrames(30, 0.1f);  // 3 s after the second line
    // By now 6 s have passed since the first line, so the bubble would be gone if the second line
    // had not restarted the wait.
    EXPECT_TRUE(speech->isVisible());
    EXPECT_FLOAT_EQ(speech->getScale(), 1.f);
    EXPECT_EQ(textAt(at("yellowPlayer/speech/message")), "again");
    // Eleven steps bring the second line to 4.1 s, one step past the limit, so rounding in the
    // summed steps cannot decide the result.
    runFrames(11, 0.1f);
    EXPECT_FALSE(speech->isVisible());

    // Blocking a player hides its bubble and mutes it in the match.
    ActiveGame* game = makeGame(Mode::ONLINE);
    // The bubble has timed out above; a new line brings it back so that its block button can be
    // tapped.
    board->showChat(Color::YELLOW, "spam");
    ASSERT_EQ(tap("yellowPlayer/speech/blockBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(speech->isVisible());
    EXPECT_TRUE(game->isBlocked(Color::YELLOW));
}

TEST_F(GameBoardStatusTest, ThrownGiftFliesFromSenderToReceiverThenGoes) {
    makeBoard();
    test_support::ConfigFolder config;  // the shipped gift catalogue, read with this test's sheets
    Node* from = at("redPlayer/gift");
    Node* to = at("yellowPlayer/gift");
    const std::size_t before = board->getChildrenCount();
    // Of the shipped gifts the rose ("1") pulses on its way, the coffee ("2") does not.
    board->giftSendAnimation(Color::RED, Color::YELLOW, "1");
    board->giftSendAnimation(Color::RED, Color::YELLOW, "2");
    ASSERT_EQ(board->getChildrenCount(), before + 2);
    std::vector<Sprite*> flying;
    // The flying gifts carry no name, so they are picked out as unnamed sprites at z-order 0.
    // Telling the rose from the coffee relies on children being listed in the order they were
    // added.
    for (Node* n : board->getChildren()) {
        if (n->getLocalZOrder() == 0 && dynamic_cast<Sprite*>(n) && n->getName().empty()) {
            flying.push_back(dynamic_cast<Sprite*>(n));
        }
    }
    ASSERT_EQ(flying.size(), 2u);
    Sprite* pulsing = flying[0];
    Sprite* plain = flying[1];
    for (Sprite* s : flying) EXPECT_EQ(s->getPosition(), from->convertToWorldSpace(from->getPosition()));
    runFrames(1, 0.f);
    // The clock was started by the zero-length frame. The rose reaches 1.1 after 0.5 s and 0.9
    // after 1 s, and both gifts are at the receiver after 1.5 s.
    runFrames(5, 0.1f);
    EXPECT_NEAR(pulsing->getScale(), 1.1f, 1e-3);
    EXPECT_FLOAT_EQ(plain->getScale(), 1.f);
    runFrames(5, 0.1f);
    EXPECT_NEAR(pulsing->getScale(), 0.9f, 1e-3);
    runFrames(5, 0.1f);
    for (Sprite* s : flying) EXPECT_EQ(s->getPosition(), to->convertToWorldSpace(to->getPosition()));
    runFrames(100, 0.1f);
    EXPECT_EQ(board->getChildrenCount(), before);

    // An unknown gift or a colour outside 1 to 4 must add no sprite.
    board->giftSendAnimation(Color::RED, Color::YELLOW, "no-such-gift");
    board->giftSendAnimation(Color::RED, 9, "1");
    EXPECT_EQ(board->getChildrenCount(), before);
}

TEST_F(GameBoardStatusTest, APlayerWhoLeftIsGreyedMarkedAndItsTokensGoHome) {
    makeBoard();
    // pieceBoxes maps a token's name to its field. Both tokens are put on field 20 so that green's
    // departure must also rearrange the red one that stays.
    board->pieceBoxes[ViewUtils::getPieceName(Color::GREEN, 2)] = 20;
    board->pieceBoxes[ViewUtils::getPieceName(Color::RED, 1)] = 20;
    board->onPlayerLeft(Color::GREEN);
    runFrames(10, 0.1f);
    EXPECT_EQ(at("greenPlayer")->getColor(), Color3B::GRAY);
    EXPECT_FLOAT_EQ(at("greenPlayer")->getScale(), 0.85f);
    EXPECT_TRUE(at("leftNodes/greenLeft")->isVisible());
    EXPECT_FALSE(at("leftNodes/redLeft")->isVisible());
    EXPECT_EQ(board->pieceBoxes.count(ViewUtils::getPieceName(Color::GREEN, 2)), 0u);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(at("main/greenpiece" + std::to_string(n))->getPosition(),
                  at("main/greenspace" + std::to_string(n))->getPosition());
    }
    // The red token left alone on the field stands on it at full size.
    EXPECT_EQ(at("main/redpiece1")->getPosition(), board->fieldViews[20]->getNode()->getPosition());
    EXPECT_FLOAT_EQ(at("main/redpiece1")->getScale(), 1.f);
}

TEST_F(GameBoardStatusTest, ReconnectingLayerAndChatSwitchAndGameBegin) {
    makeBoard(Mode::ONLINE);
    board->showReconnectingLayer("Reconnecting... 2");
    EXPECT_TRUE(at("reconnectingLayer")->isVisible());
    EXPECT_EQ(textAt(at("reconnectingLayer/spinnerNode/message")), "Reconnecting... 2");
    board->hideReconnectingLayer();
    EXPECT_FALSE(at("reconnectingLayer")->isVisible());

    board->onGameBegin();
    EXPECT_TRUE(at("extramenu/chatOpenBtn")->isVisible());
    UserController::sharedController()->toggleChat(false);  // publishes the switch
    // The node named "enabled" is visible while chat is switched off and hidden while it is on.
    EXPECT_TRUE(at("extramenu/chatOpenBtn/enabled")->isVisible());
    UserController::sharedController()->toggleChat(true);
    EXPECT_FALSE(at("extramenu/chatOpenBtn/enabled")->isVisible());

    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(board->chatLayer->isOpen());
    // Closed again so that the later isOpen check depends on the second tap alone; with the switch
    // off, that tap brings a popup instead of the chat.
    board->chatLayer->toggle(false);
    UserController::sharedController()->toggleChat(false);
    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(board->chatLayer->isOpen());
    EXPECT_TRUE(PopupController::sharedController()->isPopupOpen());  // "Want to Enable Chat?"
}

TEST_F(GameBoardStatusTest, BackKeyClosesChatThenPopupThenAsksToExit) {
    makeBoard(Mode::ONLINE);
    PopupController* popups = PopupController::sharedController();
    input.pressKey(EventKeyboard::KeyCode::KEY_MENU);
    EXPECT_FALSE(popups->isPopupOpen());

    board->chatLayer->openChatBox();
    popups->openGenericPopup("t", "x", "OK", "", [] {}, nullptr, false);
    // One press undoes one layer: the chat first, although the popup was opened after it, then the
    // popup. The exit question appears only once neither is open.
    input.pressBack();
    EXPECT_FALSE(board->chatLayer->isOpen());
    EXPECT_TRUE(popups->isPopupOpen());
    input.pressBack();
    EXPECT_FALSE(popups->isPopupOpen());
    input.pressBack();
    EXPECT_TRUE(popups->isPopupOpen());  // "Exit?"
    EXPECT_FALSE(popups->isTopPopupStubborn());
    input.pressBack();  // a plain popup: the back key closes it
    EXPECT_FALSE(popups->isPopupOpen());

    popups->openGenericPopup("Game End", "x", "OK", "", [] {}, nullptr, true);
    input.pressBack();
    EXPECT_TRUE(popups->isPopupOpen());  // stubborn: nothing
}

TEST_F(GameBoardStatusTest, BackKeyOnTheResultLeavesTheMatchEvenWithTheChatOpen) {
    makeBoard(Mode::ONLINE);
    ActiveGame* game = makeGame(Mode::ONLINE);
    // The ended state changes what the back key does: a single press now closes even a stubborn
    // popup and clears the active game, where a running match would only have closed the chat.
    game->setState(GAME_ENDED, false);
    board->chatLayer->openChatBox();
    PopupController::sharedController()->openGenericPopup("Game End", "x", "OK", "", [] {}, nullptr, true);
    input.pressBack();
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
    EXPECT_EQ(BoardController::sharedController()->getActiveGame(), nullptr);  // quitGame ran at once
}

TEST_F(GameBoardStatusTest, GoalCountersShowFromOne) {
    makeBoard();
    board->updatePiecesInGoal(Color::BLUE, 2, nullptr);
    EXPECT_TRUE(at("homeTriangles/blueGoalReach")->isVisible());
    EXPECT_EQ(textAt(at("homeTriangles/blueGoalReach")), "2");
    // Going from 2 back to 0 checks that a counter already on show is hidden, not left reading
    // "0".
    board->updatePiecesInGoal(Color::BLUE, 0, nullptr);
    EXPECT_FALSE(at("homeTriangles/blueGoalReach")->isVisible());
}
