/*
 * Exercises the HTTP client end to end against local servers, over plain HTTP and TLS: delivery,
 * redirects, size and time limits, URL schemes, certificate checks, cancelling and shutdown. A
 * test builds a request tied to a Seen record, sends it through the client singleton, then drives
 * frames until the callback has filled that record. Transfers run on a worker, while callbacks are
 * expected only from a driven frame on the test's own thread, which stands for the UI thread.
 * Settings stay on the singleton between requests, so the fixture destroys it before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/UIThread.h"
#include "engine/network/HttpClient.h"
#include "support/FrameDriver.h"
#include "support/HttpTestServer.h"
#include "support/RawWebSocketPeer.h"
#include "support/SilentTcpListener.h"
#include "support/TestCertificate.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::RefPtr;
using test_support::driveFramesUntil;
using test_support::HttpTestServer;
using test_support::TestCertificate;

namespace {

// What one callback saw, copied out of the response.
struct Seen {
    // Counted rather than flagged, so that a second delivery or an unwanted one shows up.
    int calls = 0;
    bool offThread = false;
    bool succeeded = false;
    long code = 0;
    std::string error;
    std::string body;
    // Kept for comparing identity only; it holds no reference, so the test's own RefPtr must keep
    // the request alive.
    HttpRequest* request = nullptr;
    std::string tag;
    void* userData = nullptr;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Limits, timeouts and the CA file live on the singleton, so a client left from an earlier
    // test would carry them over.
    void SetUp() override { HttpClient::destroyInstance(); }
    void TearDown() override {
        // The client goes first so that its worker can queue nothing more; then the queue is
        // emptied, and last the pool, which may hold objects that the queued work released.
        HttpClient::destroyInstance();
        engine::uiThreadQueue().drain();
        engine::AutoreleasePool::getInstance()->clear();
    }

    // A request whose callback fills `seen`.
    RefPtr<HttpRequest> request(const std::string& url, Seen& seen,
                                HttpRequest::Type type = HttpRequest::Type::Get) {
        RefPtr<HttpRequest> r(HttpRequest::create());
        r->setUrl(url);
        r->setRequestType(type);
        // The thread that builds the request is taken as the UI thread, so call this from the
        // test's own thread.
        const std::thread::id ui = std::this_thread::get_id();
        // `seen` is captured by reference: it has to outlive the delivery, unless the request is
        // cancelled or the client destroyed first.
        r->setResponseCallback([&seen, ui](HttpClient*, HttpResponse* response) {
            ++seen.calls;
            seen.offThread = std::this_thread::get_id() != ui;
            seen.succeeded = response->isSucceed();
            seen.code = response->getResponseCode();
            seen.error = response->getErrorBuffer();
            seen.body = response->getResponseDataString();
            seen.request = response->getHttpRequest();
            seen.tag = response->getHttpRequest()->getTag();
            seen.userData = response->getHttpRequest()->getUserData();
        });
        return r;
    }

    // Sends and drives frames until the callback ran.
    bool fetch(HttpRequest* r, Seen& seen) {
        HttpClient::getInstance()->send(r);
        return driveFramesUntil([&] { return seen.calls > 0; });
    }
};

// Byte i holds i % 256, so the data starts with a zero byte and contains CR and LF: code that
// treats a body as a C string or as text lines would damage it. 300 * 1024 bytes make 1200 full
// rounds of the 256 values.
std::string allBytes(std::size_t size) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i % 256);
    return s;
}

TEST_F(HttpClientTest, GetDeliversBodyAndRequestOnTheUiThread) {
    HttpTestServer server;
    ASSERT_TRUE(server.isRunning());
    HttpTestServer::Answer answer;
    answer.body = allBytes(300 * 1024);
    answer.contentType = "application/octet-stream";
    server.setAnswer("/pic.png", answer);

    Seen seen;
    int marker = 0;
    auto r = request(server.url("/pic.png?size=large"), seen);
    r->setTag("1767225600000");
    r->setUserData(&marker);
    // The second entry tries to smuggle in another header through its line break; both names are
    // looked up below, to show that the whole entry is dropped and not just its tail.
    r->setHeaders({"X-Client: ludo", "Broken: a\r\nInjected: b"});
    HttpClient::getInstance()->send(r.get());
    // Waits for the server without driving a frame, so the transfer can progress while the
    // callback must still be at zero calls.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(seen.calls, 0);  // only a frame delivers
    ASSERT_TRUE(driveFramesUntil([&] { return seen.calls > 0; }));

    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(seen.offThread);
    EXPECT_TRUE(seen.succeeded) << seen.error;
    EXPECT_EQ(seen.code, 200);
    EXPECT_EQ(seen.error, "");
    EXPECT_EQ(seen.body, answer.body);
    EXPECT_EQ(seen.request, r.get());
    EXPECT_EQ(seen.tag, "1767225600000");
    EXPECT_EQ(seen.userData, &marker);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/pic.png");
    EXPECT_EQ(requests[0].target, "/pic.png?size=large");
    EXPECT_EQ(requests[0].header("X-Client"), "ludo");
    EXPECT_EQ(requests[0].header("Broken"), "");  // a line with a line break is not sent
    EXPECT_EQ(requests[0].header("Injected"), "");
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

// Without a Content-Type of its own a POST goes out as form data, even when the body is empty; a
// given one replaces that default. Bodies must arrive byte for byte, so the | and %20 in the form
// case are not encoded again.
TEST_F(HttpClientTest, PostSendsBodyAndHeaders) {
    HttpTestServer server;
    HttpTestServer::Answer answer;
    answer.body = "stored";
    server.setAnswer("/stats/readlb", answer);
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::string> headers;
        const char* contentType;
    };
    const Case cases[] = {
        {"form", "p=abc|def%20x&q=1", {}, "application/x-www-form-urlencoded"},
        {"binary", allBytes(20000), {"Content-Type: application/octet-stream", "X-Seq: 7"}, "application/octet-stream"},
        {"empty", "", {}, "application/x-www-form-urlencoded"},
    };
    // The server keeps its request log across the cases, so case n must find n + 1 entries and
    // reads the newest, at position n.
    std::size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        auto r = request(server.url("/stats/readlb"), seen, HttpRequest::Type::Post);
        r->setRequestData(c.body.data(), c.body.size());
        r->setHeaders(c.headers);
        ASSERT_TRUE(fetch(r.get(), seen));
        EXPECT_TRUE(seen.succeeded) << seen.error;
        EXPECT_EQ(seen.body, "stored");
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), index + 1);
        const auto& got = requests[index++];
        EXPECT_EQ(got.method, "POST");
        EXPECT_EQ(got.path, "/stats/readlb");
        EXPECT_EQ(got.body, c.body);
        EXPECT_EQ(got.header("Content-Type"), c.contentType);
        // Just the binary case has two headers and so expects "7"; the others have none, and a
        // value here would have leaked from an earlier request.
        EXPECT_EQ(got.header("X-Seq"), c.headers.size() > 1 ? "7" : "");
    }
}

// An HTTP error status is a failed request but still a complete answer: a 404 arrives with
// succeeded false, code 404, the body "page 404" and a non-empty error. The error text is empty
// exactly when the request succeeded.
TEST_F(HttpClientTest, OnlyTwoHundredsSucceedAndAnswersAreKept) {
    HttpTestServer server;
    struct Case {
        int status;
        bool succeeded;
    };
    const Case cases[] = {{200, true}, {201, true}, {204, true}, {304, false}, {404, false}, {500, false}, {503, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        HttpTestServer::Answer answer;
        answer.status = c.status;
        // HTTP allows no body with 204 and 304, so none is set and an empty one is expected back.
        answer.body = c.status == 204 || c.status == 304 ? "" : "page " + std::to_string(c.status);
        server.setAnswer(answer);
        Seen seen;
        auto r = request(server.url("/x"), seen);
        ASSERT_TRUE(fetch(r.get(), seen));
        EXPECT_EQ(seen.succeeded, c.succeeded);
        EXPECT_EQ(seen.code, c.status);
        EXPECT_EQ(seen.body, answer.body);
        EXPECT_EQ(seen.error.empty(), c.succeeded) << seen.error;
    }
}

// A relative Location is resolved against the first URL, so /old leads to /new. A file: or ftp:
// target must end the request as a failure with an empty body instead of being fetched.
TEST_F(HttpClientTest, FollowsRedirectsToHttpOnly) {
    HttpTestServer server;
    HttpTestServer::Answer target;
    target.body = "moved here";
    server.setAnswer("/new", target);
    struct Case {
        std::string location;
        bool succeeded;
    };
    const Case cases[] = {{"/new", true}, {"file:///etc/hostname", false}, {"ftp://127.0.0.1/x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        HttpTestServer::Answer moved;
        moved.status = 302;
        moved.headers = {{"Location", c.location}};
        // Replaces the answer that the previous case left on /old, while /new stays the same
        // throughout.
        server.setAnswer("/old", moved);
        Seen seen;
        auto r = request(server.url("/old"), seen);
        ASSERT_TRUE(fetch(r.get(), seen));
        EXPECT_EQ(seen.succeeded, c.succeeded) << seen.error;
        EXPECT_EQ(seen.body, c.succeeded ? "moved here" : "");
    }
}

// A request that began over https may be redirected within https, by relative or absolute URL, but
// not down to http. Both servers hold the same body at /new, so following a refused redirect would
// show up as "moved here".
TEST_F(HttpClientTest, HttpsNeverRedirectsToAPlainAnswer) {
    const TestCertificate& certificate = TestCertificate::localhost();
    ASSERT_TRUE(certificate.ok());
    HttpTestServer secure(&certificate);
    HttpTestServer plain;
    HttpTestServer::Answer target;
    target.body = "moved here";
    secure.setAnswer("/new", target);
    plain.setAnswer("/new", target);
    // The test certificate is not in the system store, so without this even the first hop to the
    // secure server would fail.
    HttpClient::getInstance()->setCaFile(certificate.certFile());
    struct Case {
        std::string location;
        bool succeeded;
    };
    const Case cases[] = {
        {"/new", true},
        {secure.url("/new"), true},
        {plain.url("/new"), false},
        {"HTTP://127.0.0.1:" + std::to_string(plain.port()) + "/new", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        HttpTestServer::Answer moved;
        moved.status = 301;
        moved.headers = {{"Location", c.location}};
        secure.setAnswer("/old", moved);
        Seen seen;
        auto r = request(secure.url("/old"), seen);
        ASSERT_TRUE(fetch(r.get(), seen));
        EXPECT_EQ(seen.succeeded, c.succeeded) << seen.error;
        EXPECT_EQ(seen.body, c.succeeded ? "moved here" : "");
        if (!c.succeeded) {
            // Pins the reason, so that a certificate or connection error cannot pass for the
            // refusal.
            EXPECT_NE(seen.error.find("redirect refused"), std::string::npos) << seen.error;
        }
    }
    EXPECT_EQ(plain.requestCount(), 0u) << "the plain server was never asked";
}

// A status line and part of a body are not enough for success: the client must notice that the
// framing was never completed. A raw peer is used because it sends the given bytes as they are,
// broken framing included.
TEST_F(HttpClientTest, ABodyCutOffMidwayIsAFailure) {
    struct Case {
        const char* name;
        std::string answer;
    };
    const Case cases[] = {
        {"shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(500, 'a')},
        {"a chunk cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100\r\n" + std::string(10, 'b')},
        {"no last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler returns right after writing, so nothing more follows to complete the answer.
        test_support::RawWebSocketPeer peer([&](test_support::RawWebSocketPeer::Connection& connection) {
            connection.readRequest();
            connection.write(c.answer);
        });
        ASSERT_TRUE(peer.ok());
        Seen seen;
        auto r = request("http://127.0.0.1:" + std::to_string(peer.port()) + "/cut", seen);
        ASSERT_TRUE(fetch(r.get(), seen));
        EXPECT_FALSE(seen.succeeded);
        EXPECT_FALSE(seen.error.empty());
        EXPECT_EQ(seen.code, 200) << "the status is kept; the flag says it failed";
    }
}

// Covers two ways of waiting: a server that takes the request and would answer after 10000 ms, and
// a listener that is not expected to answer at all. The limit of 300 ms must end both, with an
// error text and no body.
TEST_F(HttpClientTest, TimesOutAsAFailure) {
    HttpTestServer slow;
    HttpTestServer::Answer late;
    late.delayMs = 10000;
    late.body = "too late";
    slow.setAnswer(late);
    test_support::SilentTcpListener silent;
    ASSERT_TRUE(silent.ok());
    const std::string urls[] = {slow.url("/slow"), "http://127.0.0.1:" + std::to_string(silent.port()) + "/"};
    HttpClient::getInstance()->setTotalTimeout(300);
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        Seen seen;
        auto r = request(url, seen);
        ASSERT_TRUE(fetch(r.get(), seen));
        EXPECT_FALSE(seen.succeeded);
        EXPECT_NE(seen.error, "");
        EXPECT_EQ(seen.body, "");
    }
}

// The cap is inclusive: 1000 bytes pass and 1001 fail, whether the size is announced or only found
// out while receiving. Unlike an HTTP error page, a body over the cap is not handed over, not even
// its first 1000 bytes.
TEST_F(HttpClientTest, BodyOverTheCapIsAFailure) {
    HttpTestServer server;
    HttpClient::getInstance()->setMaxResponseSize(1000);
    struct Case {
        std::size_t size;
        bool chunked;  // no length announced: the cap applies while receiving
        bool succeeded;
    };
    const Case cases[] = {{1000, false, true}, {1001, false, false}, {1000, true, true}, {1001, true, false},
                          {200000, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.chunked ? " chunked" : ""));
        HttpTestServer::Answer answer;
        answer.body = std::string(c.size, 'z');
        answer.chunked = c.chunked;
        server.setAnswer(answer);
        Seen seen;
        auto r = request(server.url("/big"), seen);
        ASSERT_TRUE(fetch(r.get(), seen));
        EXPECT_EQ(seen.succeeded, c.succeeded);
        if (c.succeeded) {
            EXPECT_EQ(seen.body.size(), c.size);
        } else {
            EXPECT_EQ(seen.body, "");
            EXPECT_NE(seen.error.find("limit of 1000 bytes"), std::string::npos) << seen.error;
        }
    }
}

// The smaller of the client's and the request's limit applies, and a request limit of 0 means that
// only the client's counts. With a client limit of 1000 and 5000 asked, 1001 bytes still fail.
TEST_F(HttpClientTest, ARequestMayLowerTheBodyLimitButNotRaiseIt) {
    HttpTestServer server;
    struct Case {
        std::size_t clientLimit;
        std::size_t requestLimit;
        std::size_t size;
        bool succeeded;
    };
    // Here the request's 1000 is the lower limit; in the last two cases it is the client's.
    const Case cases[] = {{HttpClient::kDefaultMaxResponseSize, 1000, 1000, true},
                          {HttpClient::kDefaultMaxResponseSize, 1000, 1001, false},
                          {1000, 5000, 1001, false},
                          {1000, 0, 1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.requestLimit) + " asked, " + std::to_string(c.size) + " sent");
        // Set in every round because the same client instance serves all the cases.
        HttpClient::getInstance()->setMaxResponseSize(c.clientLimit);
        HttpTestServer::Answer answer;
        answer.body = std::string(c.size, 'z');
        answer.chunked = true;
        server.setAnswer(answer);
        Seen seen;
        auto r = request(server.url("/big"), seen);
        r->setMaxResponseSize(c.requestLimit);
        ASSERT_TRUE(fetch(r.get(), seen));
        EXPECT_EQ(seen.succeeded, c.succeeded) << seen.error;
        if (!c.succeeded) {
            // One text fits both failing cases, since the limit that applies is 1000 in each,
            // whichever side set it.
            EXPECT_NE(seen.error.find("limit of 1000 bytes"), std::string::npos) << seen.error;
        }
    }
}

// Two limits compete on a listener that sends nothing. The total timeout is 20000 ms, so ending in
// under 5 seconds shows that the low speed limit stopped the transfer.
TEST_F(HttpClientTest, ATransferUnderItsLowSpeedLimitFailsBeforeTheTimeOut) {
    test_support::SilentTcpListener silent;
    ASSERT_TRUE(silent.ok());
    HttpClient::getInstance()->setTotalTimeout(20000);
    Seen seen;
    auto r = request("http://127.0.0.1:" + std::to_string(silent.port()) + "/", seen);
    r->setLowSpeedLimit(100, 1);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(fetch(r.get(), seen));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_FALSE(seen.succeeded);
    EXPECT_NE(seen.error, "");
}

// A URL that is neither http nor https is turned down before any transfer, yet the failure takes
// the usual road: a callback from a later frame, with code 0 because no HTTP status exists.
TEST_F(HttpClientTest, OtherSchemesFailOnTheUiThreadWithNothingSent) {
    HttpTestServer server;
    const std::string port = std::to_string(server.port());
    const std::string urls[] = {
        "ftp://127.0.0.1:" + port + "/file",
        "file:///etc/passwd",
        "gopher://127.0.0.1:" + port + "/",
        "127.0.0.1:" + port + "/",
        "",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        Seen seen;
        auto r = request(url, seen);
        HttpClient::getInstance()->send(r.get());
        // send() must not call back from inside itself, even when the failure is known at once;
        // callers can finish their own setup after it.
        EXPECT_EQ(seen.calls, 0);
        ASSERT_TRUE(driveFramesUntil([&] { return seen.calls > 0; }));
        EXPECT_FALSE(seen.succeeded);
        EXPECT_EQ(seen.error, "unsupported URL scheme");
        EXPECT_EQ(seen.code, 0);
        EXPECT_EQ(seen.request, r.get());
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

// Counterpart to the refusals above: the scheme check must let a mixed-case http through, as URL
// schemes are case-insensitive.
TEST_F(HttpClientTest, SchemeIsReadWithoutRegardToCase) {
    HttpTestServer server;
    HttpTestServer::Answer answer;
    answer.body = "any case";
    server.setAnswer(answer);
    Seen seen;
    auto r = request("HtTp://127.0.0.1:" + std::to_string(server.port()) + "/c", seen);
    ASSERT_TRUE(fetch(r.get(), seen));
    EXPECT_TRUE(seen.succeeded) << seen.error;
    EXPECT_EQ(seen.body, "any case");
}

// Success needs both a certificate that chains to the configured CA and a matching host name. Each
// failing case breaks just one of these, so neither check can hide the absence of the other.
TEST_F(HttpClientTest, HttpsVerifiesTheServer) {
    const TestCertificate& good = TestCertificate::localhost();
    const TestCertificate& other = TestCertificate::otherHost();
    ASSERT_TRUE(good.ok());
    ASSERT_TRUE(other.ok());
    HttpTestServer goodServer(&good);
    HttpTestServer wrongName(&other);
    ASSERT_TRUE(goodServer.isRunning());
    HttpTestServer::Answer answer;
    answer.body = "secure";
    goodServer.setAnswer(answer);
    wrongName.setAnswer(answer);
    struct Case {
        const char* name;
        const HttpTestServer* server;
        std::string caFile;
        bool succeeded;
    };
    const Case cases[] = {
        {"trusted CA", &goodServer, good.certFile(), true},
        {"system store only", &goodServer, "", false},
        {"another CA", &goodServer, other.certFile(), false},
        {"trusted but for another host name", &wrongName, other.certFile(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed on a live client, so it must count from the next request on. The second and
        // third cases ask the server that the first one accepted: a connection reused without a
        // new check would wrongly succeed.
        HttpClient::getInstance()->setCaFile(c.caFile);
        Seen seen;
        auto r = request(c.server->url("/s"), seen);
        ASSERT_TRUE(fetch(r.get(), seen));
        EXPECT_EQ(seen.succeeded, c.succeeded) << seen.error;
        EXPECT_EQ(seen.body, c.succeeded ? "secure" : "");
    }
}

// Cancelling works by owner, by tag and by single request, and at two stages: while the transfer
// runs, and once its response is queued for the UI thread.
TEST_F(HttpClientTest, CancelledRequestsAreNeverDelivered) {
    HttpTestServer server;
    HttpTestServer::Answer slow;
    // Keeps the five transfers unanswered long enough for the cancel calls to come first.
    slow.delayMs = 200;
    slow.body = "slow";
    server.setAnswer(slow);
    HttpClient* client = HttpClient::getInstance();
    int owner = 0;
    Seen byOwner1, byOwner2, byTag, kept, queued;
    auto a = request(server.url("/a"), byOwner1);
    a->setOwner(&owner);
    auto b = request(server.url("/b"), byOwner2);
    b->setOwner(&owner);
    auto c = request(server.url("/c"), byTag);
    c->setTag("t1");
    auto d = request(server.url("/d"), kept);
    d->setTag("t2");
    Seen byRequest;
    auto f = request(server.url("/f"), byRequest);
    // Shares its tag with d, so that cancelling f by request shows that d is left alone.
    f->setTag("t2");
    for (HttpRequest* r : {a.get(), b.get(), c.get(), d.get(), f.get()}) client->send(r);
    EXPECT_EQ(client->pendingCount(), 5u);
    client->cancelOwner(&owner);
    client->cancelTag("t1");
    client->cancelRequest(f.get());
    // Null must match nothing: d has no owner, so treating null as an owner to look for would
    // cancel it as well.
    client->cancelOwner(nullptr);
    client->cancelRequest(nullptr);
    // Of five, two went by owner, one by tag and one by request, which leaves d.
    EXPECT_EQ(client->pendingCount(), 1u);
    ASSERT_TRUE(driveFramesUntil([&] { return kept.calls > 0; }));
    EXPECT_EQ(kept.body, "slow");

    // A response already waiting for the UI thread is dropped too.
    auto e = request(server.url("/e"), queued);
    e->setTag("t3");
    client->send(e.get());
    // Waits without driving a frame, so the response stays in the queue and the cancel below meets
    // it there.
    ASSERT_TRUE(test_support::waitUntil([] { return engine::uiThreadQueue().pending() > 0; }));
    client->cancelTag("t3");
    // Runs whatever is still queued; without the check at delivery time this frame would call back
    // for e.
    test_support::driveFrame();
    EXPECT_EQ(byOwner1.calls + byOwner2.calls + byTag.calls + byRequest.calls + queued.calls, 0);
    EXPECT_EQ(client->pendingCount(), 0u);
}

// Shutdown meets two requests in different states: one whose response is queued but not delivered,
// and one whose transfer is still waiting for the server. Neither may call back afterwards, and
// the client must drop its references to both.
TEST_F(HttpClientTest, DestroyingTheClientDropsPendingResponses) {
    HttpTestServer server;
    HttpTestServer::Answer stalled;
    stalled.delayMs = 20000;  // cut short when the server stops
    server.setAnswer("/stalled", stalled);
    HttpTestServer::Answer quick;
    quick.body = "quick";
    server.setAnswer("/quick", quick);

    // On the heap so that both records can be freed before the next frame, while the callbacks
    // still refer to them.
    auto ready = std::make_unique<Seen>();
    auto inFlight = std::make_unique<Seen>();
    auto r1 = request(server.url("/quick"), *ready);
    auto r2 = request(server.url("/stalled"), *inFlight);
    HttpClient::getInstance()->send(r1.get());
    HttpClient::getInstance()->send(r2.get());
    // Makes sure the quick response is really in the queue; the next wait does the same for the
    // stalled request having reached the server.
    ASSERT_TRUE(test_support::waitUntil([] { return engine::uiThreadQueue().pending() > 0; }));
    ASSERT_TRUE(server.waitForRequests(2));
    HttpClient::destroyInstance();  // joins the worker, though a transfer is still running
    ready.reset();
    inFlight.reset();  // a delivery now would write to freed memory
    test_support::driveFrame();  // also empties the autorelease pool
    EXPECT_EQ(r1->getReferenceCount(), 1u);  // only this test holds them: the client let go
    EXPECT_EQ(r2->getReferenceCount(), 1u);

    // A fresh client works, and one may be destroyed from inside its own callback.
    Seen again;
    auto r3 = request(server.url("/quick"), again);
    // Replaces the callback set by request(), which does not destroy the client.
    r3->setResponseCallback([&again](HttpClient*, HttpResponse* response) {
        again.body = response->getResponseDataString();
        ++again.calls;
        // Comes last, after the result is recorded. The client is still in the middle of this
        // delivery, so it must not use its own state once the callback returns.
        HttpClient::destroyInstance();
    });
    // Asks for a new singleton through getInstance(), since the previous one is gone.
    ASSERT_TRUE(fetch(r3.get(), again));
    EXPECT_EQ(again.body, "quick");
}

}  // namespace
