/*
 * Checks what the page shows and does on messages, chat, gifts, fireworks and the back key, in a
 * running scene with stepped time. Each test builds the page with makePage before it looks up
 * nodes, then acts through a page call, an injected tap or a key press, and reads the outcome from
 * named nodes, popups and controllers. Delays are tested by stopping shortly before and shortly
 * after the moment of change. Popups, the match and the chat switch live in shared controllers,
 * which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "Popups/GenericPopup.h"
#include "Profile/UserController.h"
#include "SaanpSeedhiPageTestSupport.h"
#include "Views/ChatLayer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Text.h"
#include "support/ConfigFolder.h"

using namespace engine;
using ss_test::PageFixture;

namespace {

class SaanpSeedhiPageMessageTest : public PageFixture {
protected:
    // The path must lead to a ui::Text below the page's root, because the result of the cast is
    // used without a check.
    std::string textAt(const std::string& path) { return dynamic_cast<ui::Text*>(at(path))->getString(); }

    // The open count serves as the number of the newest popup, so popups count from 1 here. The
    // result is null when that popup is not a GenericPopup.
    static GenericPopup* topBox() {
        PopupController* popups = PopupController::sharedController();
        return dynamic_cast<GenericPopup*>(popups->getPopup(popups->getOpenCount()));
    }
    static std::string header() {
        GenericPopup* box = topBox();
        if (!box || box->getChildrenCount() == 0) return "<none>";
        auto* text = dynamic_cast<ui::Text*>(box->getChildren().front()->getChildByName("popupHeader"));
        return text ? text->getString() : "<none>";
    }

    // The gift sprites flying on the page (its nameless sprites).
    std::vector<Sprite*> flights() {
        // Sprites come out in the order of the page's children. The gift test relies on this to
        // tell the first gift sent from the second.
        std::vector<Sprite*> out;
        for (Node* n : page->getChildren()) {
            if (auto* s = dynamic_cast<Sprite*>(n); s && n->getName().empty()) out.push_back(s);
        }
        return out;
    }
};

}  // namespace

// With false and no callback both button groups stay hidden; with true and a callback both appear.
// The second call comes without a close in between, so it must replace the texts and the button
// state of the first.
TEST_F(SaanpSeedhiPageMessageTest, TheCentreMessageShowsItsTextsAndOnlyTheButtonsAskedFor) {
    makePage();
    page->showLoudMessage("FEW SECS", "Your game is starting ...", false, nullptr);
    EXPECT_TRUE(at("loudMessage")->isVisible());
    EXPECT_EQ(textAt("loudMessage/title"), "FEW SECS");
    EXPECT_EQ(textAt("loudMessage/message"), "Your game is starting ...");
    EXPECT_FALSE(at("loudMessage/shareinviteBtns")->isVisible());
    EXPECT_FALSE(at("loudMessage/loudOkBtn")->isVisible());
    page->showLoudMessage("Starting", "Your game will start in few secs", true, [] {});
    EXPECT_EQ(textAt("loudMessage/title"), "Starting");
    EXPECT_TRUE(at("loudMessage/shareinviteBtns")->isVisible());
    EXPECT_TRUE(at("loudMessage/loudOkBtn")->isVisible());
    // The share buttons only answer the press.
    EXPECT_EQ(tap("loudMessage/shareinviteBtns/shareInviteBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(tap("loudMessage/shareinviteBtns/shareOtherBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
    page->closeLoudMessage();
    EXPECT_FALSE(at("loudMessage")->isVisible());
}

// The notice starts at y -50 and scale 0.85, and reaches y 14 and full scale within 0.25 s. A new
// notice restarts both the rise and the four-second wait.
TEST_F(SaanpSeedhiPageMessageTest, TheNoticeRisesFromBelowAndHidesFourSecondsAfterTheLastOne) {
    makePage();
    Node* notice = at("floatingMessage");
    page->showFloatingMessage(Value("You missed a turn"), true);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(textAt("floatingMessage/text"), "You missed a turn");
    EXPECT_FLOAT_EQ(notice->getPositionY(), -50.f);
    EXPECT_FLOAT_EQ(notice->getScale(), 0.85f);
    EXPECT_EQ(notice->getOpacity(), 255);
    advance(0.25f);
    EXPECT_NEAR(notice->getPositionY(), 14.f, 1e-3);
    EXPECT_FLOAT_EQ(notice->getScale(), 1.f);
    advance(2.75f);  // 3 s
    page->showFloatingMessage(Value("Again"), true);
    EXPECT_FLOAT_EQ(notice->getPositionY(), -50.f);
    // This is 6.5 s after the first notice but 3.5 s after the second. The notice would be gone by
    // now if the first one's timer were still running.
    advance(3.5f);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_NEAR(notice->getPositionY(), 14.f, 1e-3);
    advance(0.6f);  // 4.1 s after the second
    EXPECT_FALSE(notice->isVisible());

    // An empty text shows no notice, even though the call is otherwise the same as before.
    page->showFloatingMessage(Value(""), true);
    EXPECT_FALSE(notice->isVisible());
    // With false as the second argument the notice has no time limit: it outlasts the four seconds
    // and goes only through hideFloatingMessage.
    page->showFloatingMessage(Value("stays"), false);
    advance(6.f);
    EXPECT_TRUE(notice->isVisible());
    page->hideFloatingMessage();
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(SaanpSeedhiPageMessageTest, ABubblePopsAndStaysFourSecondsAfterItsLastLine) {
    makePage();
    Node* speech = at("redPlayer/speech");
    page->showChat(Color::RED, "hello");
    EXPECT_TRUE(speech->isVisible());
    EXPECT_FLOAT_EQ(speech->getScale(), 0.8f);
    EXPECT_EQ(textAt("redPlayer/speech/message"), "hello");
    advance(0.25f);
    EXPECT_FLOAT_EQ(speech->getScale(), 1.f);
    advance(2.75f);
    page->showChat(Color::RED, "again");
    EXPECT_FLOAT_EQ(speech->getScale(), 0.8f);
    // At 3.9 s after the second line, 6.9 s after the first, the bubble must still stand. The next
    // 0.2 s take it past four seconds, so the wait counts from the latest line.
    advance(3.9f);
    EXPECT_TRUE(speech->isVisible());
    EXPECT_EQ(textAt("redPlayer/speech/message"), "again");
    advance(0.2f);
    EXPECT_FALSE(speech->isVisible());
    page->showChat(Color::GREEN + 10, "nobody");  // no bubble: nothing
}

TEST_F(SaanpSeedhiPageMessageTest, WithChatOffTheButtonAsksAndYesSwitchesItOnWithoutOpeningTheBox) {
    // Chat is switched off before the page is built, so the button's first look already reflects
    // it.
    UserController::sharedController()->toggleChat(false);
    makePage();
    // The child named "enabled" is visible while chat is off and hidden once it is on, so its
    // visibility reads the opposite way from its name.
    EXPECT_TRUE(at("extramenu/chatOpenBtn/enabled")->isVisible());
    page->onGameBegin();
    EXPECT_TRUE(at("extramenu/chatOpenBtn")->isVisible());

    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    PopupController* popups = PopupController::sharedController();
    ASSERT_TRUE(popups->isPopupOpen());
    EXPECT_EQ(header(), "Want to Enable Chat?");
    EXPECT_FALSE(popups->isTopPopupStubborn());
    ASSERT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);  // "YES"
    EXPECT_TRUE(UserController::sharedController()->isChatOn());
    EXPECT_FALSE(at("extramenu/chatOpenBtn/enabled")->isVisible());
    EXPECT_FALSE(popups->isPopupOpen());
    // "YES" changes the switch and closes the question, nothing more. Opening the chat box takes a
    // second tap.
    EXPECT_FALSE(page->chatLayer->isOpen());

    // Chat on: the tap opens the chat box.
    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(page->chatLayer->isOpen());
    page->toggleChat(false);
    EXPECT_FALSE(page->chatLayer->isOpen());

    // "NO" only closes the question.
    UserController::sharedController()->toggleChat(false);
    // The earlier "YES" left chat on, so it had to be switched off again for this tap to bring
    // back the question.
    ASSERT_EQ(tap("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    ASSERT_EQ(input.tapNode(Buttons::GP_RIGHT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(UserController::sharedController()->isChatOn());
    EXPECT_FALSE(popups->isPopupOpen());
}

// The gift button opens the same chatLayer that the chat button uses, so its open state shows that
// the tap took effect.
TEST_F(SaanpSeedhiPageMessageTest, TheBotsGiftButtonOpensTheGiftPanel) {
    makePage();
    ActiveGame* game = makeGame();
    Player* bot = game->getPlayerByColor(Color::BLUE);
    bot->setPlayerType(PLAYER_BOT);
    page->setPlayerInfo(bot);
    ASSERT_EQ(tap("bluePlayer/giftButton"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(page->chatLayer->isOpen());
}

TEST_F(SaanpSeedhiPageMessageTest, GiftFourPulsesGiftTwoDoesNotBothArriveAndGo) {
    test_support::ConfigFolder config;
    // Gifts "4" and "2" differ only in id and picture, so the pulse must depend on the id. Gift
    // "7" is a valid entry whose picture cannot be found.
    config.write("giftConfig", R"({"gifts": {
        "4": {"costType": 1, "cost": 10, "image": "gift_rose.png"},
        "2": {"costType": 1, "cost": 10, "image": "gift_cake.png"},
        "7": {"costType": 1, "cost": 10, "image": "no_such_picture.png"}}})");
    makePage();
    Node* from = at("redPlayer/gift");
    Node* to = at("bluePlayer/gift");
    page->giftSendAnimation(Color::RED, Color::BLUE, "4");
    page->giftSendAnimation(Color::RED, Color::BLUE, "2");
    // These pointers are good only while the sprites are on the page. After the removal the test
    // calls flights again instead of reading them.
    std::vector<Sprite*> flying = flights();
    ASSERT_EQ(flying.size(), 2u);
    Sprite* pulsing = flying[0];
    Sprite* plain = flying[1];
    for (Sprite* s : flying) {
        EXPECT_EQ(s->getPosition(), from->convertToWorldSpace(from->getPosition()));
        EXPECT_FLOAT_EQ(s->getScale(), 1.f);
    }
    // The pulse swings around full size: 1.1 after half a second and 0.9 after a whole one, while
    // the other gift keeps scale 1.
    advance(0.5f);
    EXPECT_NEAR(pulsing->getScale(), 1.1f, 1e-3);
    EXPECT_FLOAT_EQ(plain->getScale(), 1.f);
    advance(0.5f);
    EXPECT_NEAR(pulsing->getScale(), 0.9f, 1e-3);
    advance(0.5f);  // 1.5 s
    for (Sprite* s : flying) EXPECT_EQ(s->getPosition(), to->convertToWorldSpace(to->getPosition()));
    // This brings the total to 11.4 s, with both gifts still shown at the target. They disappear
    // between 11.4 and 11.6 s.
    advance(9.9f);
    EXPECT_EQ(flights().size(), 2u);
    advance(0.2f);  // 11.6 s
    EXPECT_TRUE(flights().empty());

    // An unknown gift, a missing picture and a colour without a seat must each end the call before
    // a sprite is added.
    page->giftSendAnimation(Color::RED, Color::BLUE, "no-such-gift");
    page->giftSendAnimation(Color::RED, Color::BLUE, "7");  // its picture is missing
    page->giftSendAnimation(Color::RED, Color::GREEN + 10, "4");
    EXPECT_TRUE(flights().empty());
}

TEST_F(SaanpSeedhiPageMessageTest, FireworksBurstAndSoundEvenWithoutAnEmitter) {
    makePage();
    page->playEmitterAnimation();
    EXPECT_TRUE(page->emitter->isVisible());
    EXPECT_TRUE(page->emitter->isActive());
    EXPECT_EQ(countSounds("fireworks2.mp3"), 1);
    // Without its emitter the page must still play the sound, so the count goes from 1 to 2.
    page->emitter.reset();
    page->playEmitterAnimation();
    EXPECT_EQ(countSounds("fireworks2.mp3"), 2);
}

// On a running match the key takes the first case that fits: an open chat panel, a stubborn popup,
// another popup, then the exit question. The steps follow that order, and each leaves nothing open
// for the next.
TEST_F(SaanpSeedhiPageMessageTest, TheBackKeyDecidesByTheMatchChatAndPopups) {
    makePage();
    SSController* match = SSController::sharedController();
    PopupController* popups = PopupController::sharedController();
    SceneController* scenes = SceneController::sharedController();
    makeGame();

    input.pressKey(EventKeyboard::KeyCode::KEY_MENU);  // another key
    EXPECT_FALSE(popups->isPopupOpen());

    // The chat panel open: closed, nothing else.
    page->chatLayer->openChatBox();
    input.pressBack();
    EXPECT_FALSE(page->chatLayer->isOpen());
    EXPECT_FALSE(popups->isPopupOpen());

    // A stubborn popup (such as "Game End" after the third miss): nothing.
    popups->openGenericPopup("Game End", "x", "Go to Lobby", "", [] {}, nullptr, true);
    input.pressBack();
    EXPECT_TRUE(popups->isPopupOpen());
    // The back key does not remove a stubborn popup, so the test closes it itself before trying an
    // ordinary one.
    popups->closePopup(true);

    // Another popup: closed.
    popups->openGenericPopup("t", "x", "OK", "", [] {}, nullptr, false);
    input.pressBack();
    EXPECT_FALSE(popups->isPopupOpen());

    // Otherwise the exit question; "NO" stays in the match.
    input.pressBack();
    ASSERT_TRUE(popups->isPopupOpen());
    EXPECT_EQ(header(), "Exit?");
    ASSERT_EQ(input.tapNode(Buttons::GP_RIGHT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(popups->isPopupOpen());
    // An exit asks for the lobby one frame late. Running two frames first makes the empty request
    // below real proof that "NO" did not leave.
    runFrames(2);
    EXPECT_NE(match->getActiveGame(), nullptr);
    EXPECT_EQ(scenes->requestedPage(), "");

    // "YES" leaves through the controller's exit.
    input.pressBack();
    ASSERT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(popups->isPopupOpen());
    // "YES" drops the match at once, but the lobby is requested only on the following frame, hence
    // the frame before the last check.
    EXPECT_EQ(match->getActiveGame(), nullptr);
    runFrames(1);
    EXPECT_EQ(scenes->requestedPage(), PageNames::PAGE_LOBBY);
}

// The open chat panel and the stubborn popup would each stop the key in a running match. Here the
// ended state is decided first, so one press closes the popup and leaves.
TEST_F(SaanpSeedhiPageMessageTest, TheBackKeyOnAnEndedMatchLeavesWithoutAskingEvenUnderTheResult) {
    makePage();
    SSController* match = SSController::sharedController();
    PopupController* popups = PopupController::sharedController();
    makeGame()->setState(GAME_ENDED, false);
    page->chatLayer->openChatBox();
    popups->openGenericPopup("Good Game", "x", "OK", "", [] {}, nullptr, true);
    input.pressBack();
    EXPECT_FALSE(popups->isPopupOpen());
    EXPECT_EQ(match->getActiveGame(), nullptr);  // resetGame at once
    // The controller lets go of the page at once, while the fixture's own reference keeps it alive
    // until TearDown.
    EXPECT_EQ(match->getPage(), nullptr);
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), "");  // the move waits for the next pass
    runFrames(1);
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), PageNames::PAGE_LOBBY);
}
