/*
 * Runs joining, heartbeats and reconnection over TCP, once plain and once with TLS as the bool
 * parameter says. SetUp lets the base fixture prepare the client, then starts a second server and
 * replaces the URL and the transport factory. The WebSocket server of the base stays up, so a test
 * can show that nothing connected to it. A test calls joinedOverTcp first and then scripts
 * tcpServer, whose connections are numbered from 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameServerFixture.h"
#include "Network/TCPSocket.h"
#include "Network/TCPSocketProtocol.h"
#include "support/TcpTestPeer.h"
#include "support/TestCertificate.h"

using test_support::GameTestServer;
using test_support::TestCertificate;

namespace {

// The connection controller on ProtocolType 0, against the same scripted game server carried
// by the loopback TCP peer (plain, and TLS as a wss:// URL).
class GameServerOverTcpTest : public network_test::GameServerFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Has to come first: it installs its own URL and factory, which would otherwise overwrite
        // the ones set below.
        GameServerFixture::SetUp();
        if (tls()) {
            ASSERT_TRUE(TestCertificate::localhost().ok());
            // The server's own certificate serves as the client's CA file, so the client can
            // verify it.
            TCPSocket::setDefaultCaFile(TestCertificate::localhost().certFile());
        }
        tcpServer = std::make_unique<GameTestServer>(tls() ? &TestCertificate::localhost() : nullptr,
                                                     GameTestServer::Transport::Tcp);
        NetworkSettings::setGameServerUrl(tcpServer->url());
        NetworkController::setProtocolFactory([this](ProtocolType type) -> NetworkProtocol* {
            attempts.push_back(now);
            // Grows in step with attempts: the same index in both lists is the same request.
            types.push_back(type);
            return type == ProtocolType::TCP ? TCPSocketProtocol::create() : nullptr;
        });
    }
    void TearDown() override {
        // Resets the controller while its server still exists; the server goes afterwards.
        GameServerFixture::TearDown();
        tcpServer.reset();
        TCPSocket::setDefaultCaFile("");
    }
    bool tls() const { return GetParam(); }

    // The controller comes up on its WebSocket default, which this factory cannot make; the
    // game then connects over TCP.
    NetworkController* joinedOverTcp() {
        // Only the start of the connection is checked by connect's result; the join needs frames
        // to run and is waited for separately.
        NetworkController* network = NetworkController::sharedController();
        EXPECT_TRUE(network->connect(ProtocolType::TCP, tcpServer->url()));
        EXPECT_TRUE(until([network] { return network->isJoined(); }));
        return network;
    }
    // The counterpart of serverGot for the TCP server; serverGot itself would watch the WebSocket
    // one.
    bool tcpServerGot(const std::string& route, const std::string& payloadType = std::string(), std::size_t n = 1) {
        return until([&] { return tcpServer->count(route, payloadType) >= n; });
    }

    std::unique_ptr<GameTestServer> tcpServer;
    std::vector<ProtocolType> types;
};

}  // namespace

TEST_P(GameServerOverTcpTest, JoinsAndAnswersEachHeartbeat) {
    // Set before the controller is first asked for, because the join envelope must carry it under
    // UI.
    UserLocalStorage::getInstance()->setPid("p-42");
    NetworkController* network = joinedOverTcp();
    ASSERT_TRUE(tcpServerGot("jo"));
    // The join has to be the very first envelope on the connection, not merely one of those
    // received.
    const std::vector<GameTestServer::Envelope> first = tcpServer->receivedOn(1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].route, "jo");
    EXPECT_EQ(first[0].payload.at("UI").asString(), "p-42");
    EXPECT_EQ(first[0].payload.at("DD").asString(), "device-7");
    EXPECT_EQ(first[0].payload.at("cv").asInt(), 43);
    EXPECT_TRUE(tcpServerGot("us", "ug"));
    EXPECT_EQ(opens(), 1);
    EXPECT_EQ(network->getCurrentConnection()->getRemoteEndpoint(), "127.0.0.1");

    // Two heartbeats back to back need two answers, so answering them with a single one would
    // fail.
    tcpServer->send(1, "hb", "");
    tcpServer->send(1, "hb", "");
    ASSERT_TRUE(tcpServerGot("ha", "", 2));
    for (const auto& e : tcpServer->received()) {
        if (e.route == "ha") {
            EXPECT_EQ(e.text, "{\n    \"RH\": \"ha\",\n    \"PU\": \"\",\n    \"PY\": \"{}\"\n}");
        }
    }
    // The wait above is content with two or more; this rules out a third answer.
    EXPECT_EQ(tcpServer->count("ha"), 2u);
    EXPECT_TRUE(network->isJoined());
    EXPECT_EQ(server.connectionsAccepted(), 0);  // nothing went over WebSocket
    // The default WebSocket request came first and got null, then connect asked for TCP.
    EXPECT_EQ(types, (std::vector<ProtocolType>{ProtocolType::WEB_SOCKET, ProtocolType::TCP}));
}

TEST_P(GameServerOverTcpTest, ALostConnectionIsMadeAgainOverTcp) {
    NetworkController* network = joinedOverTcp();
    ASSERT_TRUE(tcpServerGot("jo"));
    tcpServer->drop(1);
    // No virtual time passes in this wait, so the pending reconnection can be inspected before its
    // delay runs out.
    ASSERT_TRUE(until([network] { return network->isReconnectPending(); }));
    EXPECT_EQ(reconnectValues(), std::vector<int>{0});
    EXPECT_EQ(network->getCurrentConnection(), nullptr);
    advance(1.f);  // the first reconnection's delay
    ASSERT_TRUE(until([network] { return network->isJoined(); }));
    EXPECT_EQ(tcpServer->connectionsAccepted(), 2);
    EXPECT_EQ(types.back(), ProtocolType::TCP);
    // Two, because the join on the first connection is counted as well.
    ASSERT_TRUE(tcpServerGot("jo", "", 2));
    EXPECT_EQ(tcpServer->receivedOn(2).front().route, "jo");
    tcpServer->send(2, "hb", "");
    EXPECT_TRUE(tcpServerGot("ha"));
}

// The generator turns the parameter into the last part of the test name, Plain or Tls instead of 0
// or 1.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, GameServerOverTcpTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });
