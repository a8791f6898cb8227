/*
 * Plays chat and gifts through a running match, driven by taps and typed text. The shared
 * BoardController makes the page, which is filled, put in the scene and run until the match is
 * under way. The tests then read results from the controller's chat lines, the page's speech
 * bubbles, the cards of the chat history and the user's coins. Much of this state lives in shared
 * controllers, so it is prepared before and reset after each test. Expectations are worked out
 * from the colour the user got in the match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Chat.h"
#include "Match/Player.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Views/ChatLayer.h"
#include "Views/Custom/PWScrollCardPool.h"
#include "Views/Custom/PWScrollView.h"
#include "Views/GameBoard.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "support/SettingsGuard.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

// The time step handed to the main loop, in seconds: three seconds of play are about 90 steps.
constexpr float kFrame = 1.f / 30.f;

// A missing node and a node of another type both give the marker text, so a comparison fails with
// a readable message and nothing is called through null.
std::string textOf(Node* node) {
    auto* text = dynamic_cast<ui::Text*>(node);
    return text ? text->getString() : "<no text>";
}

// A match against bots (mode 2) as the game runs it: the page opened through the match
// controller, on screen, with the shipped configuration and a signed-in user.
class ChatInMatchTest : public ludo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The search paths are shared by the whole process, so they are kept here and put back in
        // TearDown. The configuration is reset after the change, so that what an earlier test
        // loaded is not carried over.
        savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({"config"});
        ConfigController::reset();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS);
        // The match's telemetry goes to a closed local port, never out of the machine.
        ProfileSettings::setStatsUrl("http://127.0.0.1:9/stats");
        BoardController::reset();
        PopupController::reset();
        // Popups go in at order 99, above the page, which openMatch adds at order 1.
        scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);
        // The controller keeps the user; this is a plain pointer that must not be used once
        // TearDown has reset UserController.
        user = UserController::sharedController()->getCurrentUser();
        user->setPid("P7");
        user->setAlias("Me");
        user->setCoins(5000);
        user->setPotions(100);
    }

    void TearDown() override {
        // The match is reset while the page still exists, and the page leaves the scene before its
        // last reference here is dropped. The popup layer likewise comes out of the scene before
        // its controller is reset.
        BoardController::reset();
        if (page) page->removeFromParent();
        page.reset();
        PopupController::sharedController()->getBaseLayer()->removeFromParent();
        PopupController::reset();
        PWScrollCardPool::reset();
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        ViewUtils::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        // The old paths return before the configuration is reset again, so a later test does not
        // load it from this fixture's folder.
        FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        ConfigController::reset();
        UserController::reset();
        StatsController::reset();
        AnalyticsController::reset();
        HttpClient::destroyInstance();
        ProfileSettings::restoreDefaults();
        UiFixture::TearDown();
    }

    static BoardController* controller() { return BoardController::sharedController(); }
    static ActiveGame* game() { return controller()->getActiveGame(); }

    // Opens the page the way the page navigation does and plays frames to the first turn.
    void openMatch(int players) {
        PageExtra extra;
        extra.battleMode = Mode::BOTS;
        extra.players = players;
        extra.roomType = Room::FIRST;
        extra.amount = 500;
        page = controller()->createGameBoard();
        ASSERT_TRUE(page);
        // The extras have to be in place before initChildren, and the page has to be in the scene
        // before boardReady starts the match on it.
        page->pageExtra = extra;
        page->initChildren();
        scene->addChild(page.get(), 1);
        controller()->boardReady(extra);
        ASSERT_TRUE(framesUntil([] { return game() && game()->getState() == GAME_RUNNING; }, 15.f));
        ASSERT_NE(game()->getMyPlayer(), nullptr);
        // Read once the match is running, because the colour is the match's choice and the tests
        // must hold for whichever it is.
        me = game()->getMyPlayer()->getPlayerColor();
    }

    // The condition is tested before each frame and once more after the last, so a change made by
    // the final frame still counts. With a condition that is never true this simply plays the
    // given time.
    bool framesUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.f; t < seconds; t += kFrame) {
            if (done()) return true;
            Director::getInstance()->mainLoop(kFrame);
        }
        return done();
    }

    InputInjector::TapResult tapPage(const std::string& path) { return input.tapNode(page->rootNode, path); }

    ChatLayer* chat() const { return page->chatLayer; }

    // Takes the first colour in the order of allColors that is not the user's and has a player.
    // NONE means there was no such seat, so callers check the result before building a node name
    // from it.
    LudoColor opponent() const {
        for (LudoColor c : ViewUtils::allColors) {
            if (c != me && game()->getPlayerByColor(c)) return c;
        }
        return Color::NONE;
    }

    std::vector<std::string> savedSearchPaths;
    // The player's switches (chat above all) come back as they were.
    test_support::SettingsGuard settings;
    User* user = nullptr;
    RefPtr<GameBoard> page;
    LudoColor me = Color::NONE;
};

TEST_F(ChatInMatchTest, TheUsersLineShowsInTheHistoryAndAsTheBubbleOfTheirColour) {
    openMatch(4);
    ASSERT_NE(chat(), nullptr);
    ASSERT_EQ(tapPage("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    ASSERT_TRUE(chat()->isOpen());
    // The field is tapped before typing so that it has the keyboard. Sending then closes the panel
    // too, which the last check of this step relies on.
    ASSERT_EQ(input.tapNode(chat()->getTextField()), InputInjector::TapResult::TAPPED);
    keyboard->insertText("Good luck all");
    ASSERT_EQ(input.tapNode(chat()->getChatPanel(), "sendButton"), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(chat()->isOpen());

    std::vector<PWScrollData*>* lines = controller()->getAllChats();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->size(), 1u);
    // The list is typed by its scroll data base class; its entries here are chat lines, which is
    // what makes the static cast valid.
    auto* line = static_cast<Chat*>(lines->front());
    EXPECT_EQ(line->getMessage(), "Good luck all");
    EXPECT_EQ(line->getColor(), me);
    // Against bots the chat keeps the provisional colour of the user's lines, red.
    EXPECT_EQ(line->isLeftAligned(), me == Color::RED);
    Node* bubble = page->speechNodes[me];
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(textOf(bubble->getChildByName("message")), "Good luck all");

    // The next opening shows it at the bottom of the history, on the user's side.
    Director::getInstance()->mainLoop(kFrame);
    ASSERT_EQ(tapPage("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    const auto& cards = chat()->getHistoryList()->getCards();
    ASSERT_EQ(cards.size(), 1u);
    // The speech node sits inside the first child of the card, not directly in the card.
    Node* speech = cards.back()->getChildren().front()->getChildByName("speech");
    EXPECT_EQ(textOf(speech->getChildByName("message")), "Good luck all");
    // A left-aligned line starts at 0, the others at 300 - 220 = 80.
    EXPECT_FLOAT_EQ(speech->getPositionX(), me == Color::RED ? 0.f : 300.f - (200.f + 20.f));

    // The match goes on; the line stays, and leaving the match leaves nothing to draw.
    ASSERT_EQ(tapPage("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    framesUntil([] { return false; }, 3.f);
    controller()->quitGame();
    Director::getInstance()->mainLoop(kFrame);
    // Null, and not just an empty list: the history must no longer refer to the lines of a match
    // that has been left.
    EXPECT_EQ(chat()->getHistoryList()->getItems(), nullptr);
}

TEST_F(ChatInMatchTest, AnotherPlayersLineArrivingWhileThePanelIsOpenShowsAtTheNextOpening) {
    openMatch(4);
    // Not red: against bots the chat takes red as the user's provisional colour.
    LudoColor other = Color::NONE;
    // Keeps the first of the three colours that is not the user's: green as a rule, yellow when
    // the user is green. The isSeat test stops later colours from replacing it.
    for (LudoColor c : {Color::GREEN, Color::YELLOW, Color::BLUE}) {
        if (c != me && !Color::isSeat(other)) other = c;
    }
    controller()->onNewChatReceieved(other, "first");
    ASSERT_EQ(tapPage("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    ASSERT_EQ(chat()->getHistoryList()->getCards().size(), 1u);

    // What the controller does with a chat message from the server.
    controller()->onNewChatReceieved(other, "second");
    // A line that arrives while the panel is open just marks the history as out of date. One frame
    // later there is still one card, although the speaker's bubble is already showing.
    EXPECT_TRUE(chat()->isDirty());
    Director::getInstance()->mainLoop(kFrame);
    EXPECT_EQ(chat()->getHistoryList()->getCards().size(), 1u);
    EXPECT_TRUE(page->speechNodes[other]->isVisible());
    // Closing and opening again is what rebuilds the cards, so the second line appears now. The
    // newest card is last in the list and lies at height 0, the bottom.
    ASSERT_EQ(input.tapNode(chat()->getChatPanel(), "closeButton"), InputInjector::TapResult::TAPPED);
    ASSERT_EQ(tapPage("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    const auto& cards = chat()->getHistoryList()->getCards();
    ASSERT_EQ(cards.size(), 2u);
    Node* newest = cards.back()->getChildren().front()->getChildByName("speech");
    EXPECT_EQ(textOf(newest->getChildByName("message")), "second");
    EXPECT_FLOAT_EQ(cards.back()->getPositionY(), 0.f);
    EXPECT_FLOAT_EQ(newest->getPositionX(), 300.f - (200.f + 20.f));  // another player's side
}

TEST_F(ChatInMatchTest, AGiftToAnotherPlayerIsChargedOnceAndFliesFromTheUserToThem) {
    openMatch(4);
    const LudoColor to = opponent();
    ASSERT_TRUE(Color::isSeat(to));
    const std::string button = ViewUtils::getLudoColorAsString(to) + "Player/giftButton";
    ASSERT_EQ(tapPage(button), InputInjector::TapResult::TAPPED);
    ASSERT_TRUE(chat()->isOpen());
    // The panel was opened from the seat's own gift button, and that seat must be remembered as
    // the recipient, since the gift button tapped later names no player.
    EXPECT_EQ(chat()->getGiftRecipient(), to);
    // Room 1 (fee 100): prices x 0.01; the cake of 250 costs 2.
    Node* cake = chat()->getGiftPanel()->getChildByName("giftBtn2");
    ASSERT_NE(cake, nullptr);
    // 250 x 0.01 is 2.5, and the price shown is 2; the coins taken below must match this figure.
    EXPECT_EQ(textOf(cake->getChildByName("cost")), "2");

    // The children are noted before the tap, so the flying picture can be found afterwards as the
    // one node that was not there.
    const std::vector<Node*> before(page->getChildren().begin(), page->getChildren().end());
    // The balance is taken right before the tap, so the check measures this gift alone.
    const std::int64_t coins = user->getCoins();
    ASSERT_EQ(input.tapNode(cake), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(chat()->isOpen());
    EXPECT_EQ(user->getCoins(), coins - 2);
    ASSERT_EQ(page->getChildrenCount(), before.size() + 1);
    Sprite* flying = nullptr;
    for (Node* node : page->getChildren()) {
        // A new child that is not a sprite leaves the pointer null, and the assertion below
        // reports it.
        if (std::find(before.begin(), before.end(), node) == before.end()) flying = dynamic_cast<Sprite*>(node);
    }
    ASSERT_NE(flying, nullptr);
    Node* from = page->getPlayerNode(me)->getChildByName("gift");
    Node* target = page->getPlayerNode(to)->getChildByName("gift");
    const Vec2 start = from->convertToWorldSpace(from->getPosition());
    const Vec2 end = target->convertToWorldSpace(target->getPosition());
    EXPECT_NEAR(flying->getPositionX(), start.x, 0.5f);
    EXPECT_NEAR(flying->getPositionY(), start.y, 0.5f);
    // About 48 frames, enough for the flight to end at the recipient's gift node.
    framesUntil([] { return false; }, 1.6f);
    EXPECT_NEAR(flying->getPositionX(), end.x, 0.5f);
    EXPECT_NEAR(flying->getPositionY(), end.y, 0.5f);
    // The balance is read again after the landing, so a second charge on arrival would show here.
    EXPECT_EQ(user->getCoins(), coins - 2);  // once
}

}  // namespace
