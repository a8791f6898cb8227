/*
 * Tests the adapter that presents a TCP socket as a network protocol, against a real peer on the
 * loopback address. The adapter's callbacks arrive while frames are driven, and the listener
 * writes them down as texts in order. A test therefore acts on the transport or the peer, drives
 * frames until an event shows up, and compares the whole list. Unlike the socket beneath it, the
 * adapter reports no event for its own close() or destruction, and several tests rest on that.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Network/TCPSocketProtocol.h"
#include "engine/base/Ref.h"
#include "support/EngineFixture.h"
#include "support/FrameDriver.h"
#include "support/SilentTcpListener.h"
#include "support/TcpTestPeer.h"

using test_support::driveFrame;
using test_support::driveFramesUntil;
using test_support::TcpTestPeer;

namespace {

using Clock = std::chrono::steady_clock;

// Keeps events as plain texts such as "open" or "error:End of file", so one comparison checks
// kind, content, order and the absence of extras.
class Listener : public NetworkProtocol::Delegate {
public:
    std::vector<std::string> events;
    NetworkProtocol* lastConnection = nullptr;

    void onOpen(NetworkProtocol* c) override { record(c, "open"); }
    void onMessage(NetworkProtocol* c, const std::string& text) override { record(c, "message:" + text); }
    void onClose(NetworkProtocol* c) override { record(c, "close"); }
    void onError(NetworkProtocol* c, const std::string& text) override { record(c, "error:" + text); }

private:
    void record(NetworkProtocol* c, const std::string& event) {
        lastConnection = c;
        events.push_back(event);
    }
};

// Drives frames for a fixed time rather than until a condition holds: this is how the tests show
// that nothing more arrives.
void settle(std::chrono::milliseconds time = std::chrono::milliseconds(250)) {
    const auto until = Clock::now() + time;
    while (Clock::now() < until) {
        driveFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class TCPSocketProtocolTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(peer.ok());
        transport = engine::RefPtr<TCPSocketProtocol>(TCPSocketProtocol::create());
        ASSERT_TRUE(transport);
    }
    void TearDown() override {
        // Released here, while the listener is still alive, because the transport holds it as its
        // delegate. Clearing the pool then drops a reference that create() may have left there.
        transport.reset();
        engine::AutoreleasePool::getInstance()->clear();
        EngineFixture::TearDown();
    }
    // A failed assertion in here ends just this helper, not the test that called it. On success
    // the event list holds exactly "open" and the peer knows the connection as number 0.
    void open() {
        ASSERT_TRUE(transport->init(listener, peer.url()));
        ASSERT_TRUE(driveFramesUntil([&] { return !listener.events.empty(); }));
        ASSERT_EQ(listener.events, std::vector<std::string>{"open"});
        ASSERT_TRUE(peer.waitForConnections(1));
    }

    TcpTestPeer peer;
    Listener listener;
    // Declared last so that it is destroyed before the listener and the peer it talks to.
    engine::RefPtr<TCPSocketProtocol> transport;
};

}  // namespace

TEST_F(TCPSocketProtocolTest, CarriesWholeTextsBothWays) {
    open();
    EXPECT_EQ(listener.lastConnection, transport.get());
    // The endpoint is the bare address, without the port.
    EXPECT_EQ(transport->getRemoteEndpoint(), "127.0.0.1");
    // Line breaks and a two-byte UTF-8 character check that the text passes through byte for byte.
    const std::string envelope = "{\n    \"RH\": \"ga\",\n    \"PU\": \"\",\n    \"PY\": {\"n\": \"\xc3\xa9\"}\n}";
    transport->send(envelope);
    ASSERT_TRUE(peer.waitForFrames(0, 1));
    // The transport adds the backtick that ends a frame; callers hand over the bare text.
    EXPECT_EQ(peer.bytesReceived(0), envelope + "`");

    peer.sendFrame(0, envelope);
    ASSERT_TRUE(driveFramesUntil([&] { return listener.events.size() >= 2; }));
    EXPECT_EQ(listener.events[1], "message:" + envelope);

    peer.close(0);
    ASSERT_TRUE(driveFramesUntil([&] { return listener.events.size() >= 3; }));
    settle();
    // The peer's end is an error; the adapter never turns it into a close.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"open", "message:" + envelope, "error:End of file"}));
    EXPECT_FALSE(transport->isClosed());
}

TEST_F(TCPSocketProtocolTest, FailuresArriveAsErrorsWhileInitSucceeds) {
    // Holds a local port on which nobody listens, so the connect is refused.
    test_support::ClosedTcpPort refused;
    ASSERT_TRUE(refused.ok());
    struct Case {
        std::string url;
        std::string prefix;
    };
    const Case cases[] = {
        {"ws://nothing-here.invalid:443/ws", "error:resolve: "},
        {"ws://127.0.0.1:" + std::to_string(refused.port()) + "/ws", "error:Connection refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        listener.events.clear();
        transport = engine::RefPtr<TCPSocketProtocol>(TCPSocketProtocol::create());
        // init() succeeds even for a host that does not exist: the look-up and the connect happen
        // later, and their failure comes as an event.
        EXPECT_TRUE(transport->init(listener, c.url));
        ASSERT_TRUE(driveFramesUntil([&] { return !listener.events.empty(); }));
        ASSERT_EQ(listener.events.size(), 1u);
        // rfind() with position 0 can match only at the start, so this is a prefix test; the
        // resolver's own wording after it may differ.
        EXPECT_EQ(listener.events[0].rfind(c.prefix, 0), 0u) << listener.events[0];
        EXPECT_EQ(transport->getRemoteEndpoint(), "");
    }
}

TEST_F(TCPSocketProtocolTest, AfterCloseNothingIsSentOrReported) {
    open();
    // A message and the peer's end wait in the socket's queue while close() runs.
    peer.sendFrame(0, "queued");
    peer.close(0);
    ASSERT_TRUE(peer.waitUntilIdle());
    // No frame is driven during this sleep, so the message and the end of the stream stay queued
    // instead of reaching the listener.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    transport->close();
    EXPECT_TRUE(transport->isClosed());
    EXPECT_EQ(transport->getRemoteEndpoint(), "");
    // Both calls after the close must be harmless: the text is dropped, as the empty byte count
    // below shows, and the second close reports nothing.
    transport->send("after close");
    transport->close();
    settle();
    EXPECT_EQ(listener.events, std::vector<std::string>{"open"});
    EXPECT_TRUE(peer.waitForClientClose(0));
    EXPECT_EQ(peer.bytesReceived(0), "");
    transport.reset();
    settle(std::chrono::milliseconds(50));
    EXPECT_EQ(listener.events, std::vector<std::string>{"open"});
}

TEST_F(TCPSocketProtocolTest, DestroyedWithoutCloseEndsTheConnectionSilently) {
    open();
    peer.sendFrame(0, "queued");
    ASSERT_TRUE(peer.waitUntilIdle());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    transport.reset();
    // reset() gives up the test's reference, but the pool may still hold one from create(), and
    // the transport is destroyed when the last one goes.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_TRUE(peer.waitForClientClose(0));
    settle();
    EXPECT_EQ(listener.events, std::vector<std::string>{"open"});
}

TEST_F(TCPSocketProtocolTest, ClosedDuringTheConnectOrBeforeInitItReturnsAtOnce) {
    test_support::StalledTcpListener stalled;
    ASSERT_TRUE(stalled.ok());
    ASSERT_TRUE(transport->init(listener, "ws://127.0.0.1:" + std::to_string(stalled.port()) + "/ws"));
    // Long enough for the network thread to be waiting inside the connect, which the peer leaves
    // unanswered.
    settle(std::chrono::milliseconds(200));
    auto started = Clock::now();
    transport->close();
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));

    // A transport that was never initialised has no socket to wait for, so closing, sending and
    // destroying it must all return at once.
    auto never = engine::RefPtr<TCPSocketProtocol>(TCPSocketProtocol::create());
    started = Clock::now();
    never->close();
    never->send("nowhere");
    EXPECT_EQ(never->getRemoteEndpoint(), "");
    never.reset();
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(200));
    settle();
    EXPECT_TRUE(listener.events.empty());
}
