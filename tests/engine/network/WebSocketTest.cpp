/*
 * Runs the engine's WebSocket client against loopback servers and raw peers, and compares the
 * delegate events it raises with an exact expected sequence. Network events wait in the UI-thread
 * queue until a frame is driven, so a test starts something, pumps frames until the Recorder shows
 * the result, then inspects the recorded list. close() differs: it reports to the delegate before
 * it returns, with no frame in between. The server keeps its own view of connections, messages and
 * close codes, which can lag behind the client's, so tests wait on the server before they read or
 * use that view. Where a late or repeated event would be a failure, settle() pumps extra frames
 * before the list is checked again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/UIThread.h"
#include "engine/network/WebSocket.h"
#include "support/FrameDriver.h"
#include "support/RawWebSocketPeer.h"
#include "support/SilentTcpListener.h"
#include "support/TestCertificate.h"
#include "support/WebSocketTestServer.h"

using engine::WebSocket;
using test_support::driveFrame;
using test_support::driveFramesUntil;
using test_support::RawWebSocketPeer;
using test_support::TestCertificate;
using test_support::WebSocketTestServer;

namespace {

// Records every delegate call, and that each came on the UI (test) thread.
class Recorder : public WebSocket::Delegate {
public:
    enum class Kind { Open, Message, Close, Error };
    // One delegate call. data and binary carry content for Message only. code holds the WebSocket
    // close code for Close and the ErrorCode cast to int for Error, so look at kind before reading
    // it.
    struct Entry {
        Kind kind;
        std::string data;
        bool binary = false;
        int code = 0;
    };

    // In order of arrival. Tests index into it directly: after a successful connection events[0]
    // is the Open and events[1] the first thing that followed.
    std::vector<Entry> events;
    // Sticky: one callback on a wrong thread sets it for the rest of the recorder's life.
    bool offThread = false;
    // Runs after an event is recorded (to act from inside a callback).
    std::function<void(WebSocket*, const Entry&)> then;

    void onOpen(WebSocket* ws) override { record(ws, {Kind::Open, {}, false, 0}); }
    // The payload is copied by length, not as a C string, so zero bytes inside a message survive
    // and the entry stays valid after the callback.
    void onMessage(WebSocket* ws, const WebSocket::Data& data) override {
        record(ws, {Kind::Message, std::string(data.bytes, data.len), data.isBinary, 0});
    }
    // The close code is not an argument of the callback; it is read from the client here, so the
    // client must already have stored it when it calls onClose.
    void onClose(WebSocket* ws) override { record(ws, {Kind::Close, {}, false, ws->getCloseCode()}); }
    void onError(WebSocket* ws, const WebSocket::ErrorCode& error) override {
        record(ws, {Kind::Error, {}, false, static_cast<int>(error)});
    }

    std::size_t count(Kind kind) const {
        std::size_t n = 0;
        for (const Entry& e : events) n += e.kind == kind ? 1 : 0;
        return n;
    }
    // Text and binary payloads together, in arrival order, with the other kinds left out.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Entry& e : events) {
            if (e.kind == Kind::Message) out.push_back(e.data);
        }
        return out;
    }
    // True after either kind of final event. Waiting on this rather than on one kind lets a test
    // stop early and then report which one came.
    bool ended() const { return count(Kind::Close) + count(Kind::Error) > 0; }

private:
    // The hook runs last because it may destroy ws or trigger another event on this same recorder;
    // nothing after the call touches ws. A nested event is appended after the one that caused it.
    void record(WebSocket* ws, Entry entry) {
        if (std::this_thread::get_id() != _uiThread) offThread = true;
        events.push_back(entry);
        if (then) then(ws, entry);  // a copy: a nested event may grow the list
    }
    // Taken when the recorder is constructed, so a Recorder has to be created on the thread that
    // drives the frames.
    std::thread::id _uiThread = std::this_thread::get_id();
};

// A few more frames, so that anything wrongly delivered late would show.
void settle() {
    // Takes at least 40 ms (20 rounds of 2 ms). The sleep between frames gives other threads time
    // to queue something that the next frame would then deliver.
    for (int i = 0; i < 20; ++i) {
        driveFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class WebSocketTest : public ::testing::Test {
protected:
    // The client goes first, while rec is still alive, and then the queue is emptied so that work
    // left by this test cannot run during the next one.
    void TearDown() override {
        ws.reset();
        engine::uiThreadQueue().drain();
    }

    // Connects the fixture's client and reports whether it opened. The wait also stops on a final
    // event, so a failed connection does not use up the whole time limit; the second check then
    // tells an open from a failure.
    bool openTo(const std::string& url) {
        ws = std::make_unique<WebSocket>();
        if (!ws->init(rec, url)) return false;
        return driveFramesUntil([&] { return rec.count(Recorder::Kind::Open) == 1 || rec.ended(); }) &&
               rec.count(Recorder::Kind::Open) == 1;
    }

    // Declared before ws, so it is destroyed after it: the client holds on to its delegate and
    // must not outlive it.
    Recorder rec;
    std::unique_ptr<WebSocket> ws;
};

// Walks one connection through its whole life, once without subprotocols and once with one,
// checking state, peer address and events at each stage.
TEST_F(WebSocketTest, OpensReportsPeerAndOfferedProtocolsThenClosesSynchronously) {
    struct Case {
        std::vector<std::string> protocols;
        const char* serverSees;
    };
    const Case cases[] = {{{}, ""}, {{"test"}, "test"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverSees);
        WebSocketTestServer server;
        ASSERT_TRUE(server.isRunning());
        Recorder r;
        WebSocket client;
        EXPECT_EQ(client.getRemoteAddress(), "");
        // An empty list is passed as a null pointer, which covers the form of init without
        // protocols.
        ASSERT_TRUE(client.init(r, server.url("/ws?room=1"), c.protocols.empty() ? nullptr : &c.protocols));
        // init only starts the connection; the state moves on to Open by the time a driven frame
        // has delivered the event.
        EXPECT_EQ(client.getReadyState(), WebSocket::State::Connecting);
        ASSERT_TRUE(driveFramesUntil([&] { return !r.events.empty(); }));
        ASSERT_EQ(r.events.size(), 1u);
        EXPECT_EQ(r.events[0].kind, Recorder::Kind::Open);
        EXPECT_EQ(client.getReadyState(), WebSocket::State::Open);
        EXPECT_EQ(client.getRemoteAddress(), "127.0.0.1");
        ASSERT_TRUE(server.waitForConnections(1));
        EXPECT_EQ(server.requestPaths(), std::vector<std::string>{"/ws?room=1"});
        // The server records one entry per connection, so even the client that offered nothing
        // leaves one, an empty string.
        EXPECT_EQ(server.offeredProtocols(), std::vector<std::string>{c.serverSees});

        client.close();  // reported before it returns, with no frame driven
        ASSERT_EQ(r.events.size(), 2u);
        EXPECT_EQ(r.events[1].kind, Recorder::Kind::Close);
        EXPECT_EQ(client.getReadyState(), WebSocket::State::Closed);
        // The peer address is available only while connected: it is empty before init and again
        // after the close.
        EXPECT_EQ(client.getRemoteAddress(), "");
        EXPECT_TRUE(server.waitForCloseCodes(1));
        // 1000 is the normal closure code, which close() sends when the caller ends the
        // connection.
        EXPECT_EQ(server.closeCodesReceived(), std::vector<int>{1000});
        // Closing a closed client must add no event, neither at once nor in later frames, so the
        // count stays at 2.
        client.close();
        settle();
        EXPECT_EQ(r.events.size(), 2u);
        EXPECT_FALSE(r.offThread);
    }
}

TEST_F(WebSocketTest, ConnectsOverIpv6Loopback) {
    // The first argument is the TLS certificate; null makes this a plain ws server.
    WebSocketTestServer server(nullptr, "::1");
    if (!server.isRunning()) GTEST_SKIP() << "this machine has no IPv6 loopback";
    // An IPv6 literal needs brackets in a URL so that its colons are not read as the port
    // separator. getRemoteAddress() below returns the address without them.
    ASSERT_EQ(server.url("/"), "ws://[::1]:" + std::to_string(server.port()) + "/");
    ASSERT_TRUE(openTo(server.url("/v6")));
    EXPECT_EQ(ws->getRemoteAddress(), "::1");
    ws->send("over v6");
    ASSERT_TRUE(driveFramesUntil([&] { return rec.count(Recorder::Kind::Message) == 1; }));
    EXPECT_EQ(rec.messages()[0], "over v6");
    EXPECT_EQ(server.requestPaths(), std::vector<std::string>{"/v6"});
}

// Queues nine texts and one binary message without waiting, then checks them at the server, as
// echoes, and finally for messages the server starts itself.
TEST_F(WebSocketTest, MessagesOfEverySizeRoundTripByteExactInBothDirections) {
    WebSocketTestServer server;
    ASSERT_TRUE(openTo(server.url()));
    ASSERT_TRUE(server.waitForConnections(1));
    // Around the frame-length encodings, the send fragment and the receive buffer.
    const std::size_t sizes[] = {0, 1, 125, 126, 65535, 65536, 65537, 200000, 500 * 1000};
    // In the WebSocket framing, 125 is the last length that fits the short length field, 126 the
    // first to need 16 bits and 65536 the first to need 64 bits.
    std::vector<std::string> sent;
    for (std::size_t size : sizes) {
        std::string text(size, '\0');
        // The letters depend on both position and size, so a lost, swapped or misplaced piece
        // changes the text. For size 125 the first letter is 'a' + 125 % 26 = 'v' and the next 'a'
        // + 132 % 26 = 'c'; for size 126 the text starts with 'w'.
        for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + size) % 26);
        ws->send(text);
        sent.push_back(text);
    }
    // The length is given explicitly because the first byte is zero and would end a C string at
    // once: 4 raw bytes plus the 7 of " binary" make 11.
    const std::string bytes("\x00\x01\xff\x80 binary", 11);
    ws->send(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());

    ASSERT_TRUE(server.waitForMessages(sent.size() + 1));
    const auto atServer = server.received();
    ASSERT_EQ(atServer.size(), sent.size() + 1);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(atServer[i].data, sent[i]) << "size " << sent[i].size();
        EXPECT_FALSE(atServer[i].binary);
    }
    EXPECT_EQ(atServer.back().data, bytes);
    EXPECT_TRUE(atServer.back().binary);

    // Ten echoes are expected, nine texts and the binary one. They arrive in the order sent, so
    // echoed[i] can be compared with sent[i].
    ASSERT_TRUE(driveFramesUntil([&] { return rec.count(Recorder::Kind::Message) == sent.size() + 1; }));
    const auto echoed = rec.messages();
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(echoed[i], sent[i]) << "size " << sent[i].size();
    EXPECT_EQ(echoed.back(), bytes);
    EXPECT_TRUE(rec.events.back().binary);
    // events[0] is the Open, so events[1] is the first echo, the empty text message.
    EXPECT_FALSE(rec.events[1].binary);

    server.sendBinary(std::string("\x00zz", 3));
    server.sendText("pushed");
    // Ten echoes and the two pushed messages make 12. The pushed pair sits at the end of the list,
    // binary first.
    ASSERT_TRUE(driveFramesUntil([&] { return rec.count(Recorder::Kind::Message) == sent.size() + 3; }));
    EXPECT_EQ(rec.events[rec.events.size() - 2].data, std::string("\x00zz", 3));
    EXPECT_TRUE(rec.events[rec.events.size() - 2].binary);
    EXPECT_EQ(rec.events.back().data, "pushed");
    EXPECT_FALSE(rec.events.back().binary);
    EXPECT_FALSE(rec.offThread);
}

// No frame is driven while the messages go out, so sending must not depend on the UI thread being
// pumped, and echoes may pile up in the queue before the first of them is delivered.
TEST_F(WebSocketTest, BurstOfAThousandMessagesArrivesCompleteAndInOrder) {
    WebSocketTestServer server;
    ASSERT_TRUE(openTo(server.url()));
    std::vector<std::string> sent;
    for (int i = 0; i < 1000; ++i) {
        sent.push_back("message " + std::to_string(i));
        ws->send(sent.back());
    }
    ASSERT_TRUE(server.waitForMessages(1000));
    std::vector<std::string> atServer;
    for (const auto& m : server.received()) atServer.push_back(m.data);
    EXPECT_EQ(atServer, sent);
    ASSERT_TRUE(driveFramesUntil([&] { return rec.count(Recorder::Kind::Message) == 1000; }));
    EXPECT_EQ(rec.messages(), sent);
}

// Calls send in each state in turn. Outside Open the message is discarded, not held back for
// later: "while connecting" must not show up once the connection opens.
TEST_F(WebSocketTest, SendIsDroppedUnlessOpen) {
    WebSocketTestServer server;
    ws = std::make_unique<WebSocket>();
    ws->send("before init");
    ASSERT_TRUE(ws->init(rec, server.url()));
    ws->send("while connecting");
    ASSERT_TRUE(driveFramesUntil([&] { return rec.count(Recorder::Kind::Open) == 1; }));
    ws->send("open");
    // The one valid message has to reach the server before close() is called, so the result does
    // not depend on whether close flushes pending data.
    ASSERT_TRUE(server.waitForMessages(1));
    ws->close();
    ws->send("after close");
    // The server's list is read after its side of the connection has gone, so a message sent after
    // the close would have had its chance to appear.
    ASSERT_TRUE(server.waitForOpen(0));
    std::vector<std::string> atServer;
    for (const auto& m : server.received()) atServer.push_back(m.data);
    EXPECT_EQ(atServer, std::vector<std::string>{"open"});
}

// A close started by the server arrives through the queue like other network events, and its code
// and reason stay readable on the client afterwards.
TEST_F(WebSocketTest, ServerCloseDeliversItsCodeAndReasonOnce) {
    WebSocketTestServer server;
    ASSERT_TRUE(openTo(server.url()));
    ASSERT_TRUE(server.waitForConnections(1));  // the server may see the open after the client
    // 4000 lies in the range the protocol leaves to applications, so it must be passed through
    // unchanged.
    server.closeAll(4000, "kicked");
    ASSERT_TRUE(driveFramesUntil([&] { return rec.ended(); }));
    settle();
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_EQ(rec.events[1].kind, Recorder::Kind::Close);
    EXPECT_EQ(rec.events[1].code, 4000);
    EXPECT_EQ(ws->getCloseReason(), "kicked");
    EXPECT_EQ(ws->getReadyState(), WebSocket::State::Closed);
    EXPECT_EQ(ws->getRemoteAddress(), "");
    ws->close();  // already reported: nothing more
    EXPECT_EQ(rec.events.size(), 2u);
}

// Covers both a connection dropped by a running server and a server that stops altogether. Because
// the connection was already open, the result is a Close and not an Error.
TEST_F(WebSocketTest, ServerLossEndsInExactlyOneAbnormalClose) {
    const char* ways[] = {"drop", "stop"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        WebSocketTestServer server;
        Recorder r;
        WebSocket client;
        ASSERT_TRUE(client.init(r, server.url()));
        ASSERT_TRUE(driveFramesUntil([&] { return !r.events.empty(); }));
        ASSERT_TRUE(server.waitForConnections(1));
        if (std::string(way) == "drop") {
            server.dropAll();
        } else {
            server.stop();
        }
        ASSERT_TRUE(driveFramesUntil([&] { return r.ended(); }));
        settle();
        ASSERT_EQ(r.events.size(), 2u);
        EXPECT_EQ(r.events[1].kind, Recorder::Kind::Close);
        // 1006 is never sent on the wire; the client reports it itself when a connection ends
        // without a close frame.
        EXPECT_EQ(r.events[1].code, 1006);
        EXPECT_EQ(client.getReadyState(), WebSocket::State::Closed);
    }
}

// A connection that never opened ends in an Error whose code names the cause, with no Open before
// it and no Close after it.
TEST_F(WebSocketTest, FailuresBeforeOpenEndInExactlyOneError) {
    WebSocketTestServer plain;
    WebSocketTestServer refusing;
    refusing.setRefuseUpgrades(true);
    test_support::ClosedTcpPort closed;
    // Takes the TCP connection but never answers the upgrade request, so only the client's own
    // time-out can end the attempt.
    test_support::SilentTcpListener silent;
    ASSERT_TRUE(closed.ok());
    ASSERT_TRUE(silent.ok());
    struct Case {
        const char* name;
        std::string url;
        int connectTimeoutMs;
        WebSocket::ErrorCode expected;
    };
    // The row that has to time out gets 500 ms to keep the test short. The others get 20 s, so
    // that their failure comes from the cause under test and not from the clock.
    const Case cases[] = {
        {"refused", "ws://127.0.0.1:" + std::to_string(closed.port()) + "/ws", 20000,
         WebSocket::ErrorCode::ConnectionFailure},
        {"upgrade refused", refusing.url(), 20000, WebSocket::ErrorCode::ConnectionFailure},
        {"upgrade never answered", "ws://127.0.0.1:" + std::to_string(silent.port()) + "/ws", 500,
         WebSocket::ErrorCode::TimedOut},
        {"wss to a plain server", "wss://127.0.0.1:" + std::to_string(plain.port()) + "/ws", 20000,
         WebSocket::ErrorCode::TlsFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        WebSocket client;
        client.setConnectTimeout(c.connectTimeoutMs);
        ASSERT_TRUE(client.init(r, c.url));
        ASSERT_TRUE(driveFramesUntil([&] { return r.ended(); }));
        settle();
        ASSERT_EQ(r.events.size(), 1u);
        EXPECT_EQ(r.events[0].kind, Recorder::Kind::Error);
        EXPECT_EQ(r.events[0].code, static_cast<int>(c.expected));
        EXPECT_EQ(client.getReadyState(), WebSocket::State::Closed);
        // The Error was already the final event, so close() must not add a Close to it.
        client.close();
        EXPECT_EQ(r.events.size(), 1u);
    }
}

// One row trusts the right certificate under the right name and must open; each of the others
// changes one thing and must end in TlsFailure.
TEST_F(WebSocketTest, TlsVerifiesCertificateAndHostName) {
    const TestCertificate& good = TestCertificate::localhost();
    const TestCertificate& other = TestCertificate::otherHost();
    ASSERT_TRUE(good.ok());
    ASSERT_TRUE(other.ok());
    WebSocketTestServer goodServer(&good);
    WebSocketTestServer wrongNameServer(&other);
    struct Case {
        const char* name;
        const WebSocketTestServer* server;
        std::string caFile;
        bool opens;
    };
    // The host name row trusts the very certificate its server presents, so the chain is accepted
    // and only the name can cause the failure. The unreadable file must fail the connection too,
    // rather than fall back to some other source of trust.
    const Case cases[] = {
        {"trusted CA", &goodServer, good.certFile(), true},
        {"system store only", &goodServer, "", false},
        {"another CA", &goodServer, other.certFile(), false},
        {"trusted but for another host name", &wrongNameServer, other.certFile(), false},
        {"unreadable CA file", &goodServer, "/nonexistent/ca.pem", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        WebSocket client;
        client.setCaFile(c.caFile);
        // init succeeds even for the rows that fail: the CA file and the certificate are judged
        // while connecting, and the verdict arrives as an event.
        ASSERT_TRUE(client.init(r, c.server->url()));
        ASSERT_TRUE(driveFramesUntil([&] { return !r.events.empty(); }));
        if (!c.opens) {
            settle();
            ASSERT_EQ(r.events.size(), 1u);
            EXPECT_EQ(r.events[0].kind, Recorder::Kind::Error);
            EXPECT_EQ(r.events[0].code, static_cast<int>(WebSocket::ErrorCode::TlsFailure));
            continue;
        }
        ASSERT_EQ(r.events[0].kind, Recorder::Kind::Open);
        // TLS carries at most 16384 bytes per record, so 500000 bytes need at least 31 records
        // each way. This exercises partial reads and writes through the encrypted layer.
        const std::string big(500 * 1000, 'x');
        client.send(big);
        ASSERT_TRUE(driveFramesUntil([&] { return r.count(Recorder::Kind::Message) == 1; }));
        EXPECT_EQ(r.messages()[0], big);
        client.close();
        EXPECT_EQ(r.events.back().kind, Recorder::Kind::Close);
    }
}

TEST_F(WebSocketTest, DefaultCaFileAppliesToClientsCreatedAfterIt) {
    const TestCertificate& good = TestCertificate::localhost();
    ASSERT_TRUE(good.ok());
    WebSocketTestServer server(&good);
    // The default belongs to the class, not to a client. It is copied at construction, so it has
    // to be set before the client is made.
    WebSocket::setDefaultCaFile(good.certFile());
    auto client = std::make_unique<WebSocket>();
    // Cleared before init on purpose: the connection below can then open only with the path the
    // client took when it was created. It also keeps the setting from leaking into other tests.
    WebSocket::setDefaultCaFile("");
    EXPECT_EQ(client->getCaFile(), good.certFile());
    ASSERT_TRUE(client->init(rec, server.url()));
    ASSERT_TRUE(driveFramesUntil([&] { return !rec.events.empty(); }));
    EXPECT_EQ(rec.events[0].kind, Recorder::Kind::Open);
    EXPECT_EQ(WebSocket().getCaFile(), "");
}

// The limit is inclusive: 100000 bytes are delivered, while 100001 bytes close the connection and
// none of that message reaches the delegate.
TEST_F(WebSocketTest, IncomingMessageOverTheLimitClosesWith1009) {
    WebSocketTestServer server;
    ws = std::make_unique<WebSocket>();
    ws->setMaxMessageSize(100000);
    ASSERT_TRUE(ws->init(rec, server.url()));
    ASSERT_TRUE(driveFramesUntil([&] { return rec.count(Recorder::Kind::Open) == 1; }));
    ASSERT_TRUE(server.waitForConnections(1));
    server.sendText(std::string(100000, 'a'));  // at the limit, in two fragments
    server.sendText(std::string(100001, 'b'));
    ASSERT_TRUE(driveFramesUntil([&] { return rec.ended(); }));
    settle();
    // The Open, the message at the limit and the Close.
    ASSERT_EQ(rec.events.size(), 3u);
    EXPECT_EQ(rec.events[1].data, std::string(100000, 'a'));
    EXPECT_EQ(rec.events[2].kind, Recorder::Kind::Close);
    EXPECT_EQ(rec.events[2].code, 1009);
    ASSERT_TRUE(server.waitForCloseCodes(1));
    // 1009 is the protocol's "message too big" code. It is both reported to the delegate and sent
    // to the server.
    EXPECT_EQ(server.closeCodesReceived(), std::vector<int>{1009});
}

TEST_F(WebSocketTest, NothingQueuedBeforeCloseOrDestructionIsDelivered) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "close");
        WebSocketTestServer server;
        server.setEcho(false);
        // Both objects are on the heap so that the destroy case can free the client first and then
        // its delegate, while the message is still queued.
        auto r = std::make_unique<Recorder>();
        auto client = std::make_unique<WebSocket>();
        ASSERT_TRUE(client->init(*r, server.url()));
        ASSERT_TRUE(driveFramesUntil([&] { return r->count(Recorder::Kind::Open) == 1; }));
        ASSERT_TRUE(server.waitForConnections(1));
        server.sendText("late");
        // The message waits for the UI thread; no frame runs it.
        ASSERT_TRUE(test_support::waitUntil([] { return engine::uiThreadQueue().pending() > 0; }));
        if (destroy) {
            client.reset();
            r.reset();  // a delivery now would touch freed memory
        } else {
            client->close();
        }
        settle();
        if (!destroy) {
            // Just the Open and the Close: "late" was already in the queue, yet close() must keep
            // it from being delivered.
            ASSERT_EQ(r->events.size(), 2u);
            EXPECT_EQ(r->events[1].kind, Recorder::Kind::Close);
        }
    }
}

// close() before the Open has been delivered gives a single Close, not an Error, and suppresses an
// Open that is already queued.
TEST_F(WebSocketTest, CloseWhileConnectingReportsOneCloseAndNoLaterEvents) {
    struct Case {
        const char* name;
        bool silentPeer;  // else: the open is already waiting for the UI thread
    };
    const Case cases[] = {{"upgrade unanswered", true}, {"open queued", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocketTestServer server;
        test_support::SilentTcpListener silent;
        Recorder r;
        WebSocket client;
        const std::string url =
            c.silentPeer ? "ws://127.0.0.1:" + std::to_string(silent.port()) + "/" : server.url();
        ASSERT_TRUE(client.init(r, url));
        if (c.silentPeer) {
            // There is no event to wait for here, so a short fixed pause lets the connection
            // attempt get under way.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } else {
            ASSERT_TRUE(test_support::waitUntil([] { return engine::uiThreadQueue().pending() > 0; }));
        }
        client.close();
        ASSERT_EQ(r.events.size(), 1u);
        EXPECT_EQ(r.events[0].kind, Recorder::Kind::Close);
        EXPECT_EQ(client.getReadyState(), WebSocket::State::Closed);
        settle();
        EXPECT_EQ(r.events.size(), 1u);
    }
}

// Destroying an open client still says goodbye to the server, but with 1001 (going away) instead
// of the 1000 of close(). The delegate hears nothing, so the Open stays the only event.
TEST_F(WebSocketTest, DestructionSendsGoingAwayAndNeverCallsTheDelegate) {
    WebSocketTestServer server;
    ASSERT_TRUE(openTo(server.url()));
    ASSERT_TRUE(server.waitForConnections(1));
    ws.reset();
    ASSERT_TRUE(server.waitForCloseCodes(1));
    EXPECT_EQ(server.closeCodesReceived(), std::vector<int>{1001});
    settle();
    EXPECT_EQ(rec.events.size(), 1u);
}

TEST_F(WebSocketTest, DelegateMayDestroyTheClientFromInsideACallback) {
    WebSocketTestServer server;
    ASSERT_TRUE(openTo(server.url()));
    ASSERT_TRUE(server.waitForConnections(1));
    // Deletes the client while its own onMessage is still on the stack, so the client must not
    // touch its members after the delegate returns.
    rec.then = [this](WebSocket*, const Recorder::Entry& e) {
        if (e.kind == Recorder::Kind::Message) ws.reset();
    };
    for (int i = 0; i < 3; ++i) server.sendText("m" + std::to_string(i));
    // All three are likely in one drain; only the first may reach the delegate.
    ASSERT_TRUE(driveFramesUntil([&] { return ws == nullptr; }));
    settle();
    // "m1" and "m2" may already be queued for the deleted client and must be discarded.
    EXPECT_EQ(rec.messages(), std::vector<std::string>{"m0"});
}

TEST_F(WebSocketTest, CloseInsideACallbackReportsAtOnceAndTheClientCanConnectAgain) {
    WebSocketTestServer server;
    ASSERT_TRUE(openTo(server.url()));
    ASSERT_TRUE(server.waitForConnections(1));
    bool reopened = false;
    // Runs nested: "bye" calls close(), which raises the Close before returning, and that inner
    // call starts the next connection with init. The client must therefore be fully closed before
    // it reports the Close. The flag limits this to one reconnect.
    rec.then = [&](WebSocket* client, const Recorder::Entry& e) {
        if (e.kind == Recorder::Kind::Message && e.data == "bye") client->close();
        if (e.kind == Recorder::Kind::Close && !reopened) {
            reopened = true;
            EXPECT_TRUE(client->init(rec, server.url()));
        }
    };
    server.sendText("bye");
    server.sendText("never delivered");
    // Waits for the second Open. "never delivered" was sent on the first connection and must not
    // turn up on the second, though both use the same client object.
    ASSERT_TRUE(driveFramesUntil([&] { return rec.count(Recorder::Kind::Open) == 2; }));
    ASSERT_EQ(rec.events.size(), 4u);  // open, "bye", close, open
    EXPECT_EQ(rec.events[2].kind, Recorder::Kind::Close);
    ws->send("second");
    ASSERT_TRUE(driveFramesUntil([&] { return rec.messages().size() == 2; }));
    EXPECT_EQ(rec.messages()[1], "second");
    EXPECT_EQ(server.connectionsAccepted(), 2);
}

TEST_F(WebSocketTest, InitRefusesBadArgumentsWithoutEvents) {
    WebSocketTestServer server;
    const std::string port = std::to_string(server.port());
    // Each URL breaks one rule. Ports run from 1 to 65535, so 0 and 65536 are both out, as is a
    // colon with no number. A line break in the path would end the request line and turn the rest
    // into a header of its own, so it has to be refused before anything is sent.
    const char* urls[] = {
        "",
        "http://127.0.0.1:" "1/ws",
        "ws://",
        "ws://:80/",
        "ws://127.0.0.1:0/",
        "ws://127.0.0.1:65536/",
        "ws://127.0.0.1:/",
        "ws://user@127.0.0.1/",
        "ws://127.0.0.1/a b",
        "ws://127.0.0.1/#top",
        "ws://127.0.0.1/\r\nX-Injected: 1",
        "ws://[::1/",
        "ws://ho st/",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        Recorder r;
        WebSocket client;
        EXPECT_FALSE(client.init(r, url));
        EXPECT_EQ(client.getReadyState(), WebSocket::State::Closed);
        // A refused init leaves nothing to close, so no Close may be reported, at once or in the
        // next frame.
        client.close();
        driveFrame();
        EXPECT_TRUE(r.events.empty());
    }
    // A comma separates entries in the protocol header, so this single name would read as two
    // offers.
    const std::vector<std::string> badProtocols{"a, b"};
    Recorder r;
    // The same client goes through a refused init, then a valid one, showing that a refusal leaves
    // it usable. The valid URL has its scheme in capitals, which must be accepted.
    WebSocket client;
    EXPECT_FALSE(client.init(r, server.url(), &badProtocols));
    // A second init while the first is in progress is refused too.
    ASSERT_TRUE(client.init(r, "WS://127.0.0.1:" + port + "/ws"));
    // The refusal must not disturb the attempt in progress: it still opens, and the server counts
    // one connection.
    EXPECT_FALSE(client.init(r, server.url()));
    ASSERT_TRUE(driveFramesUntil([&] { return !r.events.empty(); }));
    EXPECT_EQ(r.events[0].kind, Recorder::Kind::Open);
    ASSERT_TRUE(server.waitForConnections(1));  // the server may count it after the client's open
    EXPECT_EQ(server.connectionsAccepted(), 1);
}

// Peers that break the protocol, on purpose or by fault. Whatever they send, the client ends
// in exactly one final event, never crashes, and close() returns promptly in every state.
TEST_F(WebSocketTest, HostilePeersEndInExactlyOneFinalEvent) {
    using Connection = RawWebSocketPeer::Connection;
    using std::chrono::milliseconds;
    // The client keeps its default limit in this test, so the oversized payloads are computed from
    // the same constant.
    const std::size_t cap = WebSocket::kDefaultMaxMessageSize;
    // Builds a peer script that completes the upgrade, sends the given bytes and then leaves the
    // connection open, so that ending it is up to the client. The bytes are captured by copy
    // because the script runs after this call has returned.
    auto afterUpgrade = [](std::string bytes) {
        return [bytes](Connection& c) {
            if (!c.handshake()) return;
            c.write(bytes);
            c.hold();
        };
    };
    // Like afterUpgrade, but waits for the client's close instead of just holding the connection,
    // so the close code it sent can be checked at the end.
    auto oversized = [](std::string bytes) {
        return [bytes](Connection& c) {
            if (!c.handshake()) return;
            c.write(bytes);
            c.awaitClose(true);
        };
    };
    // What the peer does and what must follow. opens and endsByItself together choose the final
    // event: a Close if the connection opened, an Error if it failed before that, and a Close from
    // close() if the peer merely stayed silent.
    struct Row {
        const char* name;
        std::function<void(Connection&)> script;
        bool opens;
        bool endsByItself;  // otherwise the peer stays quiet until close()
        int closeCode;      // the client's close code when it must be this one, else 0
        bool delivered = false;  // the library takes the message as sent
    };
    // Two of these stay within the cap and the third goes over it, so the limit must apply to the
    // assembled message and not to single frames.
    const std::string fragment(cap / 2, 'f');
    // The arguments of frame() after the payload are the final-fragment flag, the reserved bits
    // and masking. Control frames may carry at most 125 bytes, so 126 is the shortest illegal
    // ping. In the split UTF-8 row, e2 82 starts a three-byte character and 28 cannot finish it,
    // so the text check has to carry its state from one fragment to the next.
    const std::vector<Row> rows = {
        // libwebsockets waits for a status line until the connect time-out.
        {"garbage before the upgrade",
         [](Connection& c) {
             c.readRequest();
             c.write("\x16\x03\x01 not http at all\r\n\r\n");
             c.hold();
         },
         false, true, 0},
        {"an upgrade answered 200",
         [](Connection& c) {
             c.readRequest();
             c.write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
             c.hold();
         },
         false, true, 0},
        {"a wrong accept header",
         [](Connection& c) {
             c.readRequest();
             c.write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Accept: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
             c.hold();
         },
         false, true, 0},
        {"silence before the upgrade answer",
         [](Connection& c) {
             c.readRequest();
             c.hold();
         },
         false, false, 0},
        {"garbage after the upgrade", afterUpgrade(std::string("\xff\xfe\xfd\xfc\x00\x01 garbage", 14)), true, true, 0},
        {"a reserved data opcode", afterUpgrade(RawWebSocketPeer::frame(0x3, "x")), true, true, 0},
        {"a reserved control opcode", afterUpgrade(RawWebSocketPeer::frame(0xb, "x")), true, true, 0},
        {"a reserved bit", afterUpgrade(RawWebSocketPeer::frame(0x1, "text", true, 4)), true, true, 0},
        {"an over-long control frame", afterUpgrade(RawWebSocketPeer::frame(0x9, std::string(126, 'p'))), true, true, 0},
        {"a fragmented control frame", afterUpgrade(RawWebSocketPeer::frame(0x9, "p", false)), true, true, 0},
        // libwebsockets unmasks it and lets it through.
        {"a masked server frame", afterUpgrade(RawWebSocketPeer::frame(0x1, "masked", true, 0, true)), true, false, 1000,
         true},
        {"invalid UTF-8 in a text frame", afterUpgrade(RawWebSocketPeer::frame(0x1, "ok \xc3\x28 \xed\xa0\x80")), true, true, 0},
        {"invalid UTF-8 split over fragments",
         afterUpgrade(RawWebSocketPeer::frame(0x1, "ok \xe2\x82", false) + RawWebSocketPeer::frame(0x0, "\x28", true)), true,
         true, 0},
        {"a continuation without a start", afterUpgrade(RawWebSocketPeer::frame(0x0, "x")), true, true, 0},
        {"a close frame of one byte", afterUpgrade(RawWebSocketPeer::frame(0x8, "\x03")), true, true, 0},
        {"a drop mid-frame",
         [](Connection& c) {
             if (!c.handshake()) return;
             // A 1000-byte payload has a 4-byte header, so the 60 bytes sent hold 56 bytes of it.
             // The connection then drops without a close frame, hence 1006, and the partial text
             // must not be delivered.
             c.write(RawWebSocketPeer::frame(0x1, std::string(1000, 'a')).substr(0, 60));
             c.drop();
         },
         true, true, 1006},
        {"silence after open",
         [](Connection& c) {
             if (c.handshake()) c.hold();
         },
         true, false, 1000},
        {"one frame of twice the cap", oversized(RawWebSocketPeer::frame(0x1, std::string(2 * cap, 'x'))), true, true, 1009},
        {"one frame just over the cap", oversized(RawWebSocketPeer::frame(0x1, std::string(cap + 1, 'x'))), true, true, 1009},
        {"one binary frame just over the cap", oversized(RawWebSocketPeer::frame(0x2, std::string(cap + 1, 'x'))), true, true, 1009},
        {"fragments over the cap",
         oversized(RawWebSocketPeer::frame(0x1, fragment, false) + RawWebSocketPeer::frame(0x0, fragment, false) +
                   RawWebSocketPeer::frame(0x0, fragment, true)),
         true, true, 1009},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RawWebSocketPeer peer(row.script);
        ASSERT_TRUE(peer.ok());
        Recorder r;
        auto client = std::make_unique<WebSocket>();
        // Longer than the 300 ms for which silent peers are watched, so the time-out does not end
        // those rows, and well below the 15 s wait for the rows that do rely on it.
        client->setConnectTimeout(3000);
        ASSERT_TRUE(client->init(r, peer.url()));
        const auto start = std::chrono::steady_clock::now();
        // Rows that end on their own are waited for. The others are only watched for 300 ms, after
        // the Open if there is one, to see that nothing ends them; the result of that watch is
        // checked below, not here.
        if (row.endsByItself) {
            ASSERT_TRUE(driveFramesUntil([&] { return r.ended(); }, std::chrono::seconds(15)));
        } else if (row.opens) {
            ASSERT_TRUE(driveFramesUntil([&] { return r.count(Recorder::Kind::Open) == 1 || r.ended(); }));
            driveFramesUntil([&] { return r.ended(); }, milliseconds(300));
        } else {
            driveFramesUntil([&] { return r.ended(); }, milliseconds(300));
        }
        const auto ended = std::chrono::steady_clock::now() - start;
        settle();
        EXPECT_EQ(r.ended(), row.endsByItself) << "nothing ends a quiet peer but close()";

        const auto closing = std::chrono::steady_clock::now();
        // Called in every row. After a final event it must add nothing; for a quiet peer it
        // supplies the one Close that is still due.
        client->close();
        EXPECT_LT(std::chrono::steady_clock::now() - closing, milliseconds(1500)) << "close() is prompt";
        settle();
        ASSERT_FALSE(r.events.empty());
        EXPECT_EQ(r.count(Recorder::Kind::Close) + r.count(Recorder::Kind::Error), 1u);
        const Recorder::Entry& last = r.events.back();
        EXPECT_TRUE(last.kind == Recorder::Kind::Close || last.kind == Recorder::Kind::Error) << "nothing after it";
        EXPECT_EQ(r.events.front().kind == Recorder::Kind::Open, row.opens);
        // For example, a wrong accept header (not opened, ends by itself) gives an Error, while
        // silence before the answer (not opened, does not end) gives the Close made by close().
        EXPECT_EQ(last.kind, row.opens ? Recorder::Kind::Close : (row.endsByItself ? Recorder::Kind::Error : Recorder::Kind::Close));
        // A 0 in the table means that the exact code is left open, not that 0 is expected.
        if (row.closeCode != 0) {
            EXPECT_EQ(last.code, row.closeCode);
        }
        EXPECT_EQ(r.messages().empty(), !row.delivered) << "no part of a broken message is delivered";
        if (row.closeCode == 1009) {
            EXPECT_EQ(peer.closeCodes(), std::vector<int>{1009}) << "the peer is told why";
            // The time runs from just after init to the final event, so it also covers connecting
            // and receiving the data.
            EXPECT_LT(ended, std::chrono::seconds(3)) << "an oversized message closes promptly";
        }
        EXPECT_FALSE(r.offThread);
        client.reset();
    }
}

}  // namespace
