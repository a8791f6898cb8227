/*
 * Exercises the TCP socket against real loopback peers, plain and over TLS. A network thread does
 * the connecting, reading and writing and queues its events, and driving a frame hands them to the
 * delegate on the test thread. The tests use that split: they drive frames to receive events, or
 * hold frames back to act while events are still queued. Texts travel as frames ended by a
 * backtick. The covered ground runs from URL parsing and framing through failures, prompt closing
 * and certificate checks to host look-up. A socket's own close() is reported directly, without a
 * frame.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Network/TCPSocket.h"
#include "support/EngineFixture.h"
#include "support/FrameDriver.h"
#include "support/SilentTcpListener.h"
#include "support/TcpTestPeer.h"
#include "support/TestCertificate.h"

using test_support::driveFrame;
using test_support::driveFramesUntil;
using test_support::TcpTestPeer;
using test_support::TestCertificate;

namespace {

using Clock = std::chrono::steady_clock;

// Every delegate call as "open", "message:<text>", "error:<text>" or "close", and whether one
// came off the UI (test) thread.
class Recorder : public TCPSocket::Delegate {
public:
    std::vector<std::string> events;
    std::vector<std::string> messages;
    // Stays set once a callback has come from another thread; TearDown checks it.
    bool offThread = false;
    // Runs after an event is recorded, to act from inside a callback.
    std::function<void()> then;

    void onOpenTCP(TCPSocket* s) override { record(s, "open"); }
    void onMessageTCP(TCPSocket* s, const TCPSocket::Data& data) override {
        EXPECT_EQ(data.count, 0);
        EXPECT_FALSE(data.isBinary);
        // The text is built from the length given, not from a terminating zero.
        messages.emplace_back(data.bytes, static_cast<std::size_t>(data.len));
        record(s, "message:" + messages.back());
    }
    void onCloseTCP(TCPSocket* s) override { record(s, "close"); }
    void onErrorTCP(TCPSocket* s, const std::string& text) override { record(s, "error:" + text); }

    std::size_t count(const std::string& event) const {
        std::size_t n = 0;
        for (const std::string& e : events) n += e == event ? 1 : 0;
        return n;
    }
    // Matches the "error:" prefix, so it holds whatever the error text says.
    bool heardError() const {
        for (const std::string& e : events) {
            if (e.rfind("error:", 0) == 0) return true;
        }
        return false;
    }

private:
    void record(TCPSocket*, const std::string& event) {
        // The recorder must be created on the thread that drives the frames, since that is the
        // thread id it compares with.
        if (std::this_thread::get_id() != _uiThread) offThread = true;
        // The event is stored before the hook runs, so a hook can already see the message that
        // triggered it.
        events.push_back(event);
        // A copy: the hook may replace itself.
        if (auto hook = then) hook();
    }
    std::thread::id _uiThread = std::this_thread::get_id();
};

// More frames over a little real time, so anything delivered late would show.
void settle(std::chrono::milliseconds time = std::chrono::milliseconds(250)) {
    const auto until = Clock::now() + time;
    while (Clock::now() < until) {
        driveFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Lets the network thread queue events while no frame hands them over.
void letThreadQueue() {
    // Driving a frame here would defeat the purpose, so this sleeps without one.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

class TCPSocketTest : public ludo_test::EngineFixture {
protected:
    void TearDown() override {
        // Destroying the socket reports a last "close" if it was still open, so it comes before
        // the thread check and while the recorder exists.
        socket.reset();
        EXPECT_FALSE(recorder.offThread);
        EngineFixture::TearDown();
    }

    void connect(const std::string& url) {
        // Stored in the member before init(), because hooks reach the socket through it. Assigning
        // also destroys a socket left from before.
        socket = std::make_unique<TCPSocket>();
        socket->init(recorder, url);
    }
    bool waitForEvents(std::size_t count) {
        // Returns as soon as at least this many events are there; callers compare the exact list
        // afterwards.
        return driveFramesUntil([&] { return recorder.events.size() >= count; });
    }
    bool waitForMessages(std::size_t count) {
        return driveFramesUntil([&] { return recorder.messages.size() >= count; });
    }
    bool waitForError() {
        return driveFramesUntil([&] { return recorder.heardError(); });
    }

    // Declared before the socket, so it outlives it: the socket's destructor may still call the
    // delegate.
    Recorder recorder;
    std::unique_ptr<TCPSocket> socket;
};

// Each framing case over plain TCP and over TLS.
class TCPSocketStreamTest : public TCPSocketTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TCPSocketTest::SetUp();
        if (tls()) {
            ASSERT_TRUE(TestCertificate::localhost().ok());
            // Must be in place before a socket connects, since the peer's test certificate is to
            // be checked against this file.
            TCPSocket::setDefaultCaFile(TestCertificate::localhost().certFile());
        }
        peer = std::make_unique<TcpTestPeer>(tls() ? &TestCertificate::localhost() : nullptr);
        ASSERT_TRUE(peer->ok());
    }
    void TearDown() override {
        // The socket is closed while its peer still exists, and the default CA file is put back
        // last so that other tests do not inherit it.
        TCPSocketTest::TearDown();
        peer.reset();
        TCPSocket::setDefaultCaFile("");
    }
    bool tls() const { return GetParam(); }
    // Leaves the test with one open connection, numbered 0 at the peer, and "open" as the sole
    // event. An assertion failing in here returns to the caller without ending the test.
    void open() {
        connect(peer->url(tls() ? "wss" : "ws"));
        ASSERT_TRUE(waitForEvents(1));
        ASSERT_EQ(recorder.events, std::vector<std::string>{"open"});
        ASSERT_TRUE(peer->waitForConnections(1));
    }

    std::unique_ptr<TcpTestPeer> peer;
};

}  // namespace

TEST(TCPSocketUrl, HostPortAndTlsComeFromTheUrl) {
    struct Case {
        const char* url;
        const char* host;
        std::int32_t port;
        bool tls;
    };
    const Case cases[] = {
        {"ws://game.example:443/ws", "game.example", 443, true},
        {"ws://game.example/ws", "game.example", 80, false},
        {"ws://game.example", "game.example", 80, false},
        {"wss://game.example/ws", "game.example", 443, true},
        {"wss://game.example:8443/ws", "game.example", 8443, true},
        {"ws://game.example:7000/ws", "game.example", 7000, false},
        {"game.example:7/x", "game.example", 7, false},
        {"game.example/x", "game.example", 80, false},
        {"ws://game.example:abc", "game.example", 0, false},
        {"ws://game.example:12ab/ws", "game.example", 12, false},
        {"ws://game.example:99999999999999/ws", "game.example", INT_MAX, false},
        {"http://game.example:8080/", "http", 0, false},
        {"ws://wss://game.example:9/", "game.example", 9, true},
        {"", "", 80, false},
    };
    for (const Case& c : cases) {
        const TCPSocket::Endpoint endpoint = TCPSocket::parseUrl(c.url);
        EXPECT_EQ(endpoint.host, c.host) << c.url;
        EXPECT_EQ(endpoint.port, c.port) << c.url;
        EXPECT_EQ(endpoint.tls, c.tls) << c.url;
    }
}

TEST_P(TCPSocketStreamTest, IncomingBytesAreCutAtEveryTerminator) {
    struct Case {
        const char* name;
        std::vector<std::string> writes;  // one write each, a pause between them
        std::vector<std::string> expected;
    };
    // The case with a zero byte passes its length, 9, because a plain literal would end at that
    // byte. The message keeps the "ab" before the zero, and "cd" is dropped up to the next
    // backtick.
    const Case cases[] = {
        {"split over many reads", {"{\"RH\":", "\"hb\",", "\"PU\"", ":\"\"}", "`"}, {"{\"RH\":\"hb\",\"PU\":\"\"}"}},
        {"many in one read", {"one`two`three`"}, {"one", "two", "three"}},
        {"empty pieces skipped", {"``x```y`"}, {"x", "y"}},
        {"text up to a zero byte", {std::string("ab\0cd`ef`", 9)}, {"ab", "ef"}},
        {"a frame ends across reads", {"first`sec", "ond`th", "ird`"}, {"first", "second", "third"}},
        {"UTF-8 untouched", {"d\xc3\xa9j\xc3\xa0 \xe2\x9c\x93`"}, {"d\xc3\xa9j\xc3\xa0 \xe2\x9c\x93"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder = Recorder();
        // A new peer for each case, so the connection is number 0 again and no bytes carry over.
        peer = std::make_unique<TcpTestPeer>(tls() ? &TestCertificate::localhost() : nullptr);
        open();
        for (std::size_t i = 0; i < c.writes.size(); ++i) {
            // The pause keeps the writes apart, so they are likely to reach the socket in separate
            // reads instead of merging into one.
            if (i > 0) peer->pause(std::chrono::milliseconds(30));
            peer->sendRaw(0, c.writes[i]);
        }
        ASSERT_TRUE(waitForMessages(c.expected.size()));
        settle(std::chrono::milliseconds(100));
        EXPECT_EQ(recorder.messages, c.expected);
        // One more than the messages, for the "open": no error and no close came along.
        EXPECT_EQ(recorder.events.size(), c.expected.size() + 1);
        socket.reset();
    }
}

TEST_P(TCPSocketStreamTest, OneByteAtATimeGivesOneMessageOnceTheTerminatorArrives) {
    open();
    // Five bytes, 60 ms apart, so the message cannot be complete before the backtick that comes
    // last.
    peer->sendSplit(0, "slow`", 1, std::chrono::milliseconds(60));
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"slow"});
}

TEST_P(TCPSocketStreamTest, AFrameAtTheReadLimitArrivesWhole) {
    open();
    // One byte below the limit leaves room for the terminator, so text and backtick together are
    // exactly MAX_READ_BYTES.
    const std::string big(TCPSocket::MAX_READ_BYTES - 1, 'x');
    peer->sendFrame(0, big);
    peer->sendFrame(0, "after");
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(recorder.messages[0].size(), big.size());
    EXPECT_EQ(recorder.messages[0], big);
    EXPECT_EQ(recorder.messages[1], "after");
    EXPECT_FALSE(recorder.heardError());
}

TEST_P(TCPSocketStreamTest, AFramePastTheReadLimitFailsTheReadAndDeliversNothingMore) {
    open();
    // Here the text alone fills the limit and its terminator would be one byte more. The read
    // gives up without finding it, and "after" is not delivered either.
    peer->sendFrame(0, std::string(TCPSocket::MAX_READ_BYTES, 'x'));
    peer->sendFrame(0, "after");
    ASSERT_TRUE(waitForError());
    settle();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "error:Element not found"}));
    EXPECT_TRUE(socket->isReady());  // an error never closes the socket by itself
    socket->close();
    // No frame is driven between close() and this check: the event is delivered inside the call.
    EXPECT_EQ(recorder.events.back(), "close");
    EXPECT_EQ(recorder.count("close"), 1u);
}

TEST_P(TCPSocketStreamTest, OutgoingTextsAreFramedInOrder) {
    open();
    socket->send("{\"RH\":\"jo\"}");
    socket->send("");
    socket->send("a`b");  // no escaping: the peer sees two frames
    socket->send("last");
    ASSERT_TRUE(peer->waitForFrames(0, 4));
    // The empty text is written as a lone backtick, hence the two in a row. The peer's list of
    // frames leaves that empty piece out, and "a`b" counts as two, which makes four.
    EXPECT_EQ(peer->bytesReceived(0), "{\"RH\":\"jo\"}``a`b`last`");
    EXPECT_EQ(peer->frames(0), (std::vector<std::string>{"{\"RH\":\"jo\"}", "a", "b", "last"}));
}

TEST_P(TCPSocketStreamTest, TenThousandFramesEachWayArriveCompleteAndInOrder) {
    constexpr int kFrames = 10000;
    open();
    for (int i = 0; i < kFrames; ++i) peer->sendFrame(0, "server " + std::to_string(i));
    for (int i = 0; i < kFrames; ++i) {
        socket->send("client " + std::to_string(i));
        // A frame now and then takes in the server's messages while sending goes on, so both
        // directions are busy together.
        if (i % 500 == 0) driveFrame();
    }
    // Far more time than usual, since twenty thousand frames have to pass, with TLS in one of the
    // two runs.
    ASSERT_TRUE(driveFramesUntil([&] { return recorder.messages.size() >= kFrames; }, std::chrono::seconds(60)));
    ASSERT_TRUE(peer->waitForFrames(0, kFrames, std::chrono::seconds(60)));
    const std::vector<std::string> received = peer->frames(0);
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kFrames));
    ASSERT_EQ(recorder.messages.size(), static_cast<std::size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_EQ(received[i], "client " + std::to_string(i));
        ASSERT_EQ(recorder.messages[i], "server " + std::to_string(i));
    }
    EXPECT_FALSE(recorder.heardError());
}

TEST_P(TCPSocketStreamTest, ThePeerEndingMidFrameIsAnErrorAndNoMessage) {
    struct Case {
        bool reset;
        const char* error;
    };
    // An orderly end and a reset differ in the error text alone: in both, the whole frame is
    // delivered and the unfinished half is dropped.
    for (const Case c : {Case{false, "error:End of file"}, Case{true, "error:Connection reset by peer"}}) {
        SCOPED_TRACE(c.error);
        recorder = Recorder();
        peer = std::make_unique<TcpTestPeer>(tls() ? &TestCertificate::localhost() : nullptr);
        open();
        peer->sendRaw(0, "whole`half of a fra");
        // Gives the socket time to read the data first, because a reset can discard bytes that the
        // receiver has not read yet.
        peer->pause(std::chrono::milliseconds(100));
        if (c.reset) peer->reset(0);
        else peer->close(0);
        ASSERT_TRUE(waitForError());
        settle();
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "message:whole", c.error}));
        socket.reset();
        // The peer's end left the socket itself unclosed, so destroying it is what reports the
        // single "close".
        EXPECT_EQ(recorder.count("close"), 1u);
    }
}

TEST_P(TCPSocketStreamTest, EachFrameThatCannotBeWrittenIsAnErrorOfItsOwn) {
    open();
    // After this the socket still counts as ready, so the two texts below are really tried and not
    // dropped at once.
    peer->reset(0);
    ASSERT_TRUE(waitForError());  // the read fails first
    socket->send("lost one");
    socket->send("lost two");
    // Four events: the open, the failed read and one error for each of the two lost texts.
    ASSERT_TRUE(waitForEvents(4));
    settle();
    ASSERT_EQ(recorder.events.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(recorder.events[i].rfind("error:", 0), 0u) << recorder.events[i];
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_P(TCPSocketStreamTest, ASilentPeerKeepsTheConnectionAndCloseDuringTheReadIsPrompt) {
    open();
    settle(std::chrono::milliseconds(400));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"open"});
    EXPECT_TRUE(socket->isReady());
    // The attempt has ended here with an open connection, but a refused connect ends in the same
    // state. isReady() is what tells them apart.
    EXPECT_EQ(socket->getState(), TCPSocket::STATE_ATTEMPT_ENDED);
    EXPECT_EQ(socket->getEndPoint(), "127.0.0.1");

    const auto started = Clock::now();
    socket->close();
    // The network thread is waiting in a read that the silent peer will not complete, so close()
    // has to interrupt it.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(socket->getEndPoint(), "");
    EXPECT_EQ(socket->getState(), TCPSocket::STATE_CLOSED);
    EXPECT_TRUE(peer->waitForClientClose(0));

    // A second close reports nothing, and a text given after the close does not reach the peer.
    socket->close();
    socket->send("after close");
    settle();
    EXPECT_EQ(recorder.count("close"), 1u);
    EXPECT_EQ(peer->bytesReceived(0), "");
}

TEST_P(TCPSocketStreamTest, EventsQueuedBeforeCloseNeverReachTheDelegate) {
    open();
    peer->sendFrame(0, "queued");
    peer->close(0);
    ASSERT_TRUE(peer->waitUntilIdle());
    letThreadQueue();
    socket->close();
    // The destructor finds the socket already closed and must not report a second "close".
    socket.reset();
    settle();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "close"}));
}

TEST_P(TCPSocketStreamTest, ADelegateThatDeletesTheSocketEndsTheBatch) {
    open();
    // Three frames in one write, queued before the next frame is driven, so that they are handed
    // over together.
    peer->sendRaw(0, "one`two`three`");
    ASSERT_TRUE(peer->waitUntilIdle());
    letThreadQueue();
    recorder.then = [&]() {
        if (!recorder.messages.empty() && socket) {
            // Cleared before the socket goes, because the destructor records a "close" and would
            // run the hook again. The recorder runs a copy of the hook, so clearing it here does
            // not destroy the function being executed.
            recorder.then = nullptr;
            socket.reset();
        }
    };
    settle();
    // "two" and "three" were already queued, but the socket was deleted during "one", so the
    // delivery loop has to stop without touching it again.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "message:one", "close"}));
}

// Runs the stream tests twice and names the runs Plain and Tls instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(PlainAndTls, TCPSocketStreamTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

TEST_F(TCPSocketTest, AHostThatDoesNotResolveIsAnErrorWithTheResolverText) {
    connect("ws://nothing-here.invalid:443/ws");
    ASSERT_TRUE(waitForError());
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].rfind("error:resolve: ", 0), 0u) << recorder.events[0];
    EXPECT_FALSE(socket->isReady());
    // A failed look-up leaves the state at connecting, unlike a refused connect, which moves on to
    // STATE_ATTEMPT_ENDED.
    EXPECT_EQ(socket->getState(), TCPSocket::STATE_CONNECTING);
    EXPECT_EQ(socket->getEndPoint(), "");
    socket->close();
    EXPECT_EQ(recorder.events.back(), "close");
}

TEST_F(TCPSocketTest, AnEmptyHostIsNotTakenForThisMachine) {
    test_support::TcpTestPeer peer;
    ASSERT_TRUE(peer.ok());
    // The URL has a port but no host. The peer listens at that port on this machine, so an empty
    // host taken for loopback would show up as a connection.
    connect("ws://:" + std::to_string(peer.port()) + "/ws");
    ASSERT_TRUE(waitForError());
    EXPECT_EQ(recorder.events, std::vector<std::string>{"error:resolve: Host not found (authoritative)"});
    EXPECT_EQ(peer.connections(), 0u);
}

TEST_F(TCPSocketTest, ATextSentBeforeTheConnectionIsEstablishedIsDropped) {
    ASSERT_TRUE(TestCertificate::localhost().ok());
    TcpTestPeer peer(&TestCertificate::localhost());
    ASSERT_TRUE(peer.ok());
    // The peer answers the handshake late, so the socket is surely still connecting.
    peer.pause(std::chrono::milliseconds(300));
    socket = std::make_unique<TCPSocket>();
    // Set on this one socket, and before init(), because the network thread begins to use it from
    // there on.
    socket->setCaFile(TestCertificate::localhost().certFile());
    socket->init(recorder, peer.url("wss"));
    socket->send("too early");
    EXPECT_FALSE(socket->isReady());
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(recorder.events, std::vector<std::string>{"open"});
    socket->send("in time");
    ASSERT_TRUE(peer.waitForFrames(0, 1));
    settle(std::chrono::milliseconds(100));
    // The early text was neither sent nor kept for later: the peer holds just the one sent after
    // "open".
    EXPECT_EQ(peer.bytesReceived(0), "in time`");
}

TEST_F(TCPSocketTest, ARefusedConnectionIsAnErrorAndTheSocketNeverReady) {
    test_support::ClosedTcpPort port;
    ASSERT_TRUE(port.ok());
    // Also shows that an address without a scheme is accepted for a plain connection.
    connect("127.0.0.1:" + std::to_string(port.port()));
    ASSERT_TRUE(waitForError());
    settle();
    // The whole list is compared after settling, so a refused connect yields one error and no
    // "close" by itself.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"error:Connection refused"});
    EXPECT_FALSE(socket->isReady());
    EXPECT_EQ(socket->getState(), TCPSocket::STATE_ATTEMPT_ENDED);
    socket->send("nobody listens");  // dropped, no event
    settle(std::chrono::milliseconds(100));
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(TCPSocketTest, CloseDuringAConnectReturnsPromptly) {
    test_support::StalledTcpListener stalled;
    ASSERT_TRUE(stalled.ok());
    test_support::SilentTcpListener silent;  // accepts, but never answers a TLS handshake
    ASSERT_TRUE(silent.ok());
    // The two URLs stall at different points: the first while the TCP connect is unanswered, the
    // second after it, in the TLS handshake.
    const std::string urls[] = {"ws://127.0.0.1:" + std::to_string(stalled.port()) + "/ws",
                                "wss://127.0.0.1:" + std::to_string(silent.port()) + "/ws"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        recorder = Recorder();
        connect(url);
        settle(std::chrono::milliseconds(300));
        // Nothing has been reported yet, which confirms that the socket is still in the middle of
        // connecting when it is closed.
        EXPECT_TRUE(recorder.events.empty());
        const auto started = Clock::now();
        socket->close();
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
        settle();
        EXPECT_EQ(recorder.events, std::vector<std::string>{"close"});
        EXPECT_FALSE(socket->isReady());
        socket.reset();
        // Destroying a closed socket adds nothing to the list.
        EXPECT_EQ(recorder.events, std::vector<std::string>{"close"});
    }
}

// A close right after init meets the network thread anywhere from its start to its connect:
// the delays sweep that window, and none of the closes may wait for the connect to give up.
TEST_F(TCPSocketTest, CloseAtOnceAfterInitReturnsPromptlyWhereverTheThreadIs) {
    test_support::StalledTcpListener stalled;
    ASSERT_TRUE(stalled.ok());
    const std::string url = "127.0.0.1:" + std::to_string(stalled.port());
    constexpr int kCloses = 500;
    for (int i = 0; i < kCloses; ++i) {
        recorder = Recorder();
        connect(url);
        // Delays of 0 to 199 microseconds; over 500 rounds the first hundred values come three
        // times and the rest twice. The loop spins because a sleep this short would overshoot by
        // an unknown amount.
        const auto spinUntil = Clock::now() + std::chrono::microseconds(i % 200);
        while (Clock::now() < spinUntil) {
        }
        const auto started = Clock::now();
        socket->close();
        // A close that missed the connect waits for its time-out: a minute or more.
        ASSERT_LT(Clock::now() - started, std::chrono::seconds(2)) << "close " << i;
        EXPECT_EQ(socket->getState(), TCPSocket::STATE_CLOSED);
        socket.reset();
        ASSERT_EQ(recorder.events, std::vector<std::string>{"close"}) << "close " << i;
    }
}

// Without init() there is neither a thread to wait for nor a delegate to tell, so sending, closing
// and destroying are quick and silent.
TEST_F(TCPSocketTest, ASocketNeverInitialisedClosesWithoutATrace) {
    socket = std::make_unique<TCPSocket>();
    const auto started = Clock::now();
    socket->send("nowhere");
    socket->close();
    socket.reset();
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(200));
    settle(std::chrono::milliseconds(50));
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(TCPSocketTest, ANetworkThreadThatCannotStartIsAnErrorAndTheSocketStaysClosed) {
    // The peer is created before the thread defaults are changed, so the setting below cannot
    // affect it.
    TcpTestPeer peer;
    ASSERT_TRUE(peer.ok());
    socket = std::make_unique<TCPSocket>();
    {
        // New threads ask for more stack than there is address space: none can start.
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_getattr_default_np(&attributes), 0);
        std::size_t stack = 0;
        pthread_attr_getstacksize(&attributes, &stack);
        // 2^50 bytes, one pebibyte, is reserved per thread, so creating the network thread inside
        // init() fails.
        pthread_attr_setstacksize(&attributes, std::size_t(1) << 50);
        ASSERT_EQ(pthread_setattr_default_np(&attributes), 0);
        socket->init(recorder, peer.url());
        // The old size goes back straight after init(), since the default holds for the whole
        // process and later tests need their threads.
        pthread_attr_setstacksize(&attributes, stack);
        ASSERT_EQ(pthread_setattr_default_np(&attributes), 0);
        pthread_attr_destroy(&attributes);
    }
    // The state has already changed when init() returns, while the error itself still waits for a
    // frame.
    EXPECT_EQ(socket->getState(), TCPSocket::STATE_ATTEMPT_ENDED);
    ASSERT_TRUE(waitForError());
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_FALSE(socket->isReady());
    socket->send("nowhere");
    settle(std::chrono::milliseconds(100));
    EXPECT_EQ(peer.connections(), 0u);
    socket->close();
    EXPECT_EQ(recorder.events.back(), "close");
}

TEST_F(TCPSocketTest, TlsRefusesAPeerThatIsNotTrustedOrNotNamed) {
    ASSERT_TRUE(TestCertificate::localhost().ok());
    ASSERT_TRUE(TestCertificate::otherHost().ok());
    struct Case {
        const char* name;
        const TestCertificate* served;
        const TestCertificate* trusted;
    };
    // In the first case the peer serves a certificate that the trusted file does not cover. In the
    // second the certificate is trusted but issued for another host, so just the name check can
    // refuse it.
    const Case cases[] = {
        {"untrusted certificate", &TestCertificate::localhost(), &TestCertificate::otherHost()},
        {"wrong host name", &TestCertificate::otherHost(), &TestCertificate::otherHost()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder = Recorder();
        TcpTestPeer peer(c.served);
        ASSERT_TRUE(peer.ok());
        socket = std::make_unique<TCPSocket>();
        socket->setCaFile(c.trusted->certFile());
        socket->init(recorder, peer.url("wss"));
        ASSERT_TRUE(waitForError());
        ASSERT_EQ(recorder.events.size(), 1u);
        EXPECT_NE(recorder.events[0].find("certificate verify failed"), std::string::npos) << recorder.events[0];
        EXPECT_FALSE(socket->isReady());
        EXPECT_EQ(socket->getEndPoint(), "");
        socket->send("never in the clear");
        settle(std::chrono::milliseconds(100));
        // The handshake did not complete, so the peer counts no connection, and the text sent
        // above was dropped instead of going out unencrypted.
        EXPECT_EQ(peer.connections(), 0u);
        socket.reset();
    }
}

TEST_F(TCPSocketTest, TlsThatCannotBeSetUpIsRefusedAndNothingGoesOutInTheClear) {
    TcpTestPeer peer;  // plain: it would record anything sent unencrypted
    ASSERT_TRUE(peer.ok());
    socket = std::make_unique<TCPSocket>();
    // A CA file that does not exist makes the TLS set-up fail, which is reported with a "tls: "
    // prefix of its own.
    socket->setCaFile("/nonexistent/ca.pem");
    socket->init(recorder, peer.url("wss"));
    ASSERT_TRUE(waitForError());
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].rfind("error:tls: ", 0), 0u) << recorder.events[0];
    settle(std::chrono::milliseconds(100));
    // The set-up error must end the attempt: falling back to plain TCP would show as a connection
    // on this unencrypted peer.
    EXPECT_EQ(peer.connections(), 0u);
}

namespace {

// The IPv4 addresses the system resolver itself gives for a name, asked as the socket asks.
std::vector<std::string> systemIPv4(const char* host) {
    addrinfo hints{};
    // Both families are asked for and IPv6 is filtered out below, so the remaining addresses keep
    // the order of the full answer, which the test compares too.
    hints.ai_family = AF_UNSPEC;
    // Fixing the socket type and protocol keeps getaddrinfo() from listing an address once for
    // each kind of socket.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    // A failed look-up gives an empty list, and there is no result to free on this path.
    if (getaddrinfo(host, nullptr, &hints, &found) != 0) return addresses;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {0};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
        addresses.push_back(text);
    }
    freeaddrinfo(found);
    return addresses;
}

}  // namespace

TEST(TCPSocketLookup, AddressesOfAHost) {
    // A minimal root may have no entry for "localhost": then both answer nothing.
    const std::vector<std::string> v4 = TCPSocket::getIPFromHost("localhost", true);
    EXPECT_EQ(v4, systemIPv4("localhost"));
    for (const std::string& address : v4) EXPECT_EQ(address.find(':'), std::string::npos) << address;
    EXPECT_EQ(TCPSocket::getIPFromHost("127.0.0.1"), std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(TCPSocket::getIPFromHost("::1"), std::vector<std::string>{"::1"});
    // With the second argument true, IPv6 addresses are left out, so a literal IPv6 address has no
    // answer at all.
    EXPECT_TRUE(TCPSocket::getIPFromHost("::1", true).empty());
    EXPECT_TRUE(TCPSocket::getIPFromHost("nothing-here.invalid").empty());
}

TEST_F(TCPSocketTest, AnAsynchronousLookUpAnswersOnTheUiThread) {
    std::vector<std::vector<std::string>> answers;
    bool offThread = false;
    const std::thread::id ui = std::this_thread::get_id();
    // Captures local variables by reference, so both look-ups must have answered before the test
    // returns; the wait below sees to that.
    auto keep = [&](const std::vector<std::string>& addresses) {
        offThread = offThread || std::this_thread::get_id() != ui;
        answers.push_back(addresses);
    };
    TCPSocket::getIPFromHostAsync("127.0.0.1", keep, true);
    TCPSocket::getIPFromHostAsync("nothing-here.invalid", keep);
    // Without a callback there is nobody to tell: the look-up must be harmless and add no third
    // answer.
    TCPSocket::getIPFromHostAsync("127.0.0.1", nullptr);
    ASSERT_TRUE(driveFramesUntil([&] { return answers.size() == 2; }));
    settle(std::chrono::milliseconds(50));
    EXPECT_FALSE(offThread);
    ASSERT_EQ(answers.size(), 2u);
    // The look-ups may finish in either order. Sorting puts the empty answer of the failed one
    // first, so the checks below are stable.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers[0], std::vector<std::string>{});
    EXPECT_EQ(answers[1], std::vector<std::string>{"127.0.0.1"});
}
