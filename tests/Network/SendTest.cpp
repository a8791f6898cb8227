/*
 * Checks what the network controller and the game controller put on the wire, using transports
 * that record texts instead of sending them. The fixture installs a factory, so a connect hands
 * the controller a recording transport that the test also holds. Messages sent through either
 * controller can then be read back as raw text or parsed again into an envelope. The tests cover
 * the envelope format, dropping without a connection, replacing a connection, 64-bit amounts and
 * the game route. Reference counts are checked too, so the autorelease pool has to be emptied at
 * known moments.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Network/GameController.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"
#include "Network/RoomFind.h"
#include "engine/base/Ref.h"
#include "support/RecordingProtocol.h"

using test_support::RecordingProtocol;

namespace {

// The controller's transports are recording ones; the test keeps a reference to each it made.
class SendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda captures the fixture, so TearDown must take the factory out again before this
        // object is gone.
        NetworkController::setProtocolFactory([this](ProtocolType type) -> NetworkProtocol* {
            // Noted before the refusal below, so a connect that gets no transport still shows
            // which kind was asked for.
            kinds.push_back(type);
            if (!makeTransports) return nullptr;
            RecordingProtocol* transport = RecordingProtocol::create();
            // With initResult false the transport reports a failed init, and connect() then
            // returns false.
            transport->setInitResult(initResult);
            made.emplace_back(transport);
            return transport;
        });
    }
    void TearDown() override {
        GameController::reset();
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        // The controllers have dropped their references by now; these are the test's own, and the
        // pool cleared next may hold the rest.
        made.clear();
        AutoreleasePool::getInstance()->clear();
    }

    RecordingProtocol* connected() {
        EXPECT_TRUE(NetworkController::sharedController()->connect(ProtocolType::WEB_SOCKET, "ws://127.0.0.1:9/ws"));
        // Drops the reference that create() left in the pool, so later reference counts show just
        // the controller's and the test's. It also frees envelopes returned earlier by
        // onlyEnvelope().
        AutoreleasePool::getInstance()->clear();  // the end of the frame
        return made.empty() ? nullptr : made.back().get();
    }

    // One text out; the envelope read back from it.
    static IPacket* onlyEnvelope(RecordingProtocol* transport) {
        EXPECT_EQ(transport->sent().size(), 1u);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // noted above and callers must check for null.
        if (transport->sent().size() != 1) return nullptr;
        IPacket* packet = IPacket::createReceivedPacket(transport->sent()[0]);
        if (packet) packet->autorelease();  // the test's reference goes back to the pool
        return packet;
    }

    std::vector<RefPtr<RecordingProtocol>> made;
    std::vector<ProtocolType> kinds;
    bool makeTransports = true;
    bool initResult = true;
};

TEST_F(SendTest, SendWritesTheEnvelopeTextOnTheCurrentConnection) {
    RecordingProtocol* transport = connected();
    ASSERT_NE(transport, nullptr);
    NetworkController* network = NetworkController::sharedController();
    network->send("ga", "DR", 12, ValueMap{{"DN", Value(5)}, {"PI", Value("u1")}});
    network->send("ha", "", ValueMap());
    // A sequence number of -1 gives the same envelope as leaving the argument out: no "SQ" field.
    network->send("ga", "TM", -1, ValueMap());
    ASSERT_EQ(transport->sent().size(), 3u);
    // The payload is a JSON text inside a JSON string, which is why its quotes and line breaks
    // appear escaped.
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

TEST_F(SendTest, WithoutAConnectionMessagesAreDropped) {
    // Never connected.
    NetworkController::sharedController()->send("us", "EU", ValueMap{{"UN", Value("Neo")}});
    GameController::sharedController()->sendDelta("coins", -500);
    EXPECT_TRUE(made.empty());

    // No transport of the kind could be made.
    makeTransports = false;
    EXPECT_FALSE(NetworkController::sharedController()->connect(ProtocolType::TCP, "ws://127.0.0.1:9/ws"));
    NetworkController::sharedController()->send("us", "EU", ValueMap());
    // One entry: the sends made before this connect did not ask the factory for a transport, so
    // sending does not connect by itself.
    EXPECT_EQ(kinds, std::vector<ProtocolType>{ProtocolType::TCP});

    // A transport that has not opened drops what it is given.
    makeTransports = true;
    initResult = false;
    EXPECT_FALSE(NetworkController::sharedController()->connect(ProtocolType::WEB_SOCKET, "ws://127.0.0.1:9/ws"));
    NetworkController::sharedController()->send("us", "EU", ValueMap());
    // The refused TCP attempt made no transport, so the one that failed its init is the first in
    // the list.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->sent().empty());
}

TEST_F(SendTest, ConnectReplacesAndClosesTheCurrentConnection) {
    RecordingProtocol* first = connected();
    RecordingProtocol* second = connected();
    ASSERT_TRUE(first && second);
    // The test still holds the first transport, so its address cannot have been reused and
    // different pointers really mean different objects.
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
    // sharedController() builds a fresh controller after the reset. It has no connection, so this
    // message is dropped and the count below stays at 1.
    NetworkController::sharedController()->send("ha", "", ValueMap());
    EXPECT_EQ(second->sent().size(), 1u);
}

TEST_F(SendTest, DeltaGoesOutOnTheUserRouteWithAll64Bits) {
    // The amounts go past 32 bits (2^40) and up to both ends of the 64-bit range, whose largest
    // value a double cannot hold exactly.
    const struct {
        const char* name;
        std::int64_t amount;
        const char* number;  // as it stands in the payload text
    } cases[] = {
        {"xp", 25, "25"},
        {"coins", -500, "-500"},
        {"coins", std::int64_t{1} << 40, "1099511627776"},
        {"potions", std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {"coins", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        RecordingProtocol* transport = connected();
        ASSERT_NE(transport, nullptr);
        GameController::sharedController()->sendDelta(c.name, c.amount);
        IPacket* envelope = onlyEnvelope(transport);
        ASSERT_NE(envelope, nullptr);
        EXPECT_EQ(envelope->getRouterType(), "us");
        EXPECT_EQ(envelope->getPayloadType(), "CD");
        EXPECT_EQ(transport->sent()[0].find("SQ"), std::string::npos);
        ASSERT_EQ(envelope->getPayload().size(), 1u);
        EXPECT_EQ(envelope->getPayload(c.name).asLong(), c.amount);
        // Looks for the number in the raw text, since parsing could hide a rounding. For 25 the
        // wanted piece is \"xp\": 25\n} with its backslashes, and the closing part makes sure no
        // further digits follow.
        EXPECT_NE(transport->sent()[0].find(std::string("\\\"") + c.name + "\\\": " + c.number + "\\n}"),
                  std::string::npos)
            << transport->sent()[0];
    }
}

TEST_F(SendTest, TypedAndRawMessagesGoOutOnTheGameRoute) {
    RecordingProtocol* transport = connected();
    ASSERT_NE(transport, nullptr);
    RoomFind* find = RoomFind::createPacket(ValueMap());
    find->setFriendCode("AB12");
    GameController::sharedController()->sendPacket(find);
    EXPECT_EQ(find->getReferenceCount(), 1u);  // neither kept nor released
    IPacket* envelope = onlyEnvelope(transport);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->getRouterType(), "ga");
    EXPECT_EQ(envelope->getPayloadType(), "RF");
    // The envelope carries no "SQ", and a received packet without one reads as 0.
    EXPECT_EQ(envelope->getSeqId(), 0);
    EXPECT_EQ(envelope->getPayload(), (ValueMap{{"fc", Value("AB12")}}));

    // connected() empties the pool, so the first envelope must not be used from here on; the
    // variable is set again below.
    transport = connected();
    // A nested map, to show that a raw payload comes back whole and not just its top level.
    const ValueMap raw{{"PI", Value(ValueMap{{"PT", Value(3)}, {"NM", Value("Neo")}})}, {"RI", Value("4821")}};
    GameController::sharedController()->sendMessage("RJ", raw);
    envelope = onlyEnvelope(transport);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(envelope->getRouterType(), "ga");
    EXPECT_EQ(envelope->getPayloadType(), "RJ");
    EXPECT_EQ(envelope->getPayload(), raw);
    EXPECT_EQ(transport->sent()[0].find("SQ"), std::string::npos);

    // No packet, nothing sent.
    GameController::sharedController()->sendPacket(nullptr);
    EXPECT_EQ(transport->sent().size(), 1u);
}

}  // namespace
