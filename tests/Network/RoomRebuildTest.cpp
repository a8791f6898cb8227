/*
 * Feeds room-reconnect answers through a recording transport and checks what the client does with
 * them. Each table row becomes an incoming "REA" message on the "ga" route. The test then looks at
 * the current page, the stored last room id and the active match. Rows with an empty page name
 * must leave all three untouched, and the others must open the board page with the expected
 * settings. The scene, board and storage singletons are shared state, so the fixture resets them
 * around the test and the loop resets the scene and the board again for each row.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/UserLocalStorage.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Profile/ConfigController.h"
#include "SendFixture.h"
#include "Shell/MainScene.h"
#include "Shell/SceneController.h"
#include "Views/GameBoard.h"
#include "Views/Page.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

using test_support::RecordingProtocol;

namespace {

// The "RI" text of a case's payload.
std::string payloadRoom(const std::string& payload) {
    // The search is purely textual: the key must match the payload's spacing exactly, with one
    // blank after the colon.
    const std::string key = R"("RI": ")";
    const std::size_t at = payload.find(key);
    if (at == std::string::npos) return "";
    const std::size_t start = at + key.size();
    // Takes the text between the quotes, so {"RI": "4821", ...} gives 4821. A payload without the
    // key has already returned an empty text.
    return payload.substr(start, payload.find('"', start) - start);
}

// A room-reconnect answer with no match rebuilds the board page from the room it describes.
class RoomRebuildTest : public test_support::RecordingSendFixture {
protected:
    void SetUp() override {
        RecordingSendFixture::SetUp();
        _store = engine::FileUtils::getInstance()->getWritablePath() + "net-room-rebuild.json";
        // A file left by an earlier run would otherwise feed old values into this one.
        engine::FileUtils::getInstance()->removeFile(_store);
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile(_store);
    }
    void TearDown() override {
        // Scene and board go first, while the network controllers and the autorelease pool that
        // the base class clears still exist.
        SceneController::reset();
        BoardController::reset();
        RecordingSendFixture::TearDown();
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile("");
        engine::FileUtils::getInstance()->removeFile(_store);
    }

private:
    std::string _store;
};

TEST_F(RoomRebuildTest, TheAnswerOpensTheBoardPageOrChangesNothing) {
    // Tier prices used to derive a room type from a cost: 500 matches key "2", so the row "tier by
    // cost" expects roomType 2. A row that names RT 1 beside CS 500 keeps tier 1 with amount 500,
    // and a cost of -500 matches no tier and ends as amount 0.
    ConfigController::sharedController()->getRoomCosts() = ValueMap{{"1", Value(100)}, {"2", Value(500)}};
    const struct {
        const char* name;
        const char* payload;
        const char* page;  // "" when nothing opens
        int players, variation, roomType, mode, amount;
        const char* text;
    } cases[] = {
        {"ended", R"({"RS": 5, "CF": {"PP": 2}})", "", 0, 0, 0, 0, 0, ""},
        {"error", R"({"ER": "x", "CF": {"PP": 2}})", "", 0, 0, 0, 0, 0, ""},
        {"no room", R"({"RI": "r"})", "", 0, 0, 0, 0, 0, ""},
        {"no players", R"({"CF": {"GT": 1}})", "", 0, 0, 0, 0, 0, ""},
        {"created table", R"({"RI": "4821", "CF": {"PP": 4, "type": "CREATE", "MO": 3}})", "boardPage", 4, 0, 0, 3, 0,
         "Share your code 4821"},
        {"joined table", R"({"RI": "77", "CF": {"PP": 2, "type": "JOIN", "RT": 2, "GT": 1}})", "boardPage", 2, 1, 2, 0,
         0, "Waiting for others to join..."},
        {"tier by cost", R"({"RI": "9", "CF": {"PP": 2, "CS": 500, "MO": 1}})", "boardPage", 2, 0, 2, 1, 500,
         "Waiting for others to join..."},
        {"tier named beside a cost", R"({"RI": "10", "CF": {"PP": 2, "RT": 1, "CS": 500}})", "boardPage", 2, 0, 1, 0,
         500, "Waiting for others to join..."},
        {"negative cost", R"({"RI": "11", "CF": {"PP": 2, "CS": -500, "MO": 1}})", "boardPage", 2, 0, 0, 1, 0,
         "Waiting for others to join..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneController::reset();
        BoardController::reset();
        RecordingProtocol* transport = connected();
        ASSERT_NE(transport, nullptr);
        // A marker value: it must survive the rows that open nothing and be replaced by the
        // answer's room id in the others.
        UserLocalStorage::getInstance()->setLastRoomId("before");
        transport->deliverMessage(R"({"RH": "ga", "PU": "REA", "PY": )" + std::string(c.payload) + "}");
        SceneController* scenes = SceneController::sharedController();
        Page* page = scenes->getCurrentPage();
        EXPECT_EQ(page ? scenes->getMainScene()->getPageName() : std::string(), c.page);
        // The match controller builds the match from the answer it is handed.
        ActiveGame* game = BoardController::sharedController()->getActiveGame();
        if (std::string(c.page).empty()) {
            // The row "no room" does carry an "RI", so this also shows that a room id alone,
            // without a "CF" part, neither starts a match nor overwrites the stored id.
            EXPECT_EQ(game, nullptr);
            EXPECT_EQ(UserLocalStorage::getInstance()->getLastRoomId(), "before");
            continue;
        }
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(UserLocalStorage::getInstance()->getLastRoomId(), payloadRoom(c.payload));
        EXPECT_EQ(page, static_cast<Page*>(BoardController::sharedController()->getGameBoard()));  // the page the match was told of
        const PageExtra& extra = page->pageExtra;
        EXPECT_EQ(extra.players, c.players);
        EXPECT_EQ(extra.variation, c.variation);
        EXPECT_EQ(extra.roomType, c.roomType);
        EXPECT_EQ(extra.battleMode, c.mode);
        EXPECT_EQ(extra.amount, c.amount);
        EXPECT_EQ(extra.extras.at("text").asString(), c.text);
        ASSERT_NE(game, nullptr);
        // Only a live room is the answer's: a page opened for no mode starts a match of its own.
        if (!Mode::isLive(c.mode)) continue;
        EXPECT_EQ(game->getGameId(), payloadRoom(c.payload));
        EXPECT_EQ(game->getCurrGameExtra().players, c.players);
        EXPECT_EQ(game->getCurrGameExtra().roomType, c.roomType);
    }
}

}  // namespace
