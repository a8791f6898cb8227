/*
 * Checks what a board page does to its own nodes when the game reports something: a result, missed
 * turns, a player leaving, an undo offer, a notice, chat or a gift. A test builds the page through
 * makePage, calls it directly, moves virtual time with advance and reads the nodes back by path.
 * The undo tests go through offerUndo, tap the real buttons and compare several records of one
 * tap: the gems, the messages sent, the bus events, the sounds and the telemetry rows. User and
 * telemetry live in shared controllers, which is why tear-down resets them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AbstractGamePageSupport.h"
#include "Core/Globals.h"
#include "Match/ActiveGame.h"
#include "Match/Player.h"
#include "Popups/PopupController.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Views/ChatLayer.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/ConfigFolder.h"

using namespace engine;
using dormant_test::GamePageFixture;

namespace {

class GamePageMessageTest : public GamePageFixture {
protected:
    void TearDown() override {
        // offerUndo writes a gem count into the shared user, which would otherwise carry over into
        // the next test.
        UserController::reset();
        GamePageFixture::TearDown();
    }

    // Unwraps the recorded bus events of one name into plain maps, keeping their order, so that a
    // test can check the count first and then compare a whole payload at once.
    std::vector<ValueMap> payloads(const std::string& event) const {
        std::vector<ValueMap> out;
        for (const auto& e : eventsNamed(event)) out.push_back(e.second.asValueMap());
        return out;
    }

    // Filters the game messages on the recording connection by type. An empty result is how the
    // tests show that no answer went to the server.
    std::vector<ValueMap> sent(const std::string& uri) const {
        std::vector<ValueMap> out;
        for (const auto& [type, payload] : sentMessages()) {
            if (type == uri) out.push_back(payload);
        }
        return out;
    }

    // How often the telemetry row starting so was counted.
    static int counted(const std::string& row) {
        const std::string queue = StatsController::sharedController()->serializeCounterQueue();
        int n = 0;
        // The bar ties a match to the start of a row, and the open end makes it a prefix search:
        // "showundo" alone matches a yes row as well as a no row. Searching on from at + 1 keeps
        // one hit from being counted twice.
        for (std::size_t at = queue.find("|" + row); at != std::string::npos; at = queue.find("|" + row, at + 1)) ++n;
        return n;
    }

    // Null when the path leads nowhere or to a node that is not a text. The tests use the result
    // unchecked, so a wrong path crashes rather than fails an expectation.
    ui::Text* text(const std::string& path) const { return nodeAs<ui::Text>(path); }

    // A live match (mode 1), red to roll, the user holding `gems`, the undo offer for red's 6 open.
    User* offerUndo(int gems, int cost) {
        makePage(Mode::ONLINE);
        game = makeGame(Mode::ONLINE);
        connectServer();
        User* user = UserController::sharedController()->getCurrentUser();
        // Gems against cost decide what a yes does: 10 against 10 buys the undo, 9 against 10
        // opens the shop.
        user->setPotions(gems);
        page->showUndoDiceRoll(Color::RED, 6, cost, "Undo the last 6?");
        return user;
    }

    // Set by offerUndo alone, so that a test can move the turn on after the offer is up; null in
    // tests that call makePage themselves.
    ActiveGame* game = nullptr;
};

}  // namespace

// --- panels

TEST_F(GamePageMessageTest, AResultShowsCoinsElseCrownsElseTheRankAlone) {
    struct Case {
        int rank, coins, crowns;
        std::string amount;  // empty: hidden
    };
    // Coins win the amount line for rank 1, rank 2 has 0 coins and falls through to "5 crown", and
    // rank 4 has neither, so its amount is hidden.
    for (const Case& c : {Case{1, 2500, 0, Globals::getShortNumber(2500) + " coins"}, Case{2, 0, 5, "5 crown"},
                          Case{4, 0, 0, ""}}) {
        SCOPED_TRACE(c.rank);
        makePage();
        // Enabled first, so that finding the button disabled afterwards is the work of setResult
        // and not the page's starting state.
        page->getDiceButton(Color::RED)->setEnabled(true);
        page->setResult(Color::RED, c.rank, c.coins, c.crowns);
        EXPECT_FALSE(page->getDiceButton(Color::RED)->isEnabled());
        EXPECT_EQ(node("redPlayer/diceButton/base")->getOpacity(), 100);
        EXPECT_FALSE(node("redPlayer/dice")->isVisible());
        EXPECT_TRUE(node("redPlayer/resultNode")->isVisible());
        EXPECT_EQ(text("redPlayer/resultNode/rank")->getString(), std::to_string(c.rank));
        if (!c.amount.empty()) {
            EXPECT_EQ(text("redPlayer/resultNode/amount")->getString(), c.amount);
            EXPECT_TRUE(text("redPlayer/resultNode/amount")->isVisible());
        } else {
            EXPECT_FALSE(text("redPlayer/resultNode/amount")->isVisible());
            // With no amount to share the panel, the rank is also expected at height 2.
            EXPECT_FLOAT_EQ(text("redPlayer/resultNode/rank")->getPositionY(), 2.f);
        }
        // Each case needs a fresh page. makePage only replaces the pointer, so without this the
        // old page would stay a child of the scene, and tear-down removes just the last one.
        dropPage();
    }
}

TEST_F(GamePageMessageTest, HeartsGreyOutOnePerMissedTurn) {
    makePage();
    for (int missed : {0, 2, 3, 5}) {
        page->updateTurns(Color::BLUE, missed);
        for (int k = 1; k <= 3; ++k) {
            Node* heart = node("bluePlayer/lifeline/heart" + std::to_string(k));
            // With 2 missed, hearts 1 and 2 are grey at 0.35 and heart 3 stays green at 0.5. With
            // 5 missed all three are grey, so a count beyond the number of hearts must do no harm.
            const bool lost = k <= missed;
            EXPECT_EQ(heart->getColor(), lost ? Color3B::GRAY : Color3B::GREEN) << missed << " missed, heart " << k;
            EXPECT_FLOAT_EQ(heart->getScale(), lost ? 0.35f : 0.5f) << missed << " missed, heart " << k;
        }
    }
}

TEST_F(GamePageMessageTest, APlayerWhoLeftIsGreyedMarkedAndItsTokensGoHome) {
    makePage();
    page->toggleAllPieces(true, 4);
    // Field 20 gets two green tokens and a red one, field 33 a green and a blue one. Once green is
    // gone, each field holds a single token.
    page->tokenFields[ViewUtils::getPieceName(Color::GREEN, 1)] = 20;
    page->tokenFields[ViewUtils::getPieceName(Color::GREEN, 2)] = 20;
    page->tokenFields[ViewUtils::getPieceName(Color::RED, 1)] = 20;
    page->tokenFields[ViewUtils::getPieceName(Color::GREEN, 3)] = 33;
    page->tokenFields[ViewUtils::getPieceName(Color::BLUE, 2)] = 33;
    // Lays out both shared fields before green leaves, so that the later check for full scale at
    // the centre depends on a second layout.
    page->checkBoxOccupancy(-1, 20);
    page->checkBoxOccupancy(-1, 33);
    page->onPlayerLeft(Color::GREEN);
    EXPECT_EQ(node("greenPlayer")->getColor(), Color3B::GRAY);
    EXPECT_TRUE(node("leftNodes/greenLeft")->isVisible());
    EXPECT_FALSE(node("leftNodes/redLeft")->isVisible());
    // All three green entries must be gone from the map, while the red and blue ones keep their
    // fields.
    EXPECT_EQ(page->tokenFields, (std::map<std::string, int>{{ViewUtils::getPieceName(Color::BLUE, 2), 33},
                                                             {ViewUtils::getPieceName(Color::RED, 1), 20}}));
    // Every field the colour left is spread again: the token left alone stands at its centre.
    for (auto [name, field] : {std::pair{"redpiece1", 20}, std::pair{"bluepiece2", 33}}) {
        Node* left = node(std::string("main/") + name);
        EXPECT_FLOAT_EQ(left->getScale(), 1.f) << name;
        EXPECT_EQ(left->getPosition(), page->fieldViews.at(field)->getNode()->getPosition()) << name;
    }
    // The way home takes time: after 0.4 s the first green token is still travelling, and at 0.5 s
    // the tokens have arrived and the panel has shrunk to 0.85.
    advance(0.4f);
    EXPECT_NE(node("main/greenpiece1")->getPosition(), node("main/greenspace1")->getPosition());
    advance(0.1f);
    EXPECT_FLOAT_EQ(node("greenPlayer")->getScale(), 0.85f);
    // Token 4 never had an entry in tokenFields, yet it too must be on its own space.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(node("main/greenpiece" + std::to_string(n))->getPosition(),
                  node("main/greenspace" + std::to_string(n))->getPosition())
            << n;
    }
}

// --- the undo offer

TEST_F(GamePageMessageTest, NoKeepsTheGemsAndAnswersFalse) {
    // The user holds 3 gems against a price of 10, so saying no must work for someone who could
    // not pay.
    User* user = offerUndo(3, 10);
    EXPECT_TRUE(node("undoDiceRoll")->isVisible());
    EXPECT_EQ(text("undoDiceRoll/base/view1/message")->getString(), "Undo the last 6?");
    EXPECT_EQ(text("undoDiceRoll/base/view1/yesBtn/cost")->getString(), "10");
    ASSERT_EQ(tapPage("undoDiceRoll/base/view1/noBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(user->getPotions(), 3);
    const auto answers = sent("UDR");
    ASSERT_EQ(answers.size(), 1u);
    // UN carries the answer to the server. The bus event repeats it together with the roll and the
    // colour from the offer.
    EXPECT_FALSE(answers[0].at("UN").asBool());
    const auto published = payloads(Events::EVENT_UNDO_RESPONSE);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0],
              (ValueMap{{"result", Value(6)}, {"color", Value(Color::RED)}, {"undo", Value(false)}}));
    EXPECT_EQ(countSounds("press.mp3"), 1);
    EXPECT_EQ(counted("showundo,1,no,,,,,"), 1);
    EXPECT_TRUE(node("undoDiceRoll")->isVisible());  // the controller hides it
}

TEST_F(GamePageMessageTest, YesWithExactlyThePriceSpendsItAndAnswersTrueOnce) {
    // The lowest balance that still buys: 10 gems less a cost of 10 leaves 0.
    User* user = offerUndo(10, 10);
    ASSERT_EQ(tapPage("undoDiceRoll/base/view1/yesBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(user->getPotions(), 0);
    const auto answers = sent("UDR");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].at("UN").asBool());
    const auto published = payloads(Events::EVENT_UNDO_RESPONSE);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], (ValueMap{{"result", Value(6)}, {"color", Value(Color::RED)}, {"undo", Value(true)}}));
    EXPECT_EQ(countSounds("chestopen.mp3"), 1);
    EXPECT_EQ(counted("showundo,1,yes,,,,,"), 1);
    // Accepting does not take the offer down by itself; it stays up until hideUndoDiceRoll is
    // called.
    EXPECT_TRUE(node("undoDiceRoll")->isVisible());
    page->hideUndoDiceRoll();
    EXPECT_FALSE(node("undoDiceRoll")->isVisible());
}

TEST_F(GamePageMessageTest, YesOneGemShortOpensTheShopAndSendsNothing) {
    User* user = offerUndo(9, 10);
    ASSERT_EQ(tapPage("undoDiceRoll/base/view1/yesBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(user->getPotions(), 9);
    // Neither the server nor the bus hears of this yes, and the offer stays open, so the question
    // is still unanswered when the shop appears.
    EXPECT_TRUE(sent("UDR").empty());
    EXPECT_TRUE(eventsNamed(Events::EVENT_UNDO_RESPONSE).empty());
    EXPECT_TRUE(PopupController::sharedController()->isPopupOpen());
    EXPECT_EQ(countSounds("press.mp3"), 1);
    EXPECT_EQ(counted("showundo,1,yes,lackofgems,,,,"), 1);
    EXPECT_TRUE(node("undoDiceRoll")->isVisible());
}

TEST_F(GamePageMessageTest, YesAfterTheTurnMovedOnChargesNothingAndHidesTheOffer) {
    User* user = offerUndo(50, 10);
    // getActivePlayer follows the index, so red is set idle before the index moves to green; after
    // the move the same call returns green.
    game->getActivePlayer()->setPlayerState(PLAYER_IDLE);
    game->setActivePlayerIndex(Color::GREEN);
    game->getActivePlayer()->setPlayerState(PLAYER_DICE_ROLL);
    ASSERT_EQ(tapPage("undoDiceRoll/base/view1/yesBtn"), InputInjector::TapResult::TAPPED);
    // 50 gems would cover the price of 10, so the unchanged balance comes from the lost turn and
    // not from a lack of gems.
    EXPECT_EQ(user->getPotions(), 50);
    EXPECT_TRUE(sent("UDR").empty());
    EXPECT_TRUE(eventsNamed(Events::EVENT_UNDO_RESPONSE).empty());
    EXPECT_FALSE(node("undoDiceRoll")->isVisible());
    // The bare prefix covers both answers: a late tap leaves no telemetry row at all.
    EXPECT_EQ(counted("showundo"), 0);
}

// --- notice, bubbles, chat and gifts

TEST_F(GamePageMessageTest, TheNoticeRisesHidesAfterFourSecondsAndRestartsOnANewText) {
    makePage();
    Node* notice = page->floatingMessageNode;
    // An empty text must leave the notice hidden, even when it is asked to show.
    page->showFloatingMessage(Value(""), true);
    EXPECT_FALSE(notice->isVisible());

    page->showFloatingMessage(Value("Your turn"), true);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(text("floatingMessage/text")->getString(), "Your turn");
    EXPECT_FLOAT_EQ(notice->getPositionY(), -50.f);
    EXPECT_FLOAT_EQ(notice->getScale(), 0.85f);
    EXPECT_EQ(notice->getOpacity(), 255);
    advance(0.25f);
    EXPECT_FLOAT_EQ(notice->getPositionY(), 14.f);
    EXPECT_FLOAT_EQ(notice->getScale(), 1.f);
    advance(3.f);
    // The first notice is 3.25 s old here. The new text starts the rise and the four seconds
    // afresh: 3.5 s later it is still up, though the first timer would have run out, and at 4.1 s
    // it is gone.
    page->showFloatingMessage(Value("Again"), true);
    EXPECT_FLOAT_EQ(notice->getPositionY(), -50.f);
    advance(3.5f);
    EXPECT_TRUE(notice->isVisible());
    advance(0.6f);
    EXPECT_FALSE(notice->isVisible());

    // With false there is no timer, so ten seconds change nothing and only hideFloatingMessage
    // ends it.
    page->showFloatingMessage(Value("Stays"), false);
    advance(10.f);
    EXPECT_TRUE(notice->isVisible());
    page->hideFloatingMessage();
    EXPECT_FALSE(notice->isVisible());
    // Hiding also stops the running actions, so none is left to act on the notice later.
    EXPECT_EQ(notice->getNumberOfRunningActions(), 0u);
}

TEST_F(GamePageMessageTest, ASpeechBubbleGrowsAndStaysFourSecondsAfterItsLastLine) {
    makePage();
    Node* bubble = page->speechBubbles.at(Color::YELLOW);
    page->showChat(Color::YELLOW, "hello");
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_FLOAT_EQ(bubble->getScale(), 0.8f);
    EXPECT_EQ(text("yellowPlayer/speech/message")->getString(), "hello");
    advance(0.25f);
    EXPECT_FLOAT_EQ(bubble->getScale(), 1.f);
    advance(3.f);
    // The second line arrives at 3.25 s and restarts the wait: the bubble is still up 3.5 s later
    // and hidden by 4.1 s.
    page->showChat(Color::YELLOW, "again");
    advance(3.5f);
    EXPECT_TRUE(bubble->isVisible());
    advance(0.6f);
    EXPECT_FALSE(bubble->isVisible());
    page->showChat(9, "nobody");  // no bubble for that colour
}

TEST_F(GamePageMessageTest, GiftsFlyBetweenPanelsAndOnlySomePulse) {
    makePage();
    test_support::ConfigFolder config;
    config.write("giftConfig", R"({"gifts": {
        "4": {"costType": 1, "cost": 10, "image": "gift_rose.png"},
        "2": {"costType": 1, "cost": 10, "image": "gift_cake.png"}}})");
    const std::size_t before = page->getChildrenCount();
    // The sprite a flight added to the page.
    auto flown = [this](const std::function<void()>& send) -> Node* {
        // A copy of the child list from before the send. The first child missing from it is the
        // new sprite; null means that the send added nothing.
        const auto earlier = page->getChildren();
        send();
        for (Node* n : page->getChildren()) {
            if (std::find(earlier.begin(), earlier.end(), n) == earlier.end()) return n;
        }
        return nullptr;
    };
    Node* pulsing = flown([this] { page->giftSendAnimation(Color::RED, Color::BLUE, "4"); });
    Node* plain = flown([this] { page->giftSendAnimation(Color::BLUE, Color::RED, "2"); });
    ASSERT_NE(pulsing, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(page->getChildrenCount(), before + 2);
    Node* from = node("redPlayer/gift");
    Node* to = node("bluePlayer/gift");
    EXPECT_EQ(pulsing->getPosition(), from->convertToWorldSpace(from->getPosition()));
    advance(0.5f);
    // Gift 4 is near the top of its pulse after half a second, while gift 2 keeps its scale of 1.
    // The tolerance allows for sampling in steps of 0.05 s.
    EXPECT_NEAR(pulsing->getScale(), 1.1f, 0.01f);
    EXPECT_FLOAT_EQ(plain->getScale(), 1.f);
    advance(1.f);
    EXPECT_EQ(pulsing->getPosition(), to->convertToWorldSpace(to->getPosition()));
    // The flight is over by 1.5 s, but the sprites stay on the page: both are still there at 11.3
    // s and removed by 11.6 s.
    advance(9.8f);
    EXPECT_EQ(page->getChildrenCount(), before + 2);
    advance(0.3f);
    EXPECT_EQ(page->getChildrenCount(), before);

    page->giftSendAnimation(Color::RED, Color::BLUE, "77");  // not in the catalogue
    EXPECT_EQ(page->getChildrenCount(), before);
}

TEST_F(GamePageMessageTest, TheChatPanelTogglesAndAPageWithoutOneIgnoresIt) {
    makePage();
    // The calls below go through this pointer. Once it is set to null, toggleChat and
    // setChatLayerDirty only have to return.
    ASSERT_NE(page->chatLayer, nullptr);
    page->toggleChat(true);
    EXPECT_TRUE(page->chatLayer->isOpen());
    page->setChatLayerDirty();
    page->toggleChat(false);
    EXPECT_FALSE(page->chatLayer->isOpen());
    page->chatLayer = nullptr;  // as when the layer could not be built
    page->toggleChat(true);
    page->setChatLayerDirty();
}
