/*
 * Checks the message in the middle of the page, the star burst, and what the back key does at
 * different stages of a match. The message and burst tests call the page directly, one of them on
 * a scene with nodes taken out. The back key tests send real key presses and follow the order in
 * which they are used up: the chat, then the top popup, then the exit question, or an immediate
 * quit once the match has ended. They read the outcome from the shared popup, board and scene
 * controllers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AbstractGamePageSupport.h"
#include "Core/Constants.h"
#include "Popups/PopupLayer.h"
#include "Match/Player.h"
#include "Shell/SceneController.h"
#include "Views/ChatLayer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Text.h"

using namespace engine;
using dormant_test::GamePageFixture;

namespace {

// A missing node and a node of another type both give the marker, since the cast yields null for
// either. A failed comparison then shows what was wrong instead of crashing.
std::string textAt(Node* node) {
    auto* text = dynamic_cast<ui::Text*>(node);
    return text ? text->getString() : "<no text>";
}

class GamePageStatusTest : public GamePageFixture {
protected:
    void TearDown() override {
        // Leaving a match records a page request in this shared controller, and the next test must
        // start without one.
        SceneController::reset();
        GamePageFixture::TearDown();
    }
    // The popup stack on screen, so that its buttons take taps.
    void showPopups() { scene->addChild(PopupController::sharedController()->getBaseLayer(), 99); }
    // The text at the name path in the top popup.
    static std::string topPopupText(const std::string& path) {
        PopupController* popups = PopupController::sharedController();
        // The open count serves as the number of the top popup: with two open, it asks for popup
        // 2.
        PopupLayer* popup = popups->getPopup(popups->getOpenCount());
        const std::vector<Node*> found = popup ? findAllNodesByPath(popup, path) : std::vector<Node*>();
        return found.empty() ? "<none>" : textAt(found.back());
    }
};

}  // namespace

TEST_F(GamePageStatusTest, CentreMessageKeepsACallbackOnlyWithItsOkButton) {
    makePage();
    page->showLoudMessage("Waiting", "Share this code: 1234", true, nullptr);
    EXPECT_TRUE(node("loudMessage")->isVisible());
    EXPECT_EQ(textAt(node("loudMessage/title")), "Waiting");
    EXPECT_EQ(textAt(node("loudMessage/message")), "Share this code: 1234");
    EXPECT_TRUE(node("loudMessage/shareinviteBtns")->isVisible());
    EXPECT_FALSE(node("loudMessage/loudOkBtn")->isVisible());
    EXPECT_FALSE(page->loudMessageCallback);

    int calls = 0;
    // Giving a callback is what brings up the OK button; the false before it hides the share
    // buttons.
    page->showLoudMessage("Starting", "", false, [&calls] { ++calls; });
    EXPECT_FALSE(node("loudMessage/shareinviteBtns")->isVisible());
    EXPECT_TRUE(node("loudMessage/loudOkBtn")->isVisible());
    ASSERT_TRUE(page->loudMessageCallback);
    // The button shows but has no handler: a tap runs nothing.
    ASSERT_EQ(tapPage("loudMessage/loudOkBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(node("loudMessage")->isVisible());

    // A message without a callback must also drop the one stored before, which here refers to a
    // local variable of this test.
    page->showLoudMessage("Again", "", false, nullptr);
    EXPECT_FALSE(page->loudMessageCallback);
    EXPECT_FALSE(node("loudMessage/loudOkBtn")->isVisible());
    page->closeLoudMessage();
    EXPECT_FALSE(node("loudMessage")->isVisible());
    // Closing only hides the node; its last title stays in place.
    EXPECT_EQ(textAt(node("loudMessage/title")), "Again");

    // Shown players are hidden for the search.
    makeGame(Mode::BOTS);
    for (LudoColor c : ViewUtils::allColors) {
        page->setPlayerInfo(BoardController::sharedController()->getActiveGame()->getPlayerByColor(c));
    }
    page->setToDefaultSearching("Searching", "Just few secs");
    for (const char* n : {"redPlayer", "greenPlayer", "yellowPlayer", "bluePlayer"}) {
        EXPECT_FALSE(node(n)->isVisible()) << n;
    }
    EXPECT_TRUE(node("loudMessage")->isVisible());
    EXPECT_EQ(textAt(node("loudMessage/message")), "Just few secs");
    EXPECT_FALSE(node("loudMessage/shareinviteBtns")->isVisible());
    EXPECT_FALSE(node("loudMessage/loudOkBtn")->isVisible());
}

TEST_F(GamePageStatusTest, WithoutItsOkButtonTheCentreMessageKeepsNoCallback) {
    // Has to come before makePage, because the page reads the scene while it is being built.
    useSceneWithout({"loudMessage/loudOkBtn", "emitterHolder"});
    makePage();
    page->showLoudMessage("Starting", "", false, [] {});
    EXPECT_TRUE(node("loudMessage")->isVisible());
    // A callback was given, but without the button to go with it the page does not keep it.
    EXPECT_FALSE(page->loudMessageCallback);

    // No emitter: the burst's sound still plays.
    EXPECT_FALSE(page->emitter);
    page->playEmitterAnimation();
    EXPECT_EQ(countSounds("fireworks2.mp3"), 1);
}

TEST_F(GamePageStatusTest, TheStarBurstStartsOverAndSounds) {
    makePage();
    page->playEmitterAnimation();
    ASSERT_TRUE(page->emitter);
    EXPECT_TRUE(page->emitter->isVisible());
    EXPECT_TRUE(page->emitter->isActive());
    // Particles are born as frames pass, so a few must run before they can be counted.
    runFrames(5);
    EXPECT_GT(page->emitter->getParticleCount(), 0u);
    // Started again while the first burst is still active: it must stay active and sound a second
    // time.
    page->playEmitterAnimation();
    EXPECT_TRUE(page->emitter->isActive());
    EXPECT_EQ(countSounds("fireworks2.mp3"), 2);
}

TEST_F(GamePageStatusTest, BackKeyClosesTheChatFirstThenThePopupThenAsksToExit) {
    makePage(Mode::ONLINE);
    showPopups();
    makeGame(Mode::ONLINE);
    PopupController* popups = PopupController::sharedController();

    // Other keys do nothing.
    input.pressKey(EventKeyboard::KeyCode::KEY_MENU);
    input.pressKey(EventKeyboard::KeyCode::KEY_ENTER);
    EXPECT_FALSE(popups->isPopupOpen());

    // Chat and popup are open together, so one press shows which goes first: the chat closes and
    // the popup stays until the next press.
    page->chatLayer->openChatBox();
    popups->openGenericPopup("t", "x", "OK", "", [] {}, nullptr, false);
    input.pressBack();
    EXPECT_FALSE(page->chatLayer->isOpen());
    EXPECT_TRUE(popups->isPopupOpen());
    input.pressBack();
    EXPECT_FALSE(popups->isPopupOpen());

    // A stubborn popup on top: nothing, not even the question.
    popups->openGenericPopup("Game End", "x", "OK", "", [] {}, nullptr, true);
    input.pressBack();
    EXPECT_TRUE(popups->isPopupOpen());
    EXPECT_TRUE(popups->isTopPopupStubborn());
    // The back key cannot remove a stubborn popup, so the test closes it here; otherwise the exit
    // question below would never come.
    popups->closePopup(true);

    // The exit question: NO keeps the match, YES leaves it.
    input.pressBack();
    ASSERT_TRUE(popups->isPopupOpen());
    EXPECT_FALSE(popups->isTopPopupStubborn());
    EXPECT_EQ(topPopupText("popupHeader"), "Exit?");
    // The controller's warning for a match without the device's own seat.
    EXPECT_EQ(topPopupText("normalContent"), "Do you really want to exit ?");
    EXPECT_EQ(topPopupText("gpBtnLeft/text"), "YES");
    EXPECT_EQ(topPopupText("gpBtnRight/text"), "NO");
    ASSERT_EQ(input.tapNode(Buttons::GP_RIGHT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(popups->isPopupOpen());
    EXPECT_NE(BoardController::sharedController()->getActiveGame(), nullptr);
    // NO left the match in place, so the question comes up again. YES then ends the match, and no
    // active game remains.
    input.pressBack();
    ASSERT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(popups->isPopupOpen());
    EXPECT_EQ(BoardController::sharedController()->getActiveGame(), nullptr);
}

TEST_F(GamePageStatusTest, BackKeyOnTheResultQuitsAtOnceAndOpensTheLobbyOnTheNextPass) {
    makePage(Mode::ONLINE);
    ActiveGame* game = makeGame(Mode::ONLINE);
    // The ended state alone changes the back key's meaning, from closing one thing at a time to
    // quitting outright.
    game->setState(GAME_ENDED, false);
    page->chatLayer->openChatBox();
    // This popup is stubborn and has another on top, and the chat is open too. A single press must
    // still clear both popups and end the match.
    PopupController::sharedController()->openGenericPopup("Game End", "x", "OK", "", [] {}, nullptr, true);
    PopupController::sharedController()->openGenericPopup("More", "y", "OK", "", [] {}, nullptr, false);
    input.pressBack();
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
    EXPECT_EQ(BoardController::sharedController()->getActiveGame(), nullptr);
    // The match is gone at once, but the lobby is requested only when the next frame runs, so the
    // request is still empty here.
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), "");
    runFrames(1);
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), PageNames::PAGE_LOBBY);
    EXPECT_FALSE(SceneController::sharedController()->requestedReapply());
}
