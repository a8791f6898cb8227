#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Network/GameController.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"
#include "SendFixture.h"

using namespace engine;

using test_support::RecordingProtocol;

namespace {

class NetworkControllerSendTest : public test_support::RecordingSendFixture {};

TEST_F(NetworkControllerSendTest, SendWritesTheEnvelopeTextOnTheCurrentConnection) {
    RecordingProtocol* transport = connected();
    ASSERT_NE(transport, nullptr);
    NetworkController* network = NetworkController::sharedController();
    network->send("ga", "DR", 12, ValueMap{{"DN", Value(5)}, {"PI", Value("u1")}});
    network->send("ha", "", ValueMap());
    network->send("ga", "TM", -1, ValueMap());
    ASSERT_EQ(transport->sent().size(), 3u);
    EXPECT_EQ(transport->sent()[0], R"({
    "RH": "ga",
    "PU": "DR",
    "SQ": 12,
    "PY": "{\n    \"DN\": 5,\n    \"PI\": \"u1\"\n}"
})");
    EXPECT_EQ(transport->sent()[1], "{\n    \"RH\": \"ha\",\n    \"PU\": \"\",\n    \"PY\": \"{}\"\n}");
    EXPECT_EQ(transport->sent()[2], "{\n    \"RH\": \"ga\",\n    \"PU\": \"TM\",\n    \"PY\": \"{}\"\n}");
    // Sent envelopes are the sender's and gone at once; nothing waits in the pool.
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
}

TEST_F(NetworkControllerSendTest, WithoutAConnectionMessagesAreDropped) {
    // The first use connects; with no transport made, nothing goes out.
    makeTransports = false;
    NetworkController::sharedController()->send("us", "EU", ValueMap{{"UN", Value("Neo")}});
    GameController::sharedController()->sendDelta("coins", -500);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(kinds, std::vector<ProtocolType>{ProtocolType::WEB_SOCKET});
    kinds.clear();

    // No transport of the kind could be made.
    EXPECT_FALSE(NetworkController::sharedController()->connect(ProtocolType::TCP, "ws://127.0.0.1:9/ws"));
    NetworkController::sharedController()->send("us", "EU", ValueMap());
    EXPECT_EQ(kinds, std::vector<ProtocolType>{ProtocolType::TCP});

    // A transport that has not opened drops what it is given.
    makeTransports = true;
    initResult = false;
    EXPECT_FALSE(NetworkController::sharedController()->connect(ProtocolType::WEB_SOCKET, "ws://127.0.0.1:9/ws"));
    NetworkController::sharedController()->send("us", "EU", ValueMap());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->sent().empty());
}

TEST_F(NetworkControllerSendTest, ConnectReplacesAndClosesTheCurrentConnection) {
    RecordingProtocol* first = connected();
    RecordingProtocol* second = connected();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->closeCalls(), 1);
    EXPECT_EQ(first->getReferenceCount(), 1u);  // only the test's: the controller let it go
    EXPECT_EQ(second->url(), "ws://127.0.0.1:9/ws");
    EXPECT_EQ(second->delegateSeen(), static_cast<NetworkProtocol::Delegate*>(NetworkController::sharedController()));

    NetworkController::sharedController()->send("ha", "", ValueMap());
    EXPECT_TRUE(first->sent().empty());
    EXPECT_EQ(second->sent().size(), 1u);

    // Destroying the controller closes and lets go of its connection.
    NetworkController::reset();
    EXPECT_EQ(second->closeCalls(), 1);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    NetworkController::sharedController()->send("ha", "", ValueMap());
    EXPECT_EQ(second->sent().size(), 1u);
}

}  // namespace
