// What the connection and the match controller leave behind besides the message they hand on:
// the network banner, the telemetry of a reconnection, and what a resynchronisation answer
// that finds no match stores.
#include <gtest/gtest.h>

#include <string>

#include "Core/Constants.h"
#include "Core/UserLocalStorage.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Network/IPacket.h"
#include "Profile/ConfigController.h"
#include "Profile/StatsController.h"
#include "SendFixture.h"
#include "Shell/SceneController.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

using test_support::RecordingProtocol;

namespace {

// Runs each test on its own storage file and fresh statistics. Room costs are copied at the start
// and written back at the end, because a test changes them in place through the reference that
// getRoomCosts() returns.
class ConnectionSideEffectsTest : public test_support::RecordingSendFixture {
protected:
    void SetUp() override {
        RecordingSendFixture::SetUp();
        _store = FileUtils::getInstance()->getWritablePath() + "net-side-effects.json";
        // A file left by an interrupted run would bring old values into the test, so it is removed
        // before UserDefault is pointed at it.
        FileUtils::getInstance()->removeFile(_store);
        UserLocalStorage::reset();
        UserDefault::getInstance()->resetWithFile(_store);
        StatsController::reset();
        _savedCosts = ConfigController::sharedController()->getRoomCosts();
    }
    void TearDown() override {
        ConfigController::sharedController()->getRoomCosts() = _savedCosts;
        SceneController::reset();
        BoardController::reset();
        StatsController::reset();
        RecordingSendFixture::TearDown();
        UserLocalStorage::reset();
        UserDefault::getInstance()->resetWithFile("");
        FileUtils::getInstance()->removeFile(_store);
    }

    // A resynchronisation answer handed straight to the match controller.
    static void answerToTheMatch(const std::string& payload) {
        // The payload is spliced in as a JSON object, not as a quoted string, so it must be valid
        // JSON text by itself. The created packet belongs to this helper, which releases it once
        // the handler returns. A failed ASSERT here leaves only the helper; the calling test
        // carries on.
        IPacket* packet = IPacket::createReceivedPacket(R"({"RH": "ga", "PU": "REA", "PY": )" + payload + "}");
        ASSERT_NE(packet, nullptr);
        BoardController::sharedController()->onPacketReceive(packet);
        packet->release();
    }

private:
    std::string _store;
    ValueMap _savedCosts;
};

TEST_F(ConnectionSideEffectsTest, AGameMessageHidesTheNetworkBannerAndAUserMessageDoesNot) {
    RecordingProtocol* transport = connected();
    ASSERT_NE(transport, nullptr);
    SceneController* scenes = SceneController::sharedController();
    PageExtra extra;
    extra.players = 2;
    // The banner is checked on a running board page, so the scene has to exist before
    // networkProblem() is called.
    scenes->moveToScene(PageNames::PAGE_BOARD, extra, true);
    ASSERT_NE(scenes->getMainScene(), nullptr);
    scenes->networkProblem(Value("No connection"));
    ASSERT_TRUE(scenes->isBannerShown());

    // Both messages carry the same payload type and an empty payload, so the route alone decides.
    // The "us" message goes first, since the banner would already be gone after the "ga" one.
    transport->deliverMessage(R"({"RH": "us", "PU": "ZZ", "PY": {}})");
    EXPECT_TRUE(scenes->isBannerShown());
    transport->deliverMessage(R"({"RH": "ga", "PU": "ZZ", "PY": {}})");
    EXPECT_FALSE(scenes->isBannerShown());
}

TEST_F(ConnectionSideEffectsTest, EachReconnectionIsCountedWithItsNumber) {
    RecordingProtocol* transport = connected();
    ASSERT_NE(transport, nullptr);
    transport->deliverClose();
    ASSERT_TRUE(NetworkController::sharedController()->isReconnectPending());
    // With exactly one entry queued, the serialized text can only begin with the counter of this
    // reconnection.
    ASSERT_EQ(StatsController::sharedController()->getQueueSize(), 1u);
    const std::string counted = StatsController::sharedController()->serializeCounterQueue();
    // A find() result of 0 means the text starts with this prefix; whatever follows it is left
    // unchecked.
    EXPECT_EQ(counted.find("|perform,1,reconnect,retry,,,,"), 0u) << counted;
}

TEST_F(ConnectionSideEffectsTest, AnAnswerWithoutAMatchStoresItsRoomAndKeepsTheRoomTypeItNames) {
    // Two tiers make the lookup visible. The first case names type 1 although its fee of 500
    // belongs to tier 2, so the named type wins. The second has only the fee and gets 2 from the
    // table. A fee of 70 matches neither tier and gives Room::NONE.
    ConfigController::sharedController()->getRoomCosts() = ValueMap{{"1", Value(100)}, {"2", Value(500)}};
    const struct {
        const char* name;
        const char* payload;
        int roomType;
    } cases[] = {
        {"a room type named", R"({"RI": "r-31", "CF": {"PP": 2, "MO": 1, "RT": 1, "CS": 500}})", 1},
        {"only a fee", R"({"RI": "r-32", "CF": {"PP": 2, "MO": 1, "CS": 500}})", 2},
        {"a fee of no tier", R"({"RI": "r-33", "CF": {"PP": 4, "MO": 1, "CS": 70}})", Room::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the match the previous case left behind; otherwise this answer would find one and
        // take another path.
        BoardController::reset();
        // A known old value shows that the answer really overwrites the stored room.
        UserLocalStorage::getInstance()->setLastRoomId("before");
        answerToTheMatch(c.payload);
        ActiveGame* game = BoardController::sharedController()->getActiveGame();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getCurrGameExtra().roomType, c.roomType);
        // Cuts the room out by position: {"RI": " takes up indices 0 to 7, so the four characters
        // from 8 are "r-31" in the first case. A new case must keep this beginning and a room id
        // of four characters.
        const std::string room = std::string(c.payload).substr(8, 4);
        EXPECT_EQ(game->getGameId(), room);
        EXPECT_EQ(UserLocalStorage::getInstance()->getLastRoomId(), room);
    }
}

}  // namespace
