#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Player.h"
#include "Network/NetworkController.h"
#include "support/RecordingProtocol.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsController.h"
#include "engine/network/HttpClient.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Views/GameBoard.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "match/MatchAutoplay.h"
#include "support/PopupText.h"
#include "support/SettingsGuard.h"
#include "support/UiFixture.h"
#include "engine/ui/InputInjector.h"
#include "Core/Constants.h"
#include <cstdlib>

namespace match_test {

// A match as the game runs it: the board page built from the shipped scene and sheets, on
// screen in a running scene, opened and started by the match controller, with the shipped
// configuration and a signed-in user. Time moves only by the frames a test drives.
class ControllerFixture : public ludo_test::UiFixture {
protected:
    static constexpr float kFrame = 1.f / 30.f;

    void SetUp() override {
        UiFixture::SetUp();
        savedSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({"config"});
        ConfigController::reset();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
        engine::setPlaybackObserver([this](const engine::AudioPlayback& p) { sounds.push_back(p.file); });
        // The match's telemetry goes to a closed local port, never out of the machine.
        ProfileSettings::setStatsUrl("http://127.0.0.1:9/stats");
        // A server connection that stays connecting: no attempt fails, so a match against bots
        // shown as online is never ended as disconnected.
        NetworkController::reset();
        NetworkController::setProtocolFactory([](ProtocolType) -> NetworkProtocol* {
            test_support::RecordingProtocol* transport = test_support::RecordingProtocol::create();
            transport->setOpenOnInit(false);
            return transport;
        });
        BoardController::reset();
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
    }

    void TearDown() override {
        BoardController::reset();
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        if (page) page->removeFromParent();
        page.reset();
        PopupController::sharedController()->getBaseLayer()->removeFromParent();
        PopupController::reset();
        engine::setPlaybackObserver(nullptr);
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        ViewUtils::reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        ConfigController::reset();
        // No upload of the match's telemetry outlives the test.
        StatsController::reset();
        AnalyticsController::reset();
        engine::HttpClient::destroyInstance();
        ProfileSettings::restoreDefaults();
        UiFixture::TearDown();
    }

    static BoardController* controller() { return BoardController::sharedController(); }
    static std::string topPopupText(const char* name) { return test_support::topPopupText(name); }
    static ActiveGame* game() { return controller()->getActiveGame(); }
    static Player* seat(LudoColor color) { return game() ? game()->getPlayerByColor(color) : nullptr; }

    static PageExtra opening(BattleMode mode, int players, Variation variation = Variant::CLASSIC) {
        PageExtra extra;
        extra.battleMode = mode;
        extra.players = players;
        extra.variation = variation;
        if (mode == Mode::BOTS) {
            extra.roomType = Room::FIRST;
            extra.amount = 500;
        }
        if (mode == Mode::PASS_AND_PLAY) {
            engine::ValueMap seats;
            for (int n = 1; n <= players; ++n) {
                engine::ValueMap player;
                player["NM"] = "Player " + std::to_string(n);
                player["PT"] = static_cast<int>(PLAYER_LOCAL_HUMAN);
                seats[std::to_string(n)] = player;
            }
            extra.extras["players"] = seats;
        }
        return extra;
    }

    // Opens the board page the way the page navigation does and lets the controller start.
    GameBoard* open(const PageExtra& extra) {
        GameBoard* made = controller()->createGameBoard();
        EXPECT_NE(made, nullptr);
        page = made;
        made->pageExtra = extra;
        made->initChildren();
        scene->addChild(made, 1);
        controller()->boardReady(extra);
        return made;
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

    // Frames to the first turn of the match.
    bool toFirstTurn() {
        return framesUntil([] { return game() && game()->getState() == GAME_RUNNING; }, 10.f);
    }

    // Plays by touch for the seats the autoplay is given until the result shows.
    bool playToResult(const host::MatchAutoplay::Plays& plays, float seconds) {
        host::MatchAutoplay autoplay(plays);
        double t = 0.0;
        for (; t < seconds; t += kFrame) {
            if (controller()->isGameInResultScreen()) return true;
            const std::string did = autoplay.step(t);
            if (getenv("AUTOPLAY_TRACE") && !did.empty()) printf("%.2f %s | %s\n", t, did.c_str(), describe().c_str());
            engine::Director::getInstance()->mainLoop(kFrame);
        }
        return controller()->isGameInResultScreen();
    }

    // The match as it stands, for failure messages.
    static std::string describe() {
        ActiveGame* g = game();
        if (!g) return "no match";
        std::string text = "state " + std::to_string(g->getState()) + ", active " +
                           std::to_string(g->getActivePlayerIndex()) + ";";
        for (const auto& entry : g->getAllPlayers()) {
            const Player* p = entry.second;
            text += " [" + std::to_string(entry.first) + " type " + std::to_string(p->getPlayerType()) + " state " +
                    std::to_string(p->getPlayerState()) + " rank " + std::to_string(p->getRank()) + " missed " +
                    std::to_string(p->getTurnsMissed()) + " tokens " + p->getStatus() + " numbers";
            for (const engine::Value& n : p->getAllRolledNumbers()) text += " " + std::to_string(n.asInt());
            text += "]";
        }
        return text;
    }

    // What the board page does after a local roll: the number joins the seat's numbers, then
    // the result is published.
    static void roll(LudoColor color, int number) {
        seat(color)->updateRolledNumbers(number, false);
        engine::ValueMap result;
        result["number"] = number;
        result["color"] = color;
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_PLAYER_DICE_RESULT, engine::Value(result));
    }
    // The seat's turn starts now (the page and the bots see it as from a hand-over).
    static void startTurn(LudoColor color) {
        game()->setActivePlayerIndex(color);
        game()->setState(GAME_RUNNING, true);
        seat(color)->toggleTurn(true);
    }
    static void place(LudoColor color, int token, int field) {
        seat(color)->getPieceByIndex(token)->applyGlobalIndexWithStateCheck(color, field);
    }
    // Token positions on the page follow the model.
    void redraw() { page->updateAllPieces(game()->getAllPlayers(), true); }
    static int fieldOf(LudoColor color, int token) { return seat(color)->getPieceByIndex(token)->getGlobalBoxIndex(); }
    static LudoColor activeColor() {
        Player* p = game() ? game()->getActivePlayer() : nullptr;
        return p ? p->getPlayerColor() : Color::NONE;
    }
    // Taps a node of the board page by its path below the page's root ("main/redpiece2").
    bool tapOnPage(const std::string& path) {
        engine::Node* node = page ? page->rootNode : nullptr;
        std::string rest = path;
        while (node && !rest.empty()) {
            const std::size_t slash = rest.find('/');
            node = node->getChildByName(rest.substr(0, slash));
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        return node && input.tapNode(node) == engine::InputInjector::TapResult::TAPPED;
    }
    // A mode-2 match with the user on the given colour, running, the user's turn not begun.
    void openBotsMatchWithUserOn(LudoColor color) {
        for (long seed = 1; seed < 200; ++seed) {
            BoardController::reset();
            if (page) page->removeFromParent();
            controller();
            srand48(seed);
            open(opening(Mode::BOTS, 4));
            if (game()->getMyPlayer() && game()->getMyPlayer()->getPlayerColor() == color) break;
        }
        ASSERT_TRUE(toFirstTurn()) << describe();
    }

    int countSounds(const std::string& file) const {
        int n = 0;
        for (const std::string& s : sounds) n += s == file || s == "Sound/" + file;
        return n;
    }

    engine::RefPtr<GameBoard> page;
    User* user = nullptr;
    std::vector<std::string> sounds;
    std::vector<std::string> savedSearchPaths;
    // The player's switches (chat above all) come back as they were.
    test_support::SettingsGuard settings;
};

}  // namespace match_test
