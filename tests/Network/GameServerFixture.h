/*
 * Puts the connection controller and a scripted server in one process and drives both from the
 * test body. SetUp points the settings at that server and installs a factory that makes WebSocket
 * transports, so the controller should first be asked for after SetUp. Reconnect and open events
 * go into one list in order of arrival, and requests for a transport are stamped with virtual time
 * in another. A test waits with until, which leaves the time alone, or moves it with advance.
 * TearDown resets the shared objects and puts the saved URL back.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Match/BoardController.h"
#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "Network/WebSocketProtocol.h"
#include "Popups/PopupController.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "support/ClockGuard.h"
#include "support/EngineFixture.h"
#include "support/FrameDriver.h"
#include "support/GameTestServer.h"
#include "support/SilentTcpListener.h"
#include "Core/Globals.h"
#include "engine/base/UIThread.h"

namespace network_test {

// The real connection controller on its WebSocket transport against the scripted game server on
// loopback: timers on the virtual clock (frames of a given length), I/O waited for in real time
// (frames of no length).
class GameServerFixture : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name combines suite and test, so differently named tests do not share stored values;
        // removing the file first keeps leftovers of an aborted run out.
        _store = engine::FileUtils::getInstance()->getWritablePath() + "net-" + info->test_suite_name() + "-" +
                 info->name() + ".json";
        engine::FileUtils::getInstance()->removeFile(_store);
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile(_store);
        // A fixed value that tests can expect in the join envelope, where it appears under DD.
        UserLocalStorage::getInstance()->setDeviceIdentifier("device-7");
        PopupController::reset();
        _savedUrl = NetworkSettings::getGameServerUrl();
        NetworkSettings::setGameServerUrl(server.url());
        // Every transport the controller makes, with the virtual time it was asked for.
        NetworkController::setProtocolFactory([this](ProtocolType type) -> NetworkProtocol* {
            // Noted before the type is looked at, so a request that gets null still counts as an
            // attempt.
            attempts.push_back(now);
            return type == ProtocolType::WEB_SOCKET ? WebSocketProtocol::create() : nullptr;
        });
        record(Events::EVENT_ROUTER_RECONNECT);
        record(Events::EVENT_ROUTER_OPEN);
    }
    void TearDown() override {
        NetworkController::reset();
        // The factory captures this fixture and must not outlive it.
        NetworkController::setProtocolFactory(nullptr);
        NetworkSettings::setGameServerUrl(_savedUrl);
        UserController::reset();
        BoardController::reset();
        SceneController::reset();
        PopupController::reset();
        // The listeners made by record capture this fixture too, so they go before it is
        // destroyed.
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile("");
        engine::FileUtils::getInstance()->removeFile(_store);
        EngineFixture::TearDown();
    }

    // Appends each event of this name to the shared list. A failed ASSERT leaves only this
    // function: the test is marked failed, but SetUp carries on.
    void record(const std::string& name) {
        PWEventListener* listener = PWEventListener::create(
            name, [this, name](engine::Value v) { events.emplace_back(name, std::move(v)); }, this, false);
        ASSERT_NE(listener, nullptr);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    // The integers carried by the reconnect events, oldest first; empty when there were none.
    std::vector<int> reconnectValues() const {
        std::vector<int> out;
        for (const auto& e : events) {
            if (e.first == Events::EVENT_ROUTER_RECONNECT) out.push_back(e.second.asInt());
        }
        return out;
    }
    int opens() const {
        int n = 0;
        for (const auto& e : events) n += e.first == Events::EVENT_ROUTER_OPEN ? 1 : 0;
        return n;
    }

    // Real I/O, virtual time standing still.
    static bool until(const std::function<bool()>& done) { return test_support::driveFramesUntil(done); }
    // Virtual time: one frame of the given length.
    void advance(float seconds) {
        // Moved before the frame runs, so a transport made during the frame is stamped with the
        // time at its end: advance(1) from 0 records 1.0.
        now += seconds;
        test_support::driveFrame(seconds);
    }

    // The server has received the envelopes, the client's frames running meanwhile.
    bool serverGot(const std::string& route, const std::string& payloadType = std::string(), std::size_t n = 1) {
        // n is a lower bound, so three envelopes also satisfy n = 2; check the count itself where
        // extra ones matter.
        return until([&] { return server.count(route, payloadType) >= n; });
    }

    // Makes no connect call of its own; the frames run by until bring the join about. The check is
    // not fatal, so the controller is returned even when it never joined.
    NetworkController* joinedController() {
        NetworkController* network = NetworkController::sharedController();
        EXPECT_TRUE(until([network] { return network->isJoined(); }));
        return network;
    }

    // Built with the fixture object, so its URL is ready when SetUp reads it.
    test_support::GameTestServer server;
    test_support::ClockGuard clock;
    std::vector<std::pair<std::string, engine::Value>> events;
    std::vector<double> attempts;  // virtual seconds at each transport made
    // The sum of the frame lengths given to advance.
    double now = 0.0;

private:
    std::string _store;
    std::string _savedUrl;
};

}  // namespace network_test
