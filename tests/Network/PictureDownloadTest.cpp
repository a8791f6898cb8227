#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Network/GameController.h"
#include "engine/image/Image.h"
#include "engine/network/HttpClient.h"
#include "engine/renderer/Texture2D.h"
#include "support/ClockGuard.h"
#include "support/EngineFixture.h"
#include "support/FrameDriver.h"
#include "support/HttpTestServer.h"

using test_support::HttpTestServer;

namespace {

// A PNG of noise, so it stays well over 2000 bytes.
std::string noisePng(int side) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(side * side * 4));
    std::mt19937 random(7);
    for (unsigned char& b : rgba) b = static_cast<unsigned char>(random());
    const std::vector<unsigned char> png = engine::Image::encodePNG(rgba.data(), side, side, true);
    return std::string(png.begin(), png.end());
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
    std::vector<int> heights(2, 0);
    GameController* pictures = GameController::sharedController();
    pictures->loadImage(server.url("/a.png"), [&](engine::Texture2D* t) { heights[0] = t->getPixelsHigh(); }, &owner);
    pictures->loadImage(server.url("/b.png"), [&](engine::Texture2D* t) { heights[1] = t->getPixelsHigh(); }, &owner);
    ASSERT_TRUE(settled());
    EXPECT_EQ(heights, (std::vector<int>{40, 60}));
}

TEST_F(PictureDownloadTest, BadAnswersAndClearedOwnersDeliverNothing) {
    const std::string picture = noisePng(40);
    std::string notAPicture(5000, 'z');
    server.setAnswer("/missing", answer(404, std::string(5000, 'e'), "text/html"));
    server.setAnswer("/text", answer(200, notAPicture, "text/plain"));
    server.setAnswer("/huge", answer(200, std::string(3 * 1024 * 1024, 'h'), "image/png"));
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
    pictures->clearDownloadCallbackOfTarget(&cleared);
    pictures->clearDownloadCallbackOfTarget(&calls);  // never asked: nothing happens
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.requestCount(), 5u);  // the file address is never fetched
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
    pictures->loadImage(server.url("/p.png"), [&](engine::Texture2D*) { ++calls; }, &owner);
    GameController::reset();  // a pending callback is destroyed uncalled
    ASSERT_TRUE(settled());
    EXPECT_EQ(calls, 1);
}

}  // namespace
