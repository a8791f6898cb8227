/*
 * Drives the chat and gift panels of a board page with injected taps and typed text, then checks
 * the history list, the outgoing messages, the match's chat lines and the gift prices. A test
 * first calls open(), which starts a match and builds the page over it, and then works through
 * tap(), tapIn() and type(). The chat line travels from the text field to the match controller's
 * list, and the history cards are filled from that list when the panel opens. The controllers and
 * the card pool are shared across tests, so TearDown resets them. A test that needs its own
 * configuration puts it in place before open().
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BoardTestSupport.h"
#include "Match/Chat.h"
#include "Match/Player.h"
#include "Profile/ConfigController.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Popups/PopupLayer.h"
#include "Views/ChatLayer.h"
#include "Views/Custom/PWScrollCardPool.h"
#include "Views/Custom/PWScrollView.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Text.h"
#include "support/ConfigFolder.h"

using namespace engine;
using board_test::BoardFixture;

namespace {

// A null node or one that is not a text gives the marker string, so a wrong node name shows up as
// a readable mismatch instead of a crash.
std::string textOf(Node* node) {
    auto* text = dynamic_cast<ui::Text*>(node);
    return text ? text->getString() : "<no text>";
}

// The first text at or below the node that reads exactly so.
bool holdsText(Node* node, const std::string& wanted) {
    // A popup that was never opened can be passed in as null and simply counts as not holding the
    // text.
    if (!node) return false;
    if (auto* text = dynamic_cast<ui::Text*>(node); text && text->getString() == wanted) return true;
    // The search goes depth first, and a text node that reads differently still has its own
    // children searched.
    for (Node* child : node->getChildren()) {
        if (holdsText(child, wanted)) return true;
    }
    return false;
}

// Adds the chat page's helpers to the board fixture. The board, scene, input and keyboard used
// below come from the base class.
class ChatLayerTest : public BoardFixture {
protected:
    // The pool and both controllers outlive a single test. Without the resets, pooled cards, a
    // changed coin balance or the chat switch could leak into the next test. They go before the
    // base teardown.
    void TearDown() override {
        PWScrollCardPool::reset();
        UserController::reset();
        ConfigController::reset();
        BoardFixture::TearDown();
    }

    // A match of the mode with the user on red, and its page.
    ChatLayer* open(BattleMode mode, RoomType room = Room::NONE) {
        PageExtra extra;
        extra.battleMode = mode;
        extra.players = 4;
        extra.roomType = room;
        // The match is started and red is made the user before the board exists, so the page finds
        // a running match with a local player when onGameBegin() runs. The pointer returned is the
        // board's own chat layer, not a new object.
        BoardController* match = BoardController::sharedController();
        match->removeListeners();
        match->initNewGame(extra, false);
        game = match->getActiveGame();
        game->getPlayerByColor(Color::RED)->setPlayerType(PLAYER_USER);
        makeBoard(mode);
        board->onGameBegin();
        return board->chatLayer;
    }

    // The path is looked up from the given panel, which keeps equal button names in the chat and
    // gift panels apart.
    InputInjector::TapResult tapIn(Node* panel, const std::string& path) { return input.tapNode(panel, path); }

    // The field has to be tapped first so that it has the focus when the keyboard inserts. Text is
    // added to what the field already holds. A failed ASSERT leaves only this helper, not the
    // calling test.
    void type(const std::string& text) {
        ChatLayer* chat = board->chatLayer;
        ASSERT_EQ(input.tapNode(chat->getTextField()), InputInjector::TapResult::TAPPED);
        keyboard->insertText(text);
    }

    // Returns the messages in card order, oldest first. It relies on the first child of a card
    // holding "speech", which in turn holds "message", so a change to the card's scene has to be
    // followed here.
    std::vector<std::string> shownLines() const {
        std::vector<std::string> out;
        for (const auto& card : board->chatLayer->getHistoryList()->getCards()) {
            Node* speech = card->getChildren().front()->getChildByName("speech");
            out.push_back(textOf(speech->getChildByName("message")));
        }
        return out;
    }

    // Null until open() has run; it then points to the match the controller holds.
    ActiveGame* game = nullptr;
};

TEST_F(ChatLayerTest, ALineTypedAndSentGoesOutJoinsTheHistoryAndShowsAtTheNextOpening) {
    ChatLayer* chat = open(Mode::ONLINE);
    connectServer();
    ASSERT_NE(chat, nullptr);
    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(chat->isOpen());
    EXPECT_TRUE(chat->getChatPanel()->isVisible());
    EXPECT_FALSE(chat->getGiftPanel()->isVisible());
    EXPECT_TRUE(chat->getHistoryList()->getCards().empty());

    type("Hello there");
    // "Hello there" is 11 characters long, and 65 - 11 = 54.
    EXPECT_EQ(textOf(chat->getChatPanel()->getChildByName("textLeft")), "54 left");
    ASSERT_EQ(tapIn(chat->getChatPanel(), "sendButton"), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(chat->isOpen());
    EXPECT_EQ(chat->getTextField()->getText(), "");
    // A later chat message overwrites the flag, so the last one sent decides the outcome.
    bool sent = false;
    for (const auto& message : sentMessages()) {
        if (message.first == GAME_URI::GAME_MSG) sent = message.second.at("MG").asString() == "Hello there";
    }
    EXPECT_TRUE(sent);
    // The list is checked for null before its size is read, as the next line would otherwise crash
    // the whole run.
    ASSERT_NE(BoardController::sharedController()->getAllChats(), nullptr);
    EXPECT_EQ(BoardController::sharedController()->getAllChats()->size(), 1u);

    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(shownLines(), std::vector<std::string>{"Hello there"});

    // A line arriving while the panel is open shows from the next opening on, at the bottom.
    BoardController::sharedController()->sendMyChatMessage("second");
    // Neither the dirty mark nor a frame refills the cards of an open panel; the list changes only
    // after the close and reopen below.
    board->setChatLayerDirty();
    runFrames(1);
    EXPECT_EQ(shownLines(), std::vector<std::string>{"Hello there"});
    ASSERT_EQ(tapIn(chat->getChatPanel(), "closeButton"), InputInjector::TapResult::TAPPED);
    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"Hello there", "second"}));
    // The cards stack upwards from zero, so the newest line has y = 0.
    EXPECT_FLOAT_EQ(chat->getHistoryList()->getCards().back()->getPositionY(), 0.f);

    // An empty text sends nothing and keeps the panel open.
    const std::size_t before = sentMessages().size();
    ASSERT_EQ(tapIn(chat->getChatPanel(), "sendButton"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(chat->isOpen());
    EXPECT_EQ(sentMessages().size(), before);
}

TEST_F(ChatLayerTest, ChatSwitchedOffMarksTheButtonAndATapOffersToSwitchItOn) {
    ChatLayer* chat = open(Mode::BOTS);
    UserController::sharedController()->toggleChat(false);
    // The child named "enabled" is what shows while chat is off, the reverse of what its name
    // suggests.
    EXPECT_TRUE(at("extramenu/chatOpenBtn/enabled")->isVisible());
    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(chat->isOpen());
    // The tap leads to a popup instead of the panel, so the question is looked for in the popup
    // tree and not on the page.
    EXPECT_TRUE(holdsText(PopupController::sharedController()->getPopup(1), "Want to Enable Chat?"));
    // Switches chat back on so that the off state is not left behind for other tests.
    UserController::sharedController()->toggleChat(true);
}

TEST_F(ChatLayerTest, TheLengthRuleHoldsForLongAndMalformedText) {
    ChatLayer* chat = open(Mode::BOTS);
    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    Node* left = chat->getChatPanel()->getChildByName("textLeft");

    // The field cuts the text at 65 characters, and the counter reads 65 - 65 = 0.
    type(std::string(10000, 'a'));
    EXPECT_EQ(chat->getTextField()->getText(), std::string(65, 'a'));
    EXPECT_EQ(textOf(left), "0 left");
    // What is sent is the cut text from the field, not the 10000 characters that were typed.
    ASSERT_EQ(tapIn(chat->getChatPanel(), "sendButton"), InputInjector::TapResult::TAPPED);
    auto* lines = BoardController::sharedController()->getAllChats();
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(static_cast<Chat*>(lines->back())->getMessage(), std::string(65, 'a'));

    // Bytes that are not UTF-8 never arrive; multi-byte characters count by their bytes.
    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    // 0xff and 0xfe never occur in UTF-8, and 0xc3 opens a sequence that the following "o" does
    // not continue, so all three are dropped. What remains is "ok " with 3 bytes and one character
    // of 3 bytes, and 65 - 6 = 59.
    type(std::string("\xff\xfe\xc3") + "ok \xe0\xa4\x95");
    EXPECT_EQ(chat->getTextField()->getText(), "ok \xe0\xa4\x95");
    EXPECT_EQ(textOf(left), "59 left");
    // 0xe0 announces a three-byte character, but no continuation byte follows, so none of the 70
    // bytes gets in and the field stays as it was.
    type(std::string(70, '\xe0') );
    EXPECT_EQ(chat->getTextField()->getText(), "ok \xe0\xa4\x95");
    // The field held 4 characters in 6 bytes. With 60 more it has 64 characters, which the field
    // accepts, but 66 bytes, and the counter goes by bytes: 65 - 66 = -1.
    type(std::string(60, 'z'));
    EXPECT_EQ(chat->getTextField()->getText().size(), 66u);  // 64 characters
    EXPECT_EQ(textOf(left), "-1 left");
}

TEST_F(ChatLayerTest, TheReturnKeySendsWhileEditingButNotAfterTheBackKeyClosedThePanel) {
    ChatLayer* chat = open(Mode::BOTS);
    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    type("by return");
    // Return takes the same way as the send button: the line joins the match's list and the panel
    // closes.
    keyboard->pressReturn();
    EXPECT_FALSE(chat->isOpen());
    ASSERT_EQ(BoardController::sharedController()->getAllChats()->size(), 1u);

    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    type("not sent");
    // The back key closes the panel with "not sent" still typed. The return key that follows must
    // find no field being edited, so the list stays at one line.
    input.pressBack();
    EXPECT_FALSE(chat->isOpen());
    keyboard->pressReturn();
    EXPECT_EQ(BoardController::sharedController()->getAllChats()->size(), 1u);
}

TEST_F(ChatLayerTest, GiftPanelIsPricedForTheRoomAndRefusesWhatTheUserCannotPay) {
    test_support::ConfigFolder configs;  // the shipped configuration
    ChatLayer* chat = open(Mode::BOTS, 6);  // fee 50,000: prices x 2.5
    User* user = UserController::sharedController()->getCurrentUser();
    // 100 coins lie between the prices tested below: too few for the rose at 250, enough for the
    // tomato at 50. With no potions, which pay the gem prices, the kiss at 5 is out of reach too.
    user->setCoins(100);
    user->setPotions(0);
    board->setPlayerInfo(game->getPlayerByColor(Color::GREEN));
    ASSERT_EQ(tap("greenPlayer/giftButton"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(chat->isOpen());
    EXPECT_TRUE(chat->getGiftPanel()->isVisible());
    EXPECT_FALSE(chat->getChatPanel()->isVisible());
    EXPECT_EQ(chat->getGiftRecipient(), Color::GREEN);
    Node* panel = chat->getGiftPanel();
    // "ACTIVE_GIFTS": rose "1" 100, cake "4" 250, coffee "2" 50, kiss "9" 2 gems, tomato "7" 20,
    // egg "8" 20.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"giftBtn1", "250"}, {"giftBtn2", "625"}, {"giftBtn3", "125"},
        {"giftBtn4", "5"}, {"giftBtn5", "50"}, {"giftBtn6", "50"}};
    // The prices follow from the factor: 100 x 2.5 = 250 for the rose, 250 x 2.5 = 625 for the
    // cake, 2 x 2.5 = 5 gems for the kiss. The trace names the button when a check in the loop
    // fails.
    for (const auto& [name, price] : expected) {
        SCOPED_TRACE(name);
        ASSERT_NE(panel->getChildByName(name), nullptr);
        EXPECT_TRUE(panel->getChildByName(name)->isVisible());
        EXPECT_EQ(textOf(panel->getChildByName(name)->getChildByName("cost")), price);
    }
    // Six gifts are active, so the seventh slot has nothing to offer and is hidden.
    EXPECT_FALSE(panel->getChildByName("giftBtn7")->isVisible());
    // The fourth gift is the one priced in gems, so its icon must be the gem. The frame cache
    // hands out one shared object per name, which lets the frames be compared by pointer.
    auto* gemIcon = dynamic_cast<Sprite*>(panel->getChildByName("giftBtn4")->getChildByName("costIcon"));
    ASSERT_NE(gemIcon, nullptr);
    EXPECT_EQ(gemIcon->getSpriteFrame(), SpriteFrameCache::getInstance()->getSpriteFrameByName("gem.png"));

    // Too dear: the panel stays, the recipient stays, the miss is counted.
    StatsController* stats = StatsController::sharedController();
    // The result is dropped here; the string that is examined is the one read after both refused
    // taps.
    stats->serializeCounterQueue();
    // The price of 250 exceeds the 100 coins. The refusal must leave the balance and the chosen
    // recipient alone, so that a cheaper gift can still be picked.
    ASSERT_EQ(tapIn(panel, "giftBtn1"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(chat->isOpen());
    EXPECT_EQ(chat->getGiftRecipient(), Color::GREEN);
    EXPECT_EQ(user->getCoins(), 100);
    ASSERT_EQ(tapIn(panel, "giftBtn4"), InputInjector::TapResult::TAPPED);
    const std::string counted = stats->serializeCounterQueue();
    EXPECT_NE(counted.find("outofcoin"), std::string::npos) << counted;
    EXPECT_NE(counted.find("outofgem"), std::string::npos) << counted;

    // Affordable: the panel closes and forgets the recipient (the charge and the flight are the
    // match controller's, seen in a whole match).
    ASSERT_EQ(tapIn(panel, "giftBtn5"), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(chat->isOpen());
    EXPECT_EQ(chat->getGiftRecipient(), Color::NONE);
}

TEST_F(ChatLayerTest, OnlyTheFirstEightValidGiftsAreOfferedWithoutGaps) {
    // Both configuration entries are written before open(), because the page takes its gifts from
    // them.
    test_support::ConfigFolder configs;
    // Both JSON texts are left open here and closed when they are written. "bad" comes first in
    // the active list and names an image frame that does not exist, so it would take the first
    // slot if it were not skipped.
    std::string active = "[\"bad\"";
    std::string gifts = "{\"bad\": {\"costType\": 1, \"cost\": 5, \"image\": \"no_such_frame.png\"}";
    for (int i = 1; i <= 10; ++i) {
        active += ", \"g" + std::to_string(i) + "\"";
        gifts += ", \"g" + std::to_string(i) + "\": {\"costType\": 1, \"cost\": " + std::to_string(10 * i) +
                 ", \"image\": \"gift_rose.png\"}";
    }
    configs.write("baseConfig", "{\"ACTIVE_GIFTS\": " + active + "]}");
    configs.write("giftConfig", "{\"gifts\": " + gifts + "}}");
    ChatLayer* chat = open(Mode::BOTS);  // no room: prices x 0.2
    chat->openChatBox();                 // the chat panel fills the gift panel too
    // Of the ten valid gifts g1 to g10, the eight slots take g1 to g8 in order; g9 and g10 find no
    // slot.
    std::map<std::string, std::string> offered;
    for (int slot = 1; slot <= 8; ++slot) offered["giftBtn" + std::to_string(slot)] = "g" + std::to_string(slot);
    EXPECT_EQ(chat->getGiftButtons(), offered);
    // g1 costs 10 and 10 x 0.2 = 2; g3 costs 30 and 30 x 0.2 = 6.
    EXPECT_EQ(textOf(chat->getGiftPanel()->getChildByName("giftBtn1")->getChildByName("cost")), "2");
    EXPECT_EQ(textOf(chat->getGiftPanel()->getChildByName("giftBtn3")->getChildByName("cost")), "6");
}

TEST_F(ChatLayerTest, TheHistoryIsForgottenWhenTheMatchIsDroppedAndANullHistoryShowsNothing) {
    ChatLayer* chat = open(Mode::BOTS);
    // Twenty lines give the list enough cards to be scrolled further down.
    for (int i = 0; i < 20; ++i) BoardController::sharedController()->sendMyChatMessage("line " + std::to_string(i));
    chat->openChatBox();
    ASSERT_FALSE(chat->getHistoryList()->getCards().empty());
    BoardController::sharedController()->quitGame();  // frees the chat lines
    // Moving the container makes the list look at its cards again in the next frames. Had it kept
    // its pointer to the freed lines, it would read dead memory here.
    chat->getHistoryList()->setInnerContainerPosition(Vec2(0.f, -200.f));
    runFrames(2);
    EXPECT_EQ(chat->getHistoryList()->getItems(), nullptr);
    EXPECT_TRUE(chat->getHistoryList()->getCards().empty());
    // The panel is closed first so that opening it again goes through the filling step, this time
    // without a match.
    chat->toggle(false);
    chat->openChatBox();  // no match, no history
    EXPECT_TRUE(chat->getHistoryList()->getCards().empty());
    runFrames(1);
}

TEST_F(ChatLayerTest, OnTheSnakesAndLaddersPageLinesAndGiftsGoToItsOwnController) {
    ChatLayer* ludo = open(Mode::BOTS);
    // The board's own chat is closed so that it does not compete with the second layer for taps.
    ludo->toggle(false);
    // The RefPtr keeps the layer alive past removeFromParent() at the end of the test.
    RefPtr<ChatLayer> chat(ChatLayer::create());
    ASSERT_TRUE(chat);
    // The game type is set before the panel opens, as opening already asks the chosen controller
    // for its history and price factor.
    chat->setGameType(Game::SNAKES_LADDERS);
    // The high z-order puts this layer above the board page, so the taps land on it.
    scene->addChild(chat.get(), 200);
    chat->openChatBox();  // that controller has no match: no history, multiplier 1
    EXPECT_TRUE(chat->getHistoryList()->getCards().empty());
    ASSERT_EQ(input.tapNode(chat->getTextField()), InputInjector::TapResult::TAPPED);
    keyboard->insertText("hi");
    ASSERT_EQ(input.tapNode(chat->getChatPanel(), "sendButton"), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(chat->isOpen());
    // The match on the other controller is still running with its list in place, so an empty list
    // shows that "hi" did not go there.
    EXPECT_TRUE(BoardController::sharedController()->getAllChats()->empty());
    chat->removeFromParent();
}

}  // namespace
