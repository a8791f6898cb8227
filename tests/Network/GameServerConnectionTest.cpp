#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "GameServerFixture.h"
#include "Network/IPacket.h"

using namespace engine;

using test_support::GameTestServer;

namespace {

using network_test::GameServerFixture;

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class GameServerConnectionTest : public GameServerFixture {};

TEST_F(GameServerConnectionTest, JoinsOnOpenAndAnswersEachHeartbeatAtOnce) {
    UserLocalStorage::getInstance()->setPid("p-42");
    NetworkController* network = joinedController();
    ASSERT_TRUE(serverGot("jo"));
    const std::vector<GameTestServer::Envelope> first = server.receivedOn(1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].text, R"({
    "RH": "jo",
    "PU": "",
    "PY": "{\n    \"DD\": \"device-7\",\n    \"UI\": \"p-42\",\n    \"cv\": 43,\n    \"os\": \")" +
                                 Globals::getInstallOS() + R"(\"\n}"
})");
    EXPECT_EQ(opens(), 1);
    // The join answer asks for the user record.
    EXPECT_TRUE(serverGot("us", "ug"));

    server.send(1, "hb", "");
    server.send(1, "hb", "");
    ASSERT_TRUE(serverGot("ha", "", 2));
    for (const auto& e : server.received()) {
        if (e.route == "ha") {
            EXPECT_EQ(e.text, "{\n    \"RH\": \"ha\",\n    \"PU\": \"\",\n    \"PY\": \"{}\"\n}");
        }
    }
    EXPECT_EQ(server.count("ha"), 2u);
    EXPECT_TRUE(network->isJoined());
    // With no user record yet, every join answer asks for it.
    server.send(1, "JO", "");
    EXPECT_TRUE(serverGot("us", "ug", 2));
    EXPECT_EQ(network->getCurrentConnection()->getRemoteEndpoint(), "127.0.0.1");
}

TEST_F(GameServerConnectionTest, SilenceMovesTheConnectionToTheReserveWhichTakesItBackWhenItSpeaks) {
    NetworkController* network = joinedController();
    NetworkProtocol* first = network->getCurrentConnection();
    for (int tick = 1; tick <= 3; ++tick) {
        advance(5.f);
        if (tick == 3) {
            // Unreadable text is no sign of life.
            server.sendRaw(1, "not an envelope");
            ASSERT_TRUE(until([] { return engine::uiThreadQueue().pending() == 0; }));
        }
    }
    EXPECT_EQ(network->getMissedBeats(), 3);
    EXPECT_EQ(network->getPreviousConnection(), nullptr);
    advance(5.f);  // the fourth silent tick
    EXPECT_EQ(network->getPreviousConnection(), first);
    EXPECT_EQ(network->getCurrentConnection(), nullptr);
    EXPECT_TRUE(network->isReconnectPending());
    EXPECT_FALSE(network->isJoined());
    EXPECT_EQ(reconnectValues(), std::vector<int>{0});
    EXPECT_TRUE(contains(server.openConnections(), 1));  // kept open in reserve

    // It speaks before the new attempt is made: taken back, answered on it, joined again.
    server.send(1, "hb", "");
    ASSERT_TRUE(until([network] { return network->isJoined(); }));
    EXPECT_EQ(network->getCurrentConnection(), first);
    EXPECT_EQ(network->getPreviousConnection(), nullptr);
    EXPECT_EQ(network->getRetryCount(), 0);
    EXPECT_EQ(opens(), 2);
    ASSERT_TRUE(serverGot("ha"));
    EXPECT_EQ(server.receivedOn(1).back().route, "ha");
    advance(3.f);  // the delayed connect finds the controller joined
    EXPECT_EQ(attempts.size(), 1u);
    EXPECT_EQ(server.connectionsAccepted(), 1);
}

// A real transport whose connect goes to a port that never answers: an attempt that stays open.
class HangingProtocol : public WebSocketProtocol {
public:
    static HangingProtocol* create(int port) {
        auto* p = engine::createAutoreleased<HangingProtocol>();
        if (p) p->_url = "ws://127.0.0.1:" + std::to_string(port) + "/ws";
        return p;
    }
    bool init(const NetworkProtocol::Delegate& d, const std::string&) override { return WebSocketProtocol::init(d, _url); }
    using WebSocketProtocol::init;

private:
    std::string _url;
};

TEST_F(GameServerConnectionTest, TheReserveTakesOverFromAnAttemptThatHasNotOpened) {
    test_support::SilentTcpListener silent;
    ASSERT_TRUE(silent.ok());
    NetworkController::setProtocolFactory([&](ProtocolType) -> NetworkProtocol* {
        attempts.push_back(now);
        if (attempts.size() == 1) return WebSocketProtocol::create();
        return HangingProtocol::create(silent.port());
    });
    NetworkController* network = joinedController();
    NetworkProtocol* first = network->getCurrentConnection();
    for (int tick = 1; tick <= 4; ++tick) advance(5.f);
    advance(1.f);
    ASSERT_EQ(attempts.size(), 2u);
    engine::RefPtr<NetworkProtocol> attempt(network->getCurrentConnection());
    ASSERT_TRUE(attempt);
    EXPECT_EQ(network->getPreviousConnection(), first);

    server.send(1, "zz", "");  // readable, on a route nothing handles: still a sign of life
    ASSERT_TRUE(until([network] { return network->isJoined(); }));
    EXPECT_EQ(network->getCurrentConnection(), first);
    EXPECT_EQ(network->getPreviousConnection(), nullptr);
    EXPECT_TRUE(attempt->isClosed());
    EXPECT_FALSE(network->isReconnectPending());
    EXPECT_EQ(network->getRetryCount(), 0);
    EXPECT_EQ(opens(), 2);
    // The watchdog counts from the message on.
    EXPECT_EQ(network->getMissedBeats(), 0);
}

TEST_F(GameServerConnectionTest, AnAttemptThatHasNotOpenedAfterFourTicksGoesToTheReserveInTurn) {
    test_support::SilentTcpListener silent;
    ASSERT_TRUE(silent.ok());
    NetworkController::setProtocolFactory([&](ProtocolType) -> NetworkProtocol* {
        attempts.push_back(now);
        if (attempts.size() == 1) return WebSocketProtocol::create();
        return HangingProtocol::create(silent.port());
    });
    NetworkController* network = joinedController();
    for (int tick = 1; tick <= 4; ++tick) advance(5.f);
    advance(1.f);
    ASSERT_EQ(attempts.size(), 2u);
    NetworkProtocol* hanging = network->getCurrentConnection();
    ASSERT_NE(hanging, nullptr);
    advance(4.f);  // the fifth tick from the start, the first of the attempt
    for (int tick = 2; tick <= 3; ++tick) advance(5.f);
    EXPECT_EQ(network->getCurrentConnection(), hanging);
    advance(5.f);  // the fourth without a message: the older reserve goes, the attempt takes its place
    EXPECT_EQ(network->getPreviousConnection(), hanging);
    EXPECT_EQ(network->getCurrentConnection(), nullptr);
    EXPECT_EQ(reconnectValues(), (std::vector<int>{0, 1}));
    ASSERT_TRUE(until([this] { return server.openConnections().empty(); }));  // the first one closed
    advance(1.5f);  // the second reconnection's delay
    EXPECT_EQ(attempts.size(), 3u);
}

TEST_F(GameServerConnectionTest, TheReserveIsDroppedWhenItSpeaksAfterTheNewConnectionOpened) {
    NetworkController* network = joinedController();
    for (int tick = 1; tick <= 4; ++tick) advance(5.f);
    ASSERT_NE(network->getPreviousConnection(), nullptr);
    advance(1.f);
    ASSERT_EQ(attempts.size(), 2u);
    ASSERT_TRUE(until([network] { return network->isJoined(); }));
    ASSERT_TRUE(server.waitForOpen(2));

    server.send(1, "hb", "");
    ASSERT_TRUE(until([&] { return network->getPreviousConnection() == nullptr; }));
    ASSERT_TRUE(server.waitForOpen(1));
    EXPECT_EQ(server.openConnections(), std::vector<int>{2});
    for (const auto& e : server.receivedOn(1)) EXPECT_NE(e.route, "ha");
}

TEST_F(GameServerConnectionTest, DropsBackOffWithGrowingDelaysAndAJoinAnswerStartsTheSeriesAgain) {
    // Shared with the server's thread, which may still run the handler after the test body.
    auto answerJoins = std::make_shared<std::atomic<bool>>(true);
    server.on("jo", [answerJoins](GameTestServer& s, const GameTestServer::Envelope& e) {
        if (*answerJoins) {
            s.reply(e, "JO", "");
        } else {
            s.drop(e.connection);
        }
    });
    NetworkController* network = joinedController();
    *answerJoins = false;

    // Waiting: a reconnection has published its event and its delayed connect is pending.
    auto waiting = [&](std::size_t reconnects) {
        return until([&] {
            return reconnectValues().size() == reconnects && network->isReconnectPending() &&
                   !network->getCurrentConnection();
        });
    };
    // The virtual time from there to the attempt it makes.
    auto measure = [&] {
        const std::size_t before = attempts.size();
        double waited = 0.0;
        while (attempts.size() == before && waited < 10.0) {
            advance(0.25f);
            waited += 0.25;
        }
        return waited;
    };
    server.drop(1);
    std::vector<double> delays;
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(waiting(i + 1));
        delays.push_back(measure());
    }
    ASSERT_TRUE(waiting(7));
    EXPECT_EQ(delays, (std::vector<double>{1.0, 1.5, 2.0, 2.5, 3.0, 3.0}));
    EXPECT_EQ(reconnectValues(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    // A join answer resets the count.
    *answerJoins = true;
    EXPECT_EQ(measure(), 3.0);
    ASSERT_TRUE(until([network] { return network->isJoined(); }));
    EXPECT_EQ(network->getRetryCount(), 0);
    ASSERT_EQ(server.openConnections().size(), 1u);
    server.drop(server.openConnections().back());
    ASSERT_TRUE(waiting(8));
    EXPECT_EQ(reconnectValues().back(), 0);
    EXPECT_EQ(measure(), 1.0);
}

TEST_F(GameServerConnectionTest, RefusalOpensTheStubbornBoxAndNoReconnectionFollows) {
    server.setJoinAnswer(GameTestServer::JoinAnswer::Refuse);
    NetworkController* network = NetworkController::sharedController();
    ASSERT_TRUE(until([network] { return network->isConnectionRefused(); }));
    EXPECT_TRUE(PopupController::sharedController()->isPopupOpen());
    EXPECT_TRUE(PopupController::sharedController()->isTopPopupStubborn());

    server.close(1);
    ASSERT_TRUE(until([network] { return !network->getCurrentConnection(); }));
    for (int i = 0; i < 6; ++i) advance(5.f);
    EXPECT_EQ(attempts.size(), 1u);
    EXPECT_EQ(server.connectionsAccepted(), 1);
    EXPECT_TRUE(reconnectValues().empty());
}

TEST_F(GameServerConnectionTest, UserAndGameRoutesReachTheirControllers) {
    server.on("us/ug", [](GameTestServer& s, const GameTestServer::Envelope& e) {
        s.reply(e, "us", "UR", R"({"id": "p-9", "name": "Neo"})");
    });
    PWEventListener* listener = PWEventListener::create(
        Events::EVENT_PLAYER_LOADED, [this](Value v) { events.emplace_back(Events::EVENT_PLAYER_LOADED, v); }, this,
        false);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    NetworkController* network = joinedController();
    ASSERT_TRUE(until([this] {
        return std::any_of(events.begin(), events.end(),
                           [](const auto& e) { return e.first == Events::EVENT_PLAYER_LOADED; });
    }));
    EXPECT_EQ(UserLocalStorage::getInstance()->getPid(), "p-9");

    // A later join answer does not ask again once a record has arrived.
    // Game messages reach the match controller's numbering: 1 is taken, an "REA" without a match
    // never reaches it (it would break the run), so the join answer numbered 2 follows in order.
    BoardController* board = BoardController::sharedController();
    server.send(1, "JO", "");
    server.send(1, "ga", "DR", R"({"DN": 4})", 1);
    server.send(1, "ga", "REA", R"({"ER": "gone"})", 7);  // no match: nothing opens
    server.send(1, "zz", "", "{}", 9);  // unknown route: ignored
    server.send(1, "ga", "RJA", R"({"RI": "r1"})", 2);
    ASSERT_TRUE(until([&] { return board->getLastReceivedSeq() == 2 && opens() >= 2; }));
    EXPECT_EQ(board->getActiveGame(), nullptr);  // no join was waiting
    EXPECT_EQ(server.count("us", "ug"), 1u);
    EXPECT_EQ(SceneController::sharedController()->getCurrentPage(), nullptr);
    EXPECT_TRUE(network->isJoined());
}

TEST_F(GameServerConnectionTest, ResetRemovesBothTimersAndTheNextUseConnectsAnew) {
    NetworkController* network = joinedController();
    for (int tick = 1; tick <= 4; ++tick) advance(5.f);
    ASSERT_TRUE(network->isReconnectPending());  // the watchdog and a delayed connect are scheduled
    NetworkController::reset();
    ASSERT_TRUE(until([this] { return server.openConnections().empty(); }));
    for (int i = 0; i < 4; ++i) advance(5.f);  // neither fires on the destroyed controller
    EXPECT_EQ(attempts.size(), 1u);

    network = joinedController();
    EXPECT_EQ(attempts.size(), 2u);
    EXPECT_EQ(network->getRetryCount(), 0);
    EXPECT_EQ(server.connectionsAccepted(), 2);
}

TEST_F(GameServerConnectionTest, ServerThatNeverAnswersTheConnectEndsInAnErrorAndBacksOff) {
    test_support::SilentTcpListener silent;
    ASSERT_TRUE(silent.ok());
    struct TimeoutGuard {
        TimeoutGuard() { WebSocketProtocol::setConnectTimeout(500); }
        ~TimeoutGuard() { WebSocketProtocol::setConnectTimeout(0); }
    } shortTimeout;
    NetworkSettings::setGameServerUrl("ws://127.0.0.1:" + std::to_string(silent.port()) + "/ws");
    NetworkController* network = NetworkController::sharedController();
    // No watchdog before a first open: only the transport's time-out ends the attempt.
    ASSERT_TRUE(until([network] { return network->isReconnectPending() && !network->getCurrentConnection(); }));
    EXPECT_EQ(reconnectValues(), std::vector<int>{0});
    advance(1.f);
    EXPECT_EQ(attempts.size(), 2u);
    NetworkController::reset();  // closes the hanging attempt at once
    test_support::driveFrame();
    EXPECT_EQ(reconnectValues(), std::vector<int>{0});
}

}  // namespace
