/*
 * Runs the statistics uploader against a server on this machine and checks what is posted and
 * when. Counted records wait in a queue and leave together in one POST, either when five are
 * waiting or at a five-second beat, provided the player has an id. A batch stays pending until a
 * complete 200 answer arrives, and until then it is sent again behind newer records. Game time
 * moves by the frames the tests drive, while network answers are awaited without advancing it. The
 * controllers are shared instances, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Core/Globals.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineFixture.h"
#include "support/FrameDriver.h"
#include "support/HttpTestServer.h"
#include "support/RawWebSocketPeer.h"
#include "support/TestCertificate.h"

using test_support::driveFrame;
using test_support::driveFramesUntil;
using test_support::HttpTestServer;
using test_support::TestCertificate;

namespace {

constexpr const char* kPath = "/stats/readlb";

HttpTestServer::Answer answer(int status, const std::string& body) {
    HttpTestServer::Answer a;
    a.status = status;
    a.body = body;
    return a;
}

class StatsControllerTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::HttpClient::destroyInstance();
        StatsController::reset();
        UserController::reset();
        AnalyticsController::reset();
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a server to talk to.
        ASSERT_TRUE(server.isRunning());
        ProfileSettings::setStatsUrl(server.url(kPath));
    }
    void TearDown() override {
        StatsController::reset();
        UserController::reset();
        AnalyticsController::reset();
        engine::HttpClient::destroyInstance();
        // The stats address is a static setting that would outlive the fixture and leave the next
        // test pointing at a stopped server.
        ProfileSettings::restoreDefaults();
        EngineFixture::TearDown();
    }

    StatsController* stats() { return StatsController::sharedController(); }
    User* user() { return UserController::sharedController()->getCurrentUser(); }

    // The body prefix of the signed-in test player.
    std::string prefix() { return "p=P42," + user()->getSessionId() + ",android43"; }
    // Builds one expected record: a bar, the type, the number, five text fields of which the last
    // four are empty, and the second it was counted. For example, line("a", 5) gives
    // "|funnel,1,a,,,,,5".
    static std::string line(const std::string& s1, std::int64_t second) {
        return "|funnel,1," + s1 + ",,,,," + std::to_string(second);
    }
    static void countFunnel(const std::string& s1) {
        AnalyticsController::sharedController()->count("funnel", 1, s1, "", "", "", "");
    }

    // Advances game time by whole seconds, one frame per second.
    static void advanceSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i) driveFrame(1.f);
    }
    // Drives frames (no game time) until the answer to the request in flight has arrived.
    bool settle() {
        return driveFramesUntil([this] { return !stats()->isRequestInFlight(); });
    }
    // The server can count a request before the client has handled its answer, so tests that read
    // the pending batch or the failure count call settle() first.
    bool waitForRequests(std::size_t count) {
        return driveFramesUntil([this, count] { return server.requestCount() >= count; });
    }

    HttpTestServer server;
};

TEST_F(StatsControllerTest, FifthRecordUploadsAtOnceWithTheExactBody) {
    stats();
    user()->setPid("P42");
    const std::int64_t t = Globals::secondNow();
    for (const char* s1 : {"state_start", "state_login", "state_userload", "state_roomcheck"}) countFunnel(s1);
    // Four records are one short of a batch, so the frame passes without an upload.
    driveFrame();
    EXPECT_EQ(stats()->getQueueSize(), 4u);
    EXPECT_FALSE(stats()->isRequestInFlight());

    // The fifth record starts the upload within count() itself: the request is in flight before
    // another frame is driven.
    AnalyticsController::sharedController()->count("game", 3, "cr_4_co_200", "1234_1", "a,b", "", "x");
    EXPECT_TRUE(stats()->isRequestInFlight());
    ASSERT_TRUE(waitForRequests(1));
    const HttpTestServer::Request request = server.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, kPath);
    // Fields are joined without escaping, so the comma inside "a,b" appears in the body as it is.
    // The empty field after it still keeps its place.
    EXPECT_EQ(request.body, prefix() + line("state_start", t) + line("state_login", t) + line("state_userload", t) +
                                line("state_roomcheck", t) + "|game,3,cr_4_co_200,1234_1,a,b,,x," +
                                std::to_string(t));
    ASSERT_TRUE(settle());
    EXPECT_EQ(stats()->getPending(), "");
    EXPECT_EQ(stats()->getQueueSize(), 0u);
}

TEST_F(StatsControllerTest, FewRecordsLeaveOnTheFiveSecondRhythm) {
    stats();
    user()->setPid("P42");
    const std::int64_t t = Globals::secondNow();
    countFunnel("splash_open");
    advanceSeconds(4);
    // 4 + 0.9 seconds stops just short of the beat, and the next 0.1 completes the five seconds.
    driveFrame(0.9f);
    EXPECT_EQ(server.requestCount(), 0u);
    driveFrame(0.1f);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server.requests().at(0).body, prefix() + line("splash_open", t));
    ASSERT_TRUE(settle());

    // Nothing queued and nothing pending: the next beats send nothing.
    advanceSeconds(11);
    // The condition is never true, so this drives frames for the full 100 ms and gives a stray
    // request time to reach the server before the count is checked.
    driveFramesUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(StatsControllerTest, RecordsWaitForAPlayerIdThenLeaveTogetherOldestFirst) {
    stats();
    const std::int64_t t0 = Globals::secondNow();
    countFunnel("a");
    advanceSeconds(3);
    countFunnel("b");
    // These bring the queue to six, past the batch size. Without a player id neither that nor the
    // beats in the next twelve seconds may start an upload.
    for (const char* s1 : {"c", "d", "e", "f"}) countFunnel(s1);
    advanceSeconds(12);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(stats()->getQueueSize(), 6u);

    user()->setPid("P42");
    driveFrame();
    ASSERT_TRUE(waitForRequests(1));
    // The stamp is taken when a record is counted, not when it is sent: the three one-second
    // frames put "b" to "f" at t0 + 3, although they leave much later.
    const std::int64_t t1 = t0 + 3;
    // All six records travel in one body, so five is the number that triggers an upload and not a
    // limit on its size.
    EXPECT_EQ(server.requests().at(0).body, prefix() + line("a", t0) + line("b", t1) + line("c", t1) +
                                                line("d", t1) + line("e", t1) + line("f", t1));
}

TEST_F(StatsControllerTest, UnacknowledgedBatchRidesAfterTheNewerRecordsUntilA200) {
    // The server receives the batch but answers 500, which must not count as an acknowledgement.
    server.setAnswer(kPath, answer(500, "no"));
    stats();
    user()->setPid("P42");
    const std::int64_t t0 = Globals::secondNow();
    for (const char* s1 : {"a", "b", "c", "d", "e"}) countFunnel(s1);
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(settle());
    const std::string firstBatch = line("a", t0) + line("b", t0) + line("c", t0) + line("d", t0) + line("e", t0);
    // The pending text holds the records without the player prefix, which is put in front anew for
    // each request. Otherwise the resend below would carry it twice.
    EXPECT_EQ(stats()->getPending(), firstBatch);
    EXPECT_EQ(stats()->getFailureCount(), 1);

    server.setAnswer(kPath, answer(200, "ok"));
    advanceSeconds(1);
    const std::int64_t t1 = Globals::secondNow();
    countFunnel("late");
    // One new record is too few to leave at once, so the five seconds are needed to reach the next
    // beat.
    advanceSeconds(5);
    ASSERT_TRUE(waitForRequests(2));
    // The newer record comes before the older batch, so the body is not in order of time here.
    EXPECT_EQ(server.requests().at(1).body, prefix() + line("late", t1) + firstBatch);
    ASSERT_TRUE(settle());
    EXPECT_EQ(stats()->getPending(), "");

    // Twelve seconds cross at least two beats, which shows that the acknowledged batch isn't sent
    // a third time.
    advanceSeconds(12);
    driveFramesUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(StatsControllerTest, FailedBatchGoesOutAloneAtTheNextBeat) {
    server.setAnswer(kPath, answer(503, ""));
    stats();
    user()->setPid("P42");
    const std::int64_t t = Globals::secondNow();
    countFunnel("only");
    advanceSeconds(5);
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(settle());
    server.setAnswer(kPath, answer(200, ""));
    // The queue is empty by now, so the pending batch alone has to be reason enough for the beat
    // to send.
    advanceSeconds(5);
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(server.requests().at(1).body, prefix() + line("only", t));
    ASSERT_TRUE(settle());
    EXPECT_EQ(stats()->getPending(), "");
}

TEST_F(StatsControllerTest, NoSecondRequestWhileOneIsInFlight) {
    HttpTestServer::Answer slow = answer(200, "ok");
    // The delay holds the first request open while the next five records are counted.
    slow.delayMs = 300;
    server.setAnswer(kPath, slow);
    stats();
    user()->setPid("P42");
    const std::int64_t t = Globals::secondNow();
    for (const char* s1 : {"a", "b", "c", "d", "e"}) countFunnel(s1);
    ASSERT_TRUE(stats()->isRequestInFlight());
    for (const char* s1 : {"f", "g", "h", "i", "j"}) countFunnel(s1);
    driveFrame();
    driveFrame();
    // Five records would normally leave at once. With a request open they stay queued, the client
    // still has one request, and a quick retry is scheduled instead.
    EXPECT_EQ(stats()->getQueueSize(), 5u);
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 1u);
    EXPECT_TRUE(stats()->isScheduled("statsQuickRetry"));

    // The waiting records leave at the check of the frame that delivers the answer.
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(server.requests().at(1).body,
              prefix() + line("f", t) + line("g", t) + line("h", t) + line("i", t) + line("j", t));
    ASSERT_TRUE(settle());
    // The quick retry reads the (empty) leftover file and sends nothing.
    advanceSeconds(3);
    driveFramesUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(server.requestCount(), 2u);
}

// A bar marks the start of a record in the body, so one inside a field would split that record in
// two. The loop puts a bar into the type and then into each of the five texts in turn, and each
// time the whole record must be refused.
TEST_F(StatsControllerTest, RecordsWithABarAreDropped) {
    stats();
    for (int field = 0; field < 6; ++field) {
        std::string texts[6] = {"funnel", "", "", "", "", ""};
        texts[field] += "a|b";
        StatsController::sharedController()->count(texts[0], 1, texts[1], texts[2], texts[3], texts[4], texts[5],
                                                   false);
        EXPECT_EQ(stats()->getQueueSize(), 0u) << "field " << field;
    }
    // A record without a bar still gets in, so the zeros above come from the bars and not from a
    // queue that takes nothing.
    countFunnel("kept");
    EXPECT_EQ(stats()->getQueueSize(), 1u);
}

TEST_F(StatsControllerTest, FrameCheckRearmedAfterEverythingWasUnscheduled) {
    stats();
    user()->setPid("P42");
    const std::int64_t t = Globals::secondNow();
    countFunnel("before_restart");
    // What the soft restart does to every schedule.
    engine::Director::getInstance()->getScheduler()->unscheduleAll();
    advanceSeconds(12);
    // With its schedules gone the controller keeps the record but has nothing left to send it.
    EXPECT_EQ(server.requestCount(), 0u);

    stats()->armFrameCheck();
    // Arming a second time must do no harm: the one frame that follows sends the record.
    stats()->armFrameCheck();
    driveFrame();
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(server.requests().at(0).body, prefix() + line("before_restart", t));
}

TEST_F(StatsControllerTest, LeftoverFileIsSentWithThePendingBatchAndEmptied) {
    server.setAnswer(kPath, answer(500, ""));
    stats();
    user()->setPid("P42");
    const std::int64_t t = Globals::secondNow();
    for (const char* s1 : {"a", "b", "c", "d", "e"}) countFunnel(s1);
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_TRUE(settle());

    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string leftover = files->getWritablePath() + StatsController::kLeftoverFile;
    // Stands for records that an earlier run left on disk, already in the form the body uses.
    ASSERT_TRUE(files->writeStringToFile("|old,1,,,,,,5", leftover));
    stats()->dispatchStatsFromDisk();
    ASSERT_TRUE(waitForRequests(2));
    // The text from the file goes first, directly behind the prefix, and the pending batch follows
    // it.
    EXPECT_EQ(server.requests().at(1).body, prefix() + "|old,1,,,,,,5" + line("a", t) + line("b", t) + line("c", t) +
                                                line("d", t) + line("e", t));
    // The file is emptied once its text has gone into a request; otherwise the next read would
    // send the same records again.
    EXPECT_EQ(files->getStringFromFile(leftover), "");
}

TEST_F(StatsControllerTest, FlushToDiskAddsToTheLeftoverFile) {
    stats();
    const std::int64_t t = Globals::secondNow();
    countFunnel("a");
    stats()->flushToDisk();
    countFunnel("b");
    stats()->flushToDisk();
    // With an empty queue the flush adds nothing and leaves the earlier two records in the file.
    stats()->flushToDisk();
    EXPECT_EQ(stats()->getQueueSize(), 0u);
    EXPECT_EQ(stats()->readCounterStatsFromDisk(), line("a", t) + line("b", t));
    // Reading takes the text out of the file, so a second read finds nothing.
    EXPECT_EQ(stats()->readCounterStatsFromDisk(), "");
}

TEST_F(StatsControllerTest, UploadsOverHttpsWithVerification) {
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // default address begins with https.
    EXPECT_EQ(std::string(ProfileSettings::kDefaultStatsUrl).rfind("https://", 0), 0u);
    const TestCertificate& certificate = TestCertificate::localhost();
    ASSERT_TRUE(certificate.ok());
    HttpTestServer secure(&certificate);
    ASSERT_TRUE(secure.isRunning());
    ProfileSettings::setStatsUrl(secure.url(kPath));
    // The client must be told to accept the issuer of the test certificate, or the upload would
    // fail as in UntrustedCertificateKeepsTheBatchPending.
    engine::HttpClient::getInstance()->setCaFile(certificate.certFile());

    stats();
    user()->setPid("P42");
    const std::int64_t t = Globals::secondNow();
    for (const char* s1 : {"a", "b", "c", "d", "e"}) countFunnel(s1);
    ASSERT_TRUE(driveFramesUntil([&secure] { return secure.requestCount() >= 1; }));
    EXPECT_EQ(secure.requests().at(0).body,
              prefix() + line("a", t) + line("b", t) + line("c", t) + line("d", t) + line("e", t));
    ASSERT_TRUE(settle());
    EXPECT_EQ(stats()->getPending(), "");
    engine::HttpClient::getInstance()->setCaFile("");
}

TEST_F(StatsControllerTest, AnAnswerCutOffMidwayKeepsTheBatchPending) {
    // A 200 whose body never arrived whole is no acknowledgement.
    test_support::RawWebSocketPeer peer([](test_support::RawWebSocketPeer::Connection& c) {
        c.readRequest();
        // The header promises 100 bytes but only the two of "ok" follow, so the client can tell
        // that the answer is incomplete despite its 200.
        c.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nok");
    });
    ASSERT_TRUE(peer.ok());
    ProfileSettings::setStatsUrl("http://127.0.0.1:" + std::to_string(peer.port()) + kPath);
    stats();
    user()->setPid("P42");
    for (const char* s1 : {"a", "b", "c", "d", "e"}) countFunnel(s1);
    ASSERT_TRUE(driveFramesUntil([&] { return peer.scriptsDone() == 1; }));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(stats()->getPending().empty());
    EXPECT_EQ(stats()->getFailureCount(), 1);
}

TEST_F(StatsControllerTest, UntrustedCertificateKeepsTheBatchPending) {
    const TestCertificate& certificate = TestCertificate::localhost();
    ASSERT_TRUE(certificate.ok());
    HttpTestServer secure(&certificate);
    // No CA file is set here, unlike in the https test above, so the client has no reason to
    // accept this certificate.
    ProfileSettings::setStatsUrl(secure.url(kPath));
    stats();
    user()->setPid("P42");
    for (const char* s1 : {"a", "b", "c", "d", "e"}) countFunnel(s1);
    // Waiting for a request would not work here, because the connection fails before the server
    // gets one. The end of the attempt is what can be observed.
    ASSERT_TRUE(settle());
    EXPECT_EQ(secure.requestCount(), 0u);
    EXPECT_FALSE(stats()->getPending().empty());
    EXPECT_EQ(stats()->getFailureCount(), 1);
}

}  // namespace
