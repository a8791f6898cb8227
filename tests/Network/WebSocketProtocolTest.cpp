/*
 * Runs the client protocol against a live local server and checks which delegate callbacks arrive,
 * in what order and with what text. A callback reaches the recorder while frames are driven, so a
 * test starts a connection, drives frames until the recorder holds what it waits for, then
 * compares the recorded strings. The server runs in the same test and is asked separately what it
 * received. One recorder and one default CA file setting are shared state, cleared or reset
 * between uses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Network/WebSocketProtocol.h"
#include "engine/base/Ref.h"
#include "engine/base/UIThread.h"
#include "engine/network/WebSocket.h"
#include "support/EngineFixture.h"
#include "support/FrameDriver.h"
#include "support/TestCertificate.h"
#include "support/WebSocketTestServer.h"

using test_support::driveFramesUntil;
using test_support::TestCertificate;
using test_support::WebSocketTestServer;

namespace {

struct Recorder : NetworkProtocol::Delegate {
    void onOpen(NetworkProtocol*) override { seen.push_back("open"); }
    void onMessage(NetworkProtocol*, const std::string& text) override { seen.push_back("message:" + text); }
    void onClose(NetworkProtocol*) override { seen.push_back("close"); }
    void onError(NetworkProtocol*, const std::string& text) override { seen.push_back("error:" + text); }
    std::vector<std::string> seen;
};

class WebSocketProtocolTest : public ludo_test::EngineFixture {
protected:
    void TearDown() override {
        engine::WebSocket::setDefaultCaFile("");
        EngineFixture::TearDown();
    }
    // Returns after the first event of whatever kind, so a failed connect also ends the wait and
    // callers must check what was recorded. The recorder has to be empty on entry, or the wait
    // ends at once on an old event.
    engine::RefPtr<WebSocketProtocol> open(const std::string& url) {
        engine::RefPtr<WebSocketProtocol> t(WebSocketProtocol::create());
        EXPECT_TRUE(t->init(recorder, url));
        EXPECT_TRUE(driveFramesUntil([&] { return !recorder.seen.empty(); }));
        return t;
    }
    Recorder recorder;
};

TEST_F(WebSocketProtocolTest, FramesArriveWholeCutAtAZeroByteAndBinaryAsText) {
    WebSocketTestServer server;
    server.setEcho(false);
    engine::RefPtr<WebSocketProtocol> t = open(server.url());
    ASSERT_EQ(recorder.seen, std::vector<std::string>{"open"});
    EXPECT_EQ(t->getRemoteEndpoint(), "127.0.0.1");
    ASSERT_TRUE(server.waitForOpen(1));
    // The explicit length keeps the zero byte and "cd" in the frame; built from the literal alone,
    // the string would already end at "ab" and the cut would go untested.
    server.sendText(std::string("ab\0cd", 5));
    server.sendBinary("bin");
    server.sendText(std::string(100000, 'x'));
    ASSERT_TRUE(driveFramesUntil([&] { return recorder.seen.size() == 4; }));
    EXPECT_EQ(recorder.seen[1], "message:ab");
    EXPECT_EQ(recorder.seen[2], "message:bin");
    EXPECT_EQ(recorder.seen[3], "message:" + std::string(100000, 'x'));
    t->send("hello");
    ASSERT_TRUE(server.waitForMessages(1));
    EXPECT_EQ(server.received()[0].data, "hello");
    EXPECT_FALSE(server.received()[0].binary);
}

TEST_F(WebSocketProtocolTest, NothingIsDeliveredAfterCloseNotEvenAnEventAlreadyQueued) {
    WebSocketTestServer server;
    server.setEcho(false);
    engine::RefPtr<WebSocketProtocol> t = open(server.url());
    ASSERT_TRUE(server.waitForOpen(1));
    server.sendText("late");
    // Waits without driving a frame, so the message sits in the UI queue undelivered when close is
    // called. The frame driven further down is what would hand it over.
    ASSERT_TRUE(test_support::waitUntil([] { return engine::uiThreadQueue().pending() > 0; }));
    t->close();
    t->close();
    t->send("after");
    EXPECT_FALSE(t->init(recorder, server.url()));  // never reopened
    test_support::driveFrame();
    t.reset();  // the destructor's close changes nothing either
    test_support::driveFrame();
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"open"});
    EXPECT_TRUE(server.waitForOpen(0));
    EXPECT_EQ(server.receivedCount(), 0u);
}

TEST_F(WebSocketProtocolTest, SendBeforeOpenIsDroppedAndAFailedConnectIsAnError) {
    WebSocketTestServer server;
    server.setEcho(false);
    engine::RefPtr<WebSocketProtocol> t(WebSocketProtocol::create());
    ASSERT_TRUE(t->init(recorder, server.url()));
    // No frame has run since init, so the open event has not been delivered yet. The server later
    // holding one message, "now", shows this one was dropped and not queued until the open.
    t->send("too early");
    ASSERT_TRUE(driveFramesUntil([&] { return !recorder.seen.empty(); }));
    t->send("now");
    ASSERT_TRUE(server.waitForMessages(1));
    EXPECT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].data, "now");

    server.setRefuseUpgrades(true);
    // A second recorder is needed because the first already holds "open", which would end the wait
    // at once.
    Recorder other;
    engine::RefPtr<WebSocketProtocol> refused(WebSocketProtocol::create());
    ASSERT_TRUE(refused->init(other, server.url()));
    ASSERT_TRUE(driveFramesUntil([&] { return !other.seen.empty(); }));
    EXPECT_EQ(other.seen, std::vector<std::string>{"error:2"});  // the client's code, in decimal
}

TEST_F(WebSocketProtocolTest, WssVerifiesTheCertificateAndTheHostName) {
    const TestCertificate& good = TestCertificate::localhost();
    const TestCertificate& wrongName = TestCertificate::otherHost();
    ASSERT_TRUE(good.ok() && wrongName.ok());
    // In the wrong-name row the served certificate is also the trusted one, so trust cannot be
    // what fails and the error must come from the host name.
    const struct {
        const char* name;
        const TestCertificate* served;
        const TestCertificate* trusted;  // null: the system store
        const char* first;
    } cases[] = {
        {"test CA", &good, &good, "open"},
        {"untrusted", &good, nullptr, "error:3"},
        {"wrong host name", &wrongName, &wrongName, "error:3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketTestServer server(c.served);
        // Set before the connection is opened, and in every round, so a row without a trusted
        // certificate does not inherit the file of the row before.
        engine::WebSocket::setDefaultCaFile(c.trusted ? c.trusted->certFile() : "");
        recorder.seen.clear();
        engine::RefPtr<WebSocketProtocol> t = open(server.url());
        ASSERT_FALSE(recorder.seen.empty());
        EXPECT_EQ(recorder.seen[0], c.first);
        t->close();
    }
}

}  // namespace
