#pragma once

#include <string>
#include <vector>

#include "PopupFixture.h"
#include "Core/UserLocalStorage.h"
#include "Core/Globals.h"
#include "Match/BoardController.h"
#include "Shell/CrashlyticsContext.h"
#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "Network/WebSocketProtocol.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/FrameDriver.h"
#include "support/GameTestServer.h"

namespace popup_test {

// The popup stack in a running scene, the game's sprite sheets, and the real connection
// controller joined to the scripted game server on loopback; a local store of the test's own.
class PopupServerFixture : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        store = engine::FileUtils::getInstance()->getWritablePath() + "popups-" + info->test_suite_name() + "-" +
                info->name() + ".json";
        engine::FileUtils::getInstance()->removeFile(store);
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile(store);
        UserLocalStorage::getInstance()->setDeviceIdentifier("device-7");
        forgetBoard();
        SceneController::reset();
        // The match controller leaves a breadcrumb for every join answer it takes.
        _crash = CrashlyticsContext{};
        _crash.log = [](CrashlyticsContext*, const char* line) {
            if (std::string(line) == "Room Join Ack") joinAnswers().push_back("RJA");
        };
        Globals::crashlytics_global_context = &_crash;
        NetworkSettings::setGameServerUrl(server.url());
        NetworkController::setProtocolFactory([](ProtocolType type) -> NetworkProtocol* {
            return type == ProtocolType::WEB_SOCKET ? WebSocketProtocol::create() : nullptr;
        });
        NetworkController* network = NetworkController::sharedController();
        ASSERT_TRUE(until([network] { return network->isJoined(); }));
    }
    void TearDown() override {
        Globals::crashlytics_global_context = nullptr;
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        NetworkSettings::restoreDefaults();
        PopupController::reset();
        BoardController::reset();
        SceneController::reset();
        UserController::reset();
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile("");
        engine::FileUtils::getInstance()->removeFile(store);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        PopupFixture::TearDown();
    }

    // Frames with real I/O until done() holds.
    static bool until(const std::function<bool()>& done) { return test_support::driveFramesUntil(done); }
    bool serverGot(const std::string& route, const std::string& type, std::size_t n = 1) {
        return until([&] { return server.count(route, type) >= n; });
    }
    // The payload of the last envelope of that kind the server got (empty when none).
    engine::ValueMap lastPayload(const std::string& route, const std::string& type) const {
        engine::ValueMap last;
        for (const auto& e : server.received()) {
            if (e.route == route && e.payloadType == type) last = e.payload;
        }
        return last;
    }
    // An envelope from the server on the client's connection.
    void serverSends(const std::string& route, const std::string& type, const std::string& payloadJson) {
        ASSERT_FALSE(server.openConnections().empty());
        server.send(server.openConnections().front(), route, type, payloadJson);
    }
    // The join answers the match controller took ("RJA" each), since the last forgetBoard().
    static const std::vector<std::string>& boardGot() { return joinAnswers(); }
    static void forgetBoard() {
        BoardController::reset();
        joinAnswers().clear();
    }
    static std::vector<std::string>& joinAnswers() {
        static std::vector<std::string> answers;
        return answers;
    }
    static SceneController* scenes() { return SceneController::sharedController(); }

    test_support::GameTestServer server;
    std::string store;

private:
    CrashlyticsContext _crash{};
};

}  // namespace popup_test
