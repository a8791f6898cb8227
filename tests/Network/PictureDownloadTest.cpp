/*
 * Loads pictures through the game controller from local servers and checks which answers reach the
 * caller's callback and which are dropped without a call. A request is filed under the address of
 * an owner object, and clearing that owner withdraws its callbacks and stops its transfers.
 * Answers are handled while frames are driven, so a test first runs frames until the HTTP client
 * has nothing pending and then looks at what arrived. The second fixture fills the client's
 * connections with requests to a silent peer, to see when they become free again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Network/GameController.h"
#include "engine/image/Image.h"
#include "engine/network/HttpClient.h"
#include "engine/renderer/Texture2D.h"
#include "support/ClockGuard.h"
#include "support/EngineFixture.h"
#include "support/FrameDriver.h"
#include "support/HttpTestServer.h"
#include "support/RawWebSocketPeer.h"
#include "support/SilentTcpListener.h"

using test_support::HttpTestServer;

namespace {

// A PNG of noise, so it stays well over 2000 bytes.
std::string noisePng(int side) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(side * side * 4));
    // The fixed seed gives the same bytes in each run. Noise hardly compresses, so the 6400 bytes
    // of pixels at side 40 leave a file far above the lower byte limit.
    std::mt19937 random(7);
    for (unsigned char& b : rgba) b = static_cast<unsigned char>(random());
    const std::vector<unsigned char> png = engine::Image::encodePNG(rgba.data(), side, side, true);
    return std::string(png.begin(), png.end());
}

// A PNG of one colour: whole and decodable, and only a few hundred bytes whatever its size.
std::string plainPng(int width, int height) {
    const std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0x40);
    const std::vector<unsigned char> png = engine::Image::encodePNG(rgba.data(), width, height, false);
    return std::string(png.begin(), png.end());
}

// Noise again, so that the file stays large after lossy coding and the picture's shape decides
// whether it is delivered.
std::string noiseJpeg(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    std::mt19937 random(11);
    for (unsigned char& b : rgba) b = static_cast<unsigned char>(random());
    const std::vector<unsigned char> jpeg = engine::Image::encodeJPEG(rgba.data(), width, height);
    return std::string(jpeg.begin(), jpeg.end());
}

// The CRC-32 that PNG puts at the end of each chunk: start with all ones, go through the bits
// lowest first, and invert the result. A wrong value could make a decoder refuse the picture.
std::uint32_t pngCrc(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        // Without the cast a byte of 0x80 or more could be sign-extended and disturb the upper 24
        // bits.
        crc ^= static_cast<unsigned char>(c);
        // 0 minus the lowest bit is all ones or zero, so the polynomial is mixed in exactly when
        // the bit shifted out was 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its numbers with the highest byte first: 1888, or 0x760, becomes 00 00 07 60.
std::string bigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The PNG grown to exactly `size` bytes by a text chunk before its end, still a whole picture.
std::string pngOfSize(const std::string& png, std::size_t size) {
    constexpr std::size_t kEnd = 12;           // the IEND chunk
    constexpr std::size_t kChunkBytes = 12 + 2;  // length, name, CRC; a one-letter keyword and its zero
    // The filler length below is an unsigned subtraction, so the size must leave room for the 14
    // bytes the chunk takes without filler.
    EXPECT_GE(size, png.size() + kChunkBytes);
    // For a picture of 100 bytes grown to 2000, the filler is 2000 - 100 - 14 = 1886 and the body
    // 1892. With 4 bytes of length and 4 of CRC the chunk is 1900, which makes 2000 in all.
    const std::string body = "tEXtk" + std::string(1, '\0') + std::string(size - png.size() - kChunkBytes, 'x');
    // The length counts the data without the four letters of the chunk type, while the CRC covers
    // both.
    const std::string chunk = bigEndian(static_cast<std::uint32_t>(body.size() - 4)) + body + bigEndian(pngCrc(body));
    // IEND has to remain the last chunk, so the new one goes in front of it.
    return png.substr(0, png.size() - kEnd) + chunk + png.substr(png.size() - kEnd);
}

HttpTestServer::Answer answer(int status, std::string body, const char* type, int delayMs = 0) {
    HttpTestServer::Answer a;
    a.status = status;
    a.body = std::move(body);
    a.contentType = type;
    a.delayMs = delayMs;
    return a;
}

class PictureDownloadTest : public ludo_test::EngineFixture {
protected:
    // The controller goes first, together with callbacks that may still refer to locals of the
    // finished test. The client follows while the server, a member of this fixture, is still
    // there.
    void TearDown() override {
        GameController::reset();
        engine::HttpClient::destroyInstance();
        EngineFixture::TearDown();
    }
    // Every request answered or dropped.
    static bool settled() {
        return test_support::driveFramesUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; });
    }
    HttpTestServer server;
};

TEST_F(PictureDownloadTest, RequestsInOneMillisecondEachReachTheirOwnCallback) {
    test_support::ClockGuard clock;
    engine::Clock::setVirtual(1700000000123);  // time stands still: both requests share the tag
    server.setAnswer("/a.png", answer(200, noisePng(40), "image/png"));
    server.setAnswer("/b.png", answer(200, noisePng(60), "image/png"));
    int owner = 0;
    // The two pictures differ in height, so swapped callbacks would give 60, 40 and a lost one
    // would leave a 0.
    std::vector<int> heights(2, 0);
    GameController* pictures = GameController::sharedController();
    pictures->loadImage(server.url("/a.png"), [&](engine::Texture2D* t) { heights[0] = t->getPixelsHigh(); }, &owner);
    pictures->loadImage(server.url("/b.png"), [&](engine::Texture2D* t) { heights[1] = t->getPixelsHigh(); }, &owner);
    ASSERT_TRUE(settled());
    EXPECT_EQ(heights, (std::vector<int>{40, 60}));
}

TEST_F(PictureDownloadTest, BadAnswersAndClearedOwnersDeliverNothing) {
    const std::string picture = noisePng(40);
    // At 5000 bytes it clears the lower limit, so the content has to be what gets it refused.
    std::string notAPicture(5000, 'z');
    server.setAnswer("/missing", answer(404, std::string(5000, 'e'), "text/html"));
    server.setAnswer("/text", answer(200, notAPicture, "text/plain"));
    server.setAnswer("/huge", answer(200, std::string(3 * 1024 * 1024, 'h'), "image/png"));
    // A PNG cut off after 2000 bytes, which also sits exactly on the size that is still too small.
    server.setAnswer("/short", answer(200, picture.substr(0, 2000), "image/png"));
    server.setAnswer("/slow", answer(200, picture, "image/png", 200));
    const std::vector<std::string> urls = {server.url("/missing"), server.url("/text"), server.url("/huge"),
                                           server.url("/short"), "file:///etc/hostname"};
    int owner = 0;
    int calls = 0;
    GameController* pictures = GameController::sharedController();
    for (const std::string& url : urls) pictures->loadImage(url, [&](engine::Texture2D*) { ++calls; }, &owner);
    int cleared = 0;
    pictures->loadImage(server.url("/slow"), [&](engine::Texture2D*) { ++calls; }, &cleared);
    // The answer is held back for 200 ms, so the owner is cleared while its request is still open.
    pictures->clearDownloadCallbackOfTarget(&cleared);
    pictures->clearDownloadCallbackOfTarget(&calls);  // never asked: nothing happens
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls, 0);
    // The file address is never fetched; the cleared request may be stopped before it is sent.
    EXPECT_GE(server.requestCount(), 4u);
    // Four web addresses are asked for in any case, and the slow one makes a fifth if it got out
    // before it was cleared.
    EXPECT_LE(server.requestCount(), 5u);
}

TEST_F(PictureDownloadTest, ACallbackStaysFiledAfterDeliveryUntilItsOwnerClears) {
    server.setAnswer(answer(200, noisePng(40), "image/png"));
    int owner = 0;
    int calls = 0;
    GameController* pictures = GameController::sharedController();
    pictures->loadImage(server.url("/p.png"), [&](engine::Texture2D*) { ++calls; }, &owner);
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls, 1);
    pictures->clearDownloadCallbackOfTarget(&owner);
    // Asked for again under the same owner, but no frame runs before the reset, so this callback
    // has no chance to be called.
    pictures->loadImage(server.url("/p.png"), [&](engine::Texture2D*) { ++calls; }, &owner);
    GameController::reset();  // a pending callback is destroyed uncalled
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls, 1);
}

TEST_F(PictureDownloadTest, OnlyWholePicturesOfAvatarSizeBetweenTheByteLimitsAreDelivered) {
    // The plain pictures are padded well past the lower byte limit, so in their cases the pixel
    // size alone decides. The first two rows differ by one byte: 2000 is refused and 2001
    // delivered. A side may be 512 but not 513, whichever side it is.
    const struct {
        const char* name;
        std::string body;
        int height;  // delivered, or 0 for nothing
    } cases[] = {
        {"a whole picture of 2000 bytes", pngOfSize(plainPng(8, 8), 2000), 0},
        {"the same of 2001 bytes", pngOfSize(plainPng(8, 8), 2001), 8},
        {"512 x 512", pngOfSize(plainPng(512, 512), 4000), 512},
        {"513 wide", pngOfSize(plainPng(513, 4), 4000), 0},
        {"513 high", pngOfSize(plainPng(4, 513), 4000), 0},
        {"a few kilobytes declaring 2048 x 2048", pngOfSize(plainPng(2048, 2048), 40000), 0},
        {"a JPEG of 100 x 100", noiseJpeg(100, 100), 100},
        {"a JPEG of 600 x 40", noiseJpeg(600, 40), 0},
    };
    int owner = 0;
    std::vector<int> heights;
    GameController* pictures = GameController::sharedController();
    for (const auto& c : cases) {
        const std::string path = "/" + std::to_string(heights.size());
        // The JPEGs are also announced as image/png and one of them is delivered, so the format is
        // taken from the bytes.
        server.setAnswer(path, answer(200, c.body, "image/png"));
        const std::size_t at = heights.size();
        heights.push_back(0);
        // The vector still grows in this loop and may move its elements, so the callback keeps the
        // index by value and not a pointer to the element.
        pictures->loadImage(server.url(path), [&heights, at](engine::Texture2D* t) { heights[at] = t->getPixelsHigh(); },
                            &owner);
    }
    ASSERT_TRUE(settled());
    for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_EQ(heights[i], cases[i].height) << cases[i].name;
}

TEST_F(PictureDownloadTest, ATransferEndsAsSoonAsItsBodyPassesTwoMegabytes) {
    // 64 KiB is 0x10000, which is the chunk size written in hexadecimal at the head of each piece.
    constexpr std::size_t kPiece = 64 * 1024;
    constexpr std::size_t kPieces = 56;  // 3.5 MB, within what the client takes from others
    // The script writes on the peer's side while the test drives frames, so the counter is atomic.
    std::atomic<std::size_t> written{0};
    test_support::RawWebSocketPeer peer([&](test_support::RawWebSocketPeer::Connection& connection) {
        connection.readRequest();
        // A chunked answer gives no total length, so the client can notice the excess only by
        // counting what arrives.
        if (!connection.write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
        const std::string piece = "10000\r\n" + std::string(kPiece, 'p') + "\r\n";
        for (std::size_t i = 0; i < kPieces; ++i) {
            // A failed write means that the client has hung up, and the script ends there.
            if (!connection.write(piece)) return;
            written += kPiece;
            // The pause gives the client time to hang up before the socket buffers swallow the
            // remaining pieces.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        connection.write("0\r\n\r\n");
    });
    ASSERT_TRUE(peer.ok());
    int owner = 0;
    int calls = 0;
    GameController::sharedController()->loadImage("http://127.0.0.1:" + std::to_string(peer.port()) + "/big.png",
                                                  [&](engine::Texture2D*) { ++calls; }, &owner);
    ASSERT_TRUE(settled());
    // The count is final once the script has ended; before that, a low number would prove nothing.
    ASSERT_TRUE(test_support::waitUntil([&] { return peer.scriptsDone() == 1; }));
    EXPECT_EQ(calls, 0);
    // Two megabytes are 32 pieces, and up to 47 pass here. The slack is for bytes that were
    // already under way when the client stopped.
    EXPECT_LT(written.load(), 3 * 1024 * 1024u) << "the rest of the body was still taken";
}

// Eight requests take every connection of the client; a silent peer never answers them.
class PictureConnectionsTest : public PictureDownloadTest {
protected:
    void SetUp() override {
        PictureDownloadTest::SetUp();
        ASSERT_TRUE(silent.ok());
        server.setAnswer("/good.png", answer(200, noisePng(40), "image/png"));
        // All eight share one owner, so a single clear can withdraw them together.
        for (int i = 0; i < 8; ++i) {
            GameController::sharedController()->loadImage(
                "http://127.0.0.1:" + std::to_string(silent.port()) + "/" + std::to_string(i),
                [this](engine::Texture2D*) { ++stalledCalls; }, &stalledOwner);
        }
    }
    // The seconds until a good picture asked for now arrives, or a negative number.
    double secondsToAGoodPicture(std::chrono::seconds limit) {
        // The steady clock measures real time, independent of the engine's clock.
        const auto started = std::chrono::steady_clock::now();
        int owner = 0;
        bool delivered = false;
        GameController::sharedController()->loadImage(server.url("/good.png"),
                                                      [&](engine::Texture2D*) { delivered = true; }, &owner);
        if (!test_support::driveFramesUntil([&] { return delivered; }, limit)) return -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    test_support::SilentTcpListener silent;
    int stalledOwner = 0;
    int stalledCalls = 0;
};

TEST_F(PictureConnectionsTest, ClearingAnOwnerStopsItsTransfers) {
    // Long enough for every transfer to hold its connection.
    test_support::driveFramesUntil([] { return false; }, std::chrono::milliseconds(300));
    // Confirms that the silent peer still holds all eight; otherwise the clear below would have
    // less to free.
    ASSERT_EQ(engine::HttpClient::getInstance()->pendingCount(), 8u);
    GameController::sharedController()->clearDownloadCallbackOfTarget(&stalledOwner);
    // No frame has run since the clear, so the requests must be dropped within the call itself.
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);
    const double seconds = secondsToAGoodPicture(std::chrono::seconds(20));
    EXPECT_GE(seconds, 0);
    EXPECT_LT(seconds, 2.5) << "it waited for a connection";
    EXPECT_EQ(stalledCalls, 0);
}

// Nobody clears the stalled owner here, so the good picture can arrive only after a stalled
// transfer has given up by itself.
TEST_F(PictureConnectionsTest, ATransferThatStallsGivesUpItsConnection) {
    const double seconds = secondsToAGoodPicture(std::chrono::seconds(20));
    EXPECT_GE(seconds, 0) << "still waiting after 20 s";
    // The low-speed time is how long a stalled transfer may last, and the 5 seconds are slack for
    // detecting it and fetching the picture.
    EXPECT_LT(seconds, GameController::kPictureLowSpeedSeconds + 5.0);
    // A transfer that gives up does so without calling its callback.
    EXPECT_EQ(stalledCalls, 0);
}

}  // namespace
