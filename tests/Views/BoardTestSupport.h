#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Network/GameController.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Views/GameBoard.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/base/Window.h"
#include "engine/network/HttpClient.h"
#include "support/RecordingProtocol.h"
#include "support/SettingsGuard.h"
#include "support/UiFixture.h"

namespace board_test {

// A board page built from the shipped scene, on screen in a running scene, with the shipped
// sprite sheets; a record of the bus events the page publishes, of the sounds it plays and of
// the game messages that reach the (recording) server connection.
class BoardFixture : public ludo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
        engine::setPlaybackObserver([this](const engine::AudioPlayback& p) { sounds.push_back(p.file); });
        NetworkController::setProtocolFactory([this](ProtocolType) -> NetworkProtocol* {
            test_support::RecordingProtocol* transport = test_support::RecordingProtocol::create();
            transports.emplace_back(transport);
            return transport;
        });
        for (const char* name : {Events::EVENT_PLAYER_DICE_RESULT, Events::EVENT_PLAYER_TOKEN_SELECTED,
                                 Events::EVENT_PLAYER_NUM_SELECTED, Events::EVENT_HIDE_TOOL_TIP,
                                 Events::EVENT_TOKEN_MOVEMENT_DONE, Events::EVENT_PIECE_KILLED,
                                 Events::EVENT_UNDO_RESPONSE}) {
            record(name);
        }
    }

    void TearDown() override {
        if (board) board->removeFromParent();
        board.reset();
        BoardController::reset();
        PopupController::reset();
        GameController::reset();
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        transports.clear();
        // A picture still on its way goes with the test that asked for it.
        engine::HttpClient::destroyInstance();
        engine::setPlaybackObserver(nullptr);
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        ViewUtils::reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        UiFixture::TearDown();
    }

    // A page as the match controller makes one: construction, init, extras, children.
    GameBoard* makeBoard(BattleMode mode = Mode::BOTS, int players = 4) {
        board = engine::RefPtr<GameBoard>::adopt(new GameBoard());
        EXPECT_TRUE(board->init());
        board->pageExtra.battleMode = mode;
        board->pageExtra.players = players;
        board->initChildren();
        scene->addChild(board.get());
        runFrames(1);
        return board.get();
    }

    // A match of four seats, red to move, set up through the match controller; its own listeners
    // are dropped so that only the page answers the touches.
    ActiveGame* makeGame(BattleMode mode, LudoColor active = Color::RED) {
        PageExtra extra;
        extra.battleMode = mode;
        extra.players = 4;
        BoardController* match = BoardController::sharedController();
        match->removeListeners();
        match->initNewGame(extra, false);
        ActiveGame* game = match->getActiveGame();
        game->setActivePlayerIndex(active);
        game->getActivePlayer()->setPlayerState(PLAYER_DICE_ROLL);
        return game;
    }

    // The node at a "/"-separated path below the page's root ("redPlayer/diceButton").
    engine::Node* at(const std::string& path) const {
        engine::Node* node = board ? board->rootNode : nullptr;
        std::stringstream parts(path);
        std::string name;
        while (node && std::getline(parts, name, '/')) node = node->getChildByName(name);
        return node;
    }

    engine::InputInjector::TapResult tap(const std::string& path) { return input.tapNode(board->rootNode, path); }

    void record(const std::string& name) {
        PWEventListener* listener = PWEventListener::create(
            name, [this, name](engine::Value v) { events.emplace_back(name, std::move(v)); }, this, false);
        ASSERT_NE(listener, nullptr);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    std::vector<std::pair<std::string, engine::Value>> eventsNamed(const std::string& name) const {
        std::vector<std::pair<std::string, engine::Value>> out;
        for (const auto& e : events) {
            if (e.first == name) out.push_back(e);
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

    // An open (recording) server connection; what goes out on it is in sentMessages().
    void connectServer() {
        ASSERT_TRUE(NetworkController::sharedController()->connect(ProtocolType::WEB_SOCKET, "ws://127.0.0.1:9/ws"));
        engine::AutoreleasePool::getInstance()->clear();
    }

    // (payload type, payload) of every envelope sent so far.
    std::vector<std::pair<std::string, engine::ValueMap>> sentMessages() const {
        std::vector<std::pair<std::string, engine::ValueMap>> out;
        for (const auto& transport : transports) {
            for (const std::string& text : transport->sent()) {
                if (IPacket* packet = IPacket::createReceivedPacket(text)) {
                    out.emplace_back(packet->getPayloadType(), packet->getPayload());
                    packet->release();
                }
            }
        }
        return out;
    }

    // A screen of 300 x height design units (fixed width), as on a phone of that shape.
    static void useScreen(float height) {
        engine::Director* director = engine::Director::getInstance();
        director->setWindow(engine::Window::create("LudoMarsh", engine::Size(600.f, height * 2.f)));
        director->setDesignResolutionSize(300.f, height, engine::ResolutionPolicy::FIXED_WIDTH);
    }

    engine::RefPtr<GameBoard> board;
    std::vector<std::pair<std::string, engine::Value>> events;
    std::vector<std::string> sounds;
    std::vector<engine::RefPtr<test_support::RecordingProtocol>> transports;
    // The player's switches (chat above all) come back as they were.
    test_support::SettingsGuard settings;
};

inline engine::ValueVector values(const std::vector<int>& numbers) {
    engine::ValueVector out;
    for (int n : numbers) out.emplace_back(n);
    return out;
}

}  // namespace board_test
