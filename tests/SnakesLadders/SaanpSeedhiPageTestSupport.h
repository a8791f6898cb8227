#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/Player.h"
#include "Network/GameController.h"
#include "Popups/PopupController.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "SnakesLadders/SSController.h"
#include "SnakesLadders/SaanpSeedhiPage.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/base/Window.h"
#include "engine/network/HttpClient.h"
#include "support/SettingsGuard.h"
#include "support/UiFixture.h"

namespace ss_test {

// A Snakes-and-Ladders page built from the shipped scene as its controller builds one, on
// screen in a running scene, with the shipped sprite sheets; a record of the bus events the page
// publishes and of the sounds it plays.
class PageFixture : public ludo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
        engine::setPlaybackObserver([this](const engine::AudioPlayback& p) { sounds.push_back(p.file); });
        scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);  // popups over the page
        for (const char* name : {Events::EVENT_PLAYER_DICE_RESULT, Events::EVENT_TOKEN_MOVEMENT_DONE,
                                 Events::EVENT_UNDO_RESPONSE}) {
            record(name);
        }
    }

    void TearDown() override {
        if (page) page->removeFromParent();
        page.reset();
        SSController::reset();
        PopupController::reset();
        GameController::reset();
        UserController::reset();
        SceneController::reset();
        engine::setPlaybackObserver(nullptr);
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        ViewUtils::reset();
        Globals::unseedUniformRand();
        engine::HttpClient::destroyInstance();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        UiFixture::TearDown();
    }

    // The page as the controller and the main scene make it: the controller's page, the
    // opening's extras, its children, on screen.
    SaanpSeedhiPage* makePage() {
        SaanpSeedhiPage* made = SSController::sharedController()->createSaanpSeedhiPage();
        EXPECT_NE(made, nullptr);
        page = made;
        page->pageExtra.players = 2;
        page->pageExtra.battleMode = Mode::BOTS;
        page->initChildren();
        scene->addChild(page.get());
        runFrames(1);
        return page.get();
    }

    // The controller's match model with red and blue seated, `active` to roll; no listener of
    // the controller is registered, so only the page answers.
    ActiveGame* makeGame(LudoColor active = Color::RED) {
        PageExtra extra;
        extra.players = 2;
        extra.battleMode = Mode::BOTS;
        SSController* match = SSController::sharedController();
        match->initNewGame(extra, false);
        ActiveGame* game = match->getActiveGame();
        EXPECT_NE(game, nullptr);
        game->setActivePlayerIndex(active);
        game->setState(GAME_RUNNING, false);
        return game;
    }

    // The node at a "/"-separated path below the page's root ("redPlayer/diceButton").
    engine::Node* at(const std::string& path) const {
        engine::Node* node = page ? page->rootNode : nullptr;
        std::stringstream parts(path);
        std::string name;
        while (node && std::getline(parts, name, '/')) node = node->getChildByName(name);
        return node;
    }

    engine::InputInjector::TapResult tap(const std::string& path) { return input.tapNode(page->rootNode, path); }

    void record(const std::string& name) {
        PWEventListener* listener = PWEventListener::create(
            name, [this, name](engine::Value v) { events.emplace_back(name, std::move(v)); }, this, false);
        ASSERT_NE(listener, nullptr);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    std::vector<engine::ValueMap> eventsNamed(const std::string& name) const {
        std::vector<engine::ValueMap> out;
        for (const auto& e : events) {
            if (e.first == name) out.push_back(e.second.asValueMap());
        }
        return out;
    }

    int countSounds(const std::string& file) const {
        int n = 0;
        for (const std::string& s : sounds) {
            if (s == file || s == "Sound/" + file) ++n;
        }
        return n;
    }

    // One frame that starts the actions just run, then `seconds` in frames of `step`.
    static void advance(float seconds, float step = 0.05f) {
        runFrames(1, 0.f);
        runFrames(static_cast<int>(seconds / step + 0.5f), step);
    }

    // A screen of 300 x height design units (fixed width).
    static void useScreen(float width, float height) {
        engine::Director* director = engine::Director::getInstance();
        director->setWindow(engine::Window::create("LudoMarsh", engine::Size(width * 2.f, height * 2.f)));
        director->setDesignResolutionSize(width, height, engine::ResolutionPolicy::FIXED_WIDTH);
    }

    engine::RefPtr<SaanpSeedhiPage> page;
    std::vector<std::pair<std::string, engine::Value>> events;
    std::vector<std::string> sounds;
    // The player's switches (chat above all) come back as they were.
    test_support::SettingsGuard settings;
};

inline engine::ValueVector values(const std::vector<int>& numbers) {
    engine::ValueVector out;
    for (int n : numbers) out.emplace_back(n);
    return out;
}

}  // namespace ss_test
