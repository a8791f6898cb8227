#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/Piece.h"
#include "Match/Player.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Popups/PopupLayer.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "SnakesLadders/SSController.h"
#include "SnakesLadders/SaanpSeedhiPage.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Text.h"
#include "support/ClockGuard.h"
#include "support/PopupText.h"
#include "support/SettingsGuard.h"
#include "support/UiFixture.h"

namespace ss_test {

// A Snakes-and-Ladders match as the game runs it: the board page built from the shipped scene
// and sheets, on screen in a running scene, opened and played by the controller with the
// shipped configuration and a signed-in user. Time moves only by the frames a test drives, and
// every dice number is chosen by the test through the seeded draw the page rolls with.
class SSFixture : public ludo_test::UiFixture {
protected:
    static constexpr float kFrame = 1.f / 30.f;
    static constexpr int kFee = 500;

    void SetUp() override {
        UiFixture::SetUp();
        savedSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({"config"});
        ConfigController::reset();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
        engine::setPlaybackObserver([this](const engine::AudioPlayback& p) { sounds.push_back(p.file); });
        // The match's telemetry goes to a closed local port, never out of the machine.
        ProfileSettings::setStatsUrl("http://127.0.0.1:9/stats");
        SSController::reset();
        SceneController::reset();
        PopupController::reset();
        // As the main scene does: the popup levels above the page.
        scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);
        user = UserController::sharedController()->getCurrentUser();
        user->setPid("P7");
        user->setAlias("Me");
        user->setCoins(5000);
        user->setPotions(100);
        UserLocalStorage::getInstance()->setRewardFlushed("");
        UserLocalStorage::getInstance()->setDeltaFlushed("");
        for (const char* name : {Events::EVENT_TOKEN_MOVEMENT_DONE, Events::EVENT_PLAYER_DICE_RESULT,
                                 Events::EVENT_PLAYER_TURN_DICE_ROLL, Events::EVENT_SS_REACHED_END}) {
            record(name);
        }
    }

    void TearDown() override {
        SSController::reset();
        StateMachineController::reset();  // a test that restarted the game built the flow
        // The restarted flow makes a connection of its own; the next test starts without it.
        NetworkController::reset();
        Globals::unseedUniformRand();
        if (page) page->removeFromParent();
        page.reset();
        PopupController::sharedController()->getBaseLayer()->removeFromParent();
        PopupController::reset();
        SceneController::reset();
        engine::setPlaybackObserver(nullptr);
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        ViewUtils::reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        ConfigController::reset();
        StatsController::reset();
        AnalyticsController::reset();
        engine::HttpClient::destroyInstance();
        ProfileSettings::restoreDefaults();
        UiFixture::TearDown();
    }

    static SSController* controller() { return SSController::sharedController(); }
    static ActiveGame* game() { return controller()->getActiveGame(); }
    static Player* seat(LudoColor color) { return game() ? game()->getPlayerByColor(color) : nullptr; }
    static LudoColor mine() { return game() && game()->getMyPlayer() ? game()->getMyPlayer()->getPlayerColor() : 0; }
    static LudoColor botColor() { return mine() == Color::RED ? Color::BLUE : Color::RED; }
    static int boxOf(LudoColor color) { return seat(color)->getPieceByIndex(1)->getGlobalBoxIndex(); }
    static void place(LudoColor color, int box) { seat(color)->getPieceByIndex(1)->setGlobalBoxIndex(box); }

    static PageExtra opening() {
        PageExtra extra;
        extra.players = 2;
        extra.battleMode = Mode::BOTS;
        extra.variation = Variant::CLASSIC;
        extra.amount = kFee;
        extra.roomType = Room::FIRST;
        return extra;
    }

    // Records every publication of the event, in order.
    void record(const std::string& name) {
        PWEventListener* listener = PWEventListener::create(
            name, [this, name](engine::Value v) { events.emplace_back(name, std::move(v)); }, this, false);
        ASSERT_NE(listener, nullptr);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    int countEvents(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) n += e.first == name;
        return n;
    }
    int countSounds(const std::string& file) const {
        int n = 0;
        for (const std::string& s : sounds) n += s == file || s == "Sound/" + file;
        return n;
    }

    // Opens the page the way the page navigation does: built by the controller, given its
    // extras, set up, shown, then the controller is told the board is ready.
    // With a colour, the user is given that colour.
    SaanpSeedhiPage* open(const PageExtra& extra = opening(), LudoColor userColour = Color::NONE) {
        SaanpSeedhiPage* made = controller()->createSaanpSeedhiPage();
        EXPECT_NE(made, nullptr);
        if (!made) return nullptr;
        if (page) page->removeFromParent();
        page = made;
        made->pageExtra = extra;
        made->initChildren();
        scene->addChild(made, 1);
        // Seeded last: setting the page up may draw from the same generator.
        if (userColour != Color::NONE) seedUserColour(userColour);
        controller()->onBoardReady(extra);
        return made;
    }

    // Seeds the 48-bit generator so that the user is given the colour (red when lrand48 is even).
    static void seedUserColour(LudoColor color) {
        for (long seed = 1; seed < 1000; ++seed) {
            srand48(seed);
            const long first = lrand48();
            if ((first % 2 == 0) == (color == Color::RED)) {
                srand48(seed);
                return;
            }
        }
    }
    // A match with the user on the colour, up to its first turn (red's).
    void openWithUserOn(LudoColor color) {
        open(opening(), color);
        ASSERT_EQ(mine(), color);
        ASSERT_TRUE(framesUntil([] { return game()->getState() == GAME_RUNNING; }, 5.f));
    }

    // The next dice press rolls the face: the page draws index getUniformRand(0, 6) into its
    // face table {6, 1, 2, 3, 4, 5, 6}.
    static void nextRoll(int face) {
        static const int kFaces[] = {6, 1, 2, 3, 4, 5, 6};
        for (std::uint32_t seed = 1; seed < 10000; ++seed) {
            std::mt19937 generator(seed);
            if (kFaces[Globals::drawUniform(generator, 0, 6)] == face) {
                Globals::seedUniformRand(seed);
                return;
            }
        }
        FAIL() << "no seed for " << face;
    }

    // The panel node of a colour, below the page's root.
    engine::Node* panel(LudoColor color) const {
        return page && page->rootNode ? page->rootNode->getChildByName(ViewUtils::getLudoPlayerNodeNameByColor(color))
                                      : nullptr;
    }
    // Taps the colour's dice button with the finger.
    bool tapDice(LudoColor color) {
        engine::Node* button = page ? page->getDiceButton(color) : nullptr;
        return button && input.tapNode(button) == engine::InputInjector::TapResult::TAPPED;
    }
    // The user taps the dice for the face.
    bool userRolls(int face) {
        nextRoll(face);
        return tapDice(mine());
    }

    // Frames until the condition holds or the game time runs out; true when it held.
    bool framesUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0.f; t < seconds; t += kFrame) {
            if (done()) return true;
            engine::Director::getInstance()->mainLoop(kFrame);
        }
        return done();
    }
    void frames(float seconds) {
        framesUntil([] { return false; }, seconds);
    }
    // Frames until the turn has passed to the other seat and that seat may roll.
    bool toTurnOf(LudoColor color, float seconds = 6.f) {
        return framesUntil(
            [color] { return game() && game()->getActivePlayerIndex() == color && game()->getState() == GAME_RUNNING; },
            seconds);
    }

    // The title and text of the top popup ("" when none is open or it shows no such text).
    static std::string topPopupText(const char* name) { return test_support::topPopupText(name); }
    static std::string topPopupTitle() { return topPopupText("popupHeader"); }
    // Taps a button of the top popup with the finger.
    bool tapPopupButton(const std::string& name) {
        PopupController* popups = PopupController::sharedController();
        engine::Node* popup = popups->getPopup(popups->getOpenCount());
        if (!popup) return false;
        const std::vector<engine::Node*> found = engine::findAllNodesByPath(popup, name);
        return !found.empty() && input.tapNode(found.back()) == engine::InputInjector::TapResult::TAPPED;
    }

    static std::string describe() {
        ActiveGame* g = game();
        if (!g) return "no match";
        std::string text = "state " + std::to_string(g->getState()) + ", active " +
                           std::to_string(g->getActivePlayerIndex()) + ", round " + std::to_string(g->getRound()) + ";";
        for (const auto& entry : g->getAllPlayers()) {
            const Player* p = entry.second;
            text += " [" + std::to_string(entry.first) + " type " + std::to_string(p->getPlayerType()) + " box " +
                    std::to_string(p->getPieceByIndex(1) ? p->getPieceByIndex(1)->getGlobalBoxIndex() : -1) +
                    " rank " + std::to_string(p->getRank()) + " missed " + std::to_string(p->getTurnsMissed()) + "]";
        }
        return text;
    }

    engine::RefPtr<SaanpSeedhiPage> page;
    User* user = nullptr;
    std::vector<std::string> sounds;
    std::vector<std::pair<std::string, engine::Value>> events;
    std::vector<std::string> savedSearchPaths;
    test_support::ClockGuard clock;
    // The player's switches (chat above all) come back as they were.
    test_support::SettingsGuard settings;
};

}  // namespace ss_test
