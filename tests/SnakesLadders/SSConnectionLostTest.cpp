#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "Network/WebSocketProtocol.h"
#include "SSTestSupport.h"
#include "engine/platform/UserDefault.h"
#include "support/FrameDriver.h"
#include "support/GameTestServer.h"

using namespace engine;

namespace {

// The match against the bot while the real connection controller talks to the scripted game
// server on loopback; the server then goes away for good.
class SSConnectionLostTest : public ss_test::SSFixture {
protected:
    void SetUp() override {
        SSFixture::SetUp();
        // A connection made before this test (to no server) must not stand in for this one.
        NetworkController::reset();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        store = FileUtils::getInstance()->getWritablePath() + "ss-" + info->name() + ".json";
        FileUtils::getInstance()->removeFile(store);
        UserLocalStorage::reset();
        UserDefault::getInstance()->resetWithFile(store);
        UserLocalStorage::getInstance()->setDeviceIdentifier("device-7");
        server = std::make_unique<test_support::GameTestServer>();
        savedUrl = NetworkSettings::getGameServerUrl();
        NetworkSettings::setGameServerUrl(server->url());
        NetworkController::setProtocolFactory([](ProtocolType type) -> NetworkProtocol* {
            return type == ProtocolType::WEB_SOCKET ? WebSocketProtocol::create() : nullptr;
        });
    }
    void TearDown() override {
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        server.reset();
        NetworkSettings::setGameServerUrl(savedUrl);
        SSFixture::TearDown();
        UserLocalStorage::reset();
        UserDefault::getInstance()->resetWithFile("");
        FileUtils::getInstance()->removeFile(store);
    }

    std::unique_ptr<test_support::GameTestServer> server;
    std::string store;
    std::string savedUrl;
};

}  // namespace

TEST_F(SSConnectionLostTest, TheThirdFailedAttemptOfTheRealConnectionStopsTheMatch) {
    NetworkController* network = NetworkController::sharedController();
    ASSERT_TRUE(test_support::driveFramesUntil([network] { return network->isJoined(); }));
    openWithUserOn(Color::RED);
    record(Events::EVENT_ROUTER_RECONNECT);

    // The server is gone: each attempt is refused and the next one waits a little longer.
    server.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (game()->getState() != GAME_STOPPED && std::chrono::steady_clock::now() < deadline) {
        Director::getInstance()->mainLoop(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(game()->getState(), GAME_STOPPED) << describe();
    EXPECT_EQ(countEvents(Events::EVENT_ROUTER_RECONNECT), 4);
    EXPECT_EQ(topPopupTitle(), "No Internet Connection");
    EXPECT_EQ(topPopupText("normalContent"), "Sorry, you have been disconnected.");
    EXPECT_TRUE(PopupController::sharedController()->isTopPopupStubborn());
    // The user's turn did not run out behind the popup while the attempts went on.
    EXPECT_EQ(seat(Color::RED)->getTurnsMissed(), 0);
}

// The connection's third failure in the first second, while the bot has yet to take its seat:
// the match stops for good, so no bot sits down behind the box, no match starts and no fee goes.
using SSConnectionLostWhileSearchingTest = ss_test::SSFixture;

TEST_F(SSConnectionLostWhileSearchingTest, NoBotTakesItsSeatAndNoFeeIsCharged) {
    open(opening(), Color::RED);
    ASSERT_EQ(game()->getState(), GAME_SEARCHING);
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(3));
    EXPECT_EQ(game()->getState(), GAME_STOPPED);
    EXPECT_EQ(topPopupTitle(), "No Internet Connection");
    EXPECT_FALSE(controller()->isScheduled(ENGINE_SCHEDULE_SELECTOR(SSController::fetchNextBot)));
    frames(5.f);
    EXPECT_EQ(game()->getState(), GAME_STOPPED) << describe();
    EXPECT_FALSE(seat(Color::BLUE)->getPlaying());
    EXPECT_EQ(user->getCoins(), 5000);
    EXPECT_EQ(countEvents(Events::EVENT_PLAYER_TURN_DICE_ROLL), 0);
    // Its one button leaves the match.
    ASSERT_TRUE(tapPopupButton(Buttons::GP_LEFT_BTN));
    EXPECT_EQ(game(), nullptr);
}
