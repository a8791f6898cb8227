// The game end popup: titles, rewards, rows, both forms on one instance, and the way home by
// touch on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/PageExtra.h"
#include "Popups/GameEndPopup.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "Views/GameBoard.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"
#include "Shell/StateMachineController.h"

namespace popup_test {
namespace {

using engine::InputInjector;

// The name of the popup's child that holds the whole scene. Paths given to node() start below it,
// while the taps through input name it explicitly.
constexpr const char* kRoot = "gameEnd";

// Builds one row of a game end report. Winnings of zero are left out instead of being stored as 0,
// so the tests also cover rows that lack those keys.
engine::Value seat(int color, const std::string& name, int coins = 0, int crowns = 0) {
    engine::ValueMap line{{"color", engine::Value(color)}, {"name", engine::Value(name)}};
    if (coins > 0) line["coinWin"] = coins;
    if (crowns > 0) line["crownWin"] = crowns;
    return engine::Value(line);
}

class GameEnd : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        // The board and scene controllers are shared between tests, so each test starts with fresh
        // ones; otherwise a match or a requested page could carry over from the test before.
        BoardController::reset();
        SceneController::reset();
    }
    void TearDown() override {
        // The shares' pictures.
        const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
        std::error_code error;
        // With the error code passed in, a folder that cannot be opened gives an empty loop
        // instead of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(writable, error)) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. Files with other names in the writable folder are left alone.
            if (entry.path().filename().string().rfind("screenshot_lw", 0) == 0) std::filesystem::remove(entry.path(), error);
        }
        // The popups go first, while the controllers they work with still exist, and the base
        // fixture is torn down last.
        PopupController::reset();
        BoardController::reset();
        SceneController::reset();
        UserController::reset();
        PopupFixture::TearDown();
    }
    // Searches the open levels from the bottom up, as other popups may lie above or below. Returns
    // null when no game end popup is open, which node() passes on as a missing node.
    GameEndPopup* popup() {
        for (int level = 1; level <= popups()->getOpenCount(); ++level) {
            if (auto* found = dynamic_cast<GameEndPopup*>(popups()->getPopup(level))) return found;
        }
        return nullptr;
    }
    // Follows a path one name at a time. For "resultNode/rank1/color" it takes resultNode, then
    // rank1, then color, and stops because no slash is left. A missing name ends the walk with
    // null, so no caller has to check the steps between.
    engine::Node* node(const std::string& path) {
        engine::Node* at = popup() ? popup()->getChildByName(kRoot) : nullptr;
        std::size_t start = 0;
        while (at) {
            const std::size_t slash = path.find('/', start);
            at = at->getChildByName(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return at;
    }
    bool shown(const std::string& path) {
        engine::Node* n = node(path);
        // A missing node counts as not shown. An EXPECT_FALSE on this therefore also passes for a
        // mistyped path, so it helps to check the same node as shown elsewhere.
        return n && n->isVisible();
    }
    std::string text(const std::string& path) {
        auto* t = dynamic_cast<engine::ui::Text*>(node(path));
        return t ? t->getString() : "<none>";
    }
    // "1:Ann 2:Bo" for the rows shown.
    std::string rows() {
        std::string out;
        for (int rank = 1; rank <= 4; ++rank) {
            const std::string row = "resultNode/rank" + std::to_string(rank);
            // Each row is judged by itself, so a hidden row in the middle leaves a gap in the
            // numbers: "1:Ed 2:Flo 4:Gus".
            if (shown(row)) out += (out.empty() ? "" : " ") + std::to_string(rank) + ":" + text(row + "/playerName");
        }
        return out;
    }
};

TEST_F(GameEnd, TitleFollowsRankAndReward) {
    struct Case {
        int rank, coins, crowns;
        const char* title;
    };
    // Rank 1 gets its rank as title with or without a reward. Rank 2 gets it only if coins or
    // crowns were won, and rank 3 does not get it even with 400 coins and 10 crowns.
    const Case cases[] = {
        {1, 0, 0, "Rank #1"},     {1, 400, 10, "Rank #1"}, {2, 0, 0, "Well Tried."}, {2, 0, 10, "Rank #2"},
        {2, 400, 0, "Rank #2"},   {3, 400, 10, "Well Tried."}, {4, 0, 0, "Well Tried."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + " " + std::to_string(c.coins) + " " + std::to_string(c.crowns));
        // The popup is not closed between cases, so each opening also has to replace the title
        // left by the one before.
        popups()->openGameEndPopup("", c.rank, c.coins, c.crowns, {{1, seat(1, "Ann")}});
        EXPECT_EQ(text("gameOverLarge"), c.title);
    }
    EXPECT_TRUE(popups()->isTopPopupStubborn());
    EXPECT_EQ(popups()->getOpenCount(), 1);  // one instance, changed in place
}

TEST_F(GameEnd, RewardBlockShowsCoinsAndCrownsOrCrownsOnly) {
    struct Case {
        int coins, crowns;
        bool type1, type2;
        const char* coinText;
        const char* crownText;
    };
    // Type1 shows coins with crowns and type2 crowns alone. Coins without crowns show neither
    // block, although something was won.
    const Case cases[] = {
        {400, 10, true, false, "400", "10"},
        {0, 10, false, true, nullptr, "10"},
        {400, 0, false, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + "/" + std::to_string(c.crowns));
        popups()->openGameEndPopup("", 1, c.coins, c.crowns, {{1, seat(1, "Ann")}});
        EXPECT_EQ(shown("yourReward/type1"), c.type1);
        EXPECT_EQ(shown("yourReward/type2"), c.type2);
        // For the case without a block this names type2, which does no harm because both of its
        // expected texts are null and nothing is read.
        const std::string block = c.type1 ? "yourReward/type1" : "yourReward/type2";
        if (c.coinText) {
            EXPECT_EQ(text(block + "/coinCount"), c.coinText);
        }
        if (c.crownText) {
            EXPECT_EQ(text(block + "/crownCount"), c.crownText);
        }
    }
}

TEST_F(GameEnd, RowsFollowTheReportOnOneInstanceInBothForms) {
    popups()->openGameEndPopup("You beat Bo", 1, 400, 10, {{1, seat(1, "Ann", 400, 10)}, {2, seat(3, "Bo")}});
    EXPECT_EQ(rows(), "1:Ann 2:Bo");
    EXPECT_TRUE(shown("gameOverSmall"));
    EXPECT_EQ(text("gameOverSmall"), "You beat Bo");
    EXPECT_TRUE(shown("shareBtn"));
    // The colour follows the seat's colour number and not its rank: seat 1 is first here and seat
    // 3 second. The later report puts seat 3 in row 4 and expects the same yellow there.
    EXPECT_EQ(node("resultNode/rank1/color")->getColor(), engine::Color3B(226, 74, 56));
    EXPECT_EQ(node("resultNode/rank2/color")->getColor(), engine::Color3B(250, 198, 31));
    EXPECT_TRUE(shown("resultNode/rank1/win"));
    EXPECT_FALSE(shown("resultNode/rank1/winnerText"));
    EXPECT_EQ(text("resultNode/rank1/win/coinCount"), "400");
    EXPECT_TRUE(shown("resultNode/rank1/win/icon"));
    EXPECT_TRUE(shown("resultNode/rank1/win/crown"));
    // Nothing won: neither icon nor count.
    for (const char* part : {"icon", "coinCount", "crown", "crownCount"}) {
        EXPECT_FALSE(shown(std::string("resultNode/rank2/win/") + part)) << part;
    }

    // The second report differs from the first in each part that could be left over: four rows
    // instead of two, no subtitle, and other players in rows 1 and 2.
    popups()->openGameEndPopup("", 3, 0, 0,
                               {{1, seat(2, "Cy", 1200, 30)}, {2, seat(4, "Di", 400, 0)}, {3, seat(1, "Ann")},
                                {4, seat(3, "Bo")}});
    EXPECT_EQ(rows(), "1:Cy 2:Di 3:Ann 4:Bo");
    EXPECT_FALSE(shown("gameOverSmall"));
    EXPECT_EQ(node("resultNode/rank4/color")->getColor(), engine::Color3B(250, 198, 31));
    EXPECT_EQ(node("resultNode/rank2/color")->getColor(), engine::Color3B(30, 144, 255));
    EXPECT_TRUE(shown("resultNode/rank2/win/coinCount"));
    // Di won 400 coins and no crowns, so coins and crowns are shown or hidden separately within
    // one row.
    EXPECT_FALSE(shown("resultNode/rank2/win/crown"));

    // Exactly the reported ranks: after four rows, {1, 2, 4} leaves row 3 hidden (not the
    // previous match's player) and shows the rank-4 player.
    popups()->openGameEndPopup("", 1, 0, 0, {{1, seat(2, "Ed")}, {2, seat(4, "Flo")}, {4, seat(1, "Gus")}});
    EXPECT_EQ(rows(), "1:Ed 2:Flo 4:Gus");

    // Pass-and-play: winner texts, no winnings, no reward, no subtitle, its own title.
    popups()->openGameEndPopupOffline({{1, seat(4, "Di")}, {2, seat(2, "Cy")}, {3, seat(1, "Ann")}});
    EXPECT_EQ(rows(), "1:Di 2:Cy 3:Ann");
    EXPECT_EQ(text("gameOverLarge"), "Game Over");
    EXPECT_FALSE(shown("gameOverSmall"));
    EXPECT_FALSE(shown("yourReward/type1"));
    EXPECT_FALSE(shown("yourReward/type2"));
    for (int rank = 1; rank <= 3; ++rank) {
        const std::string row = "resultNode/rank" + std::to_string(rank);
        EXPECT_TRUE(shown(row + "/winnerText")) << rank;
        EXPECT_FALSE(shown(row + "/win")) << rank;
    }

    // Keys without a row are skipped and not counted; an empty report hides every row.
    popups()->openGameEndPopupOffline({{0, seat(1, "Zed")}, {1, seat(2, "Cy")}, {7, seat(3, "Bo")}});
    EXPECT_EQ(rows(), "1:Cy");
    // The row shown by the opening before must go too, so an empty report cannot simply return
    // early.
    popups()->openGameEndPopupOffline({});
    EXPECT_EQ(rows(), "");
}

TEST_F(GameEnd, TiedRanksKeepEverySeat) {
    PageExtra extra;
    extra.players = 4;
    extra.battleMode = Mode::PASS_AND_PLAY;
    ActiveGame game(extra);
    game.populatePlayers(4);
    // Two seats share rank 1 and one has rank 0. Stored by rank alone, the second of the tied
    // seats would overwrite the first, and one player would be lost from the result.
    const std::pair<int, int> ranks[] = {{Color::RED, 1}, {Color::GREEN, 1}, {Color::YELLOW, 0}, {Color::BLUE, 3}};
    const char* names[] = {"", "Ann", "Bo", "Cy", "Di"};
    for (const auto& [color, rank] : ranks) {
        // Names are picked by colour number, which starts at 1; the empty first entry only fills
        // index 0.
        game.setPlayerInfo(color, engine::ValueMap{{"NM", engine::Value(names[color])}});
        game.getPlayerByColor(color)->setRank(rank);
    }
    const engine::ValueMapIntKey report = game.getGameEndReport();
    ASSERT_EQ(report.size(), 4u);
    // Unique ranks stay; the tied and the unranked seat take the free keys in seat order.
    EXPECT_EQ(report.at(1).asValueMap().at("color").asInt(), Color::RED);
    EXPECT_EQ(report.at(2).asValueMap().at("color").asInt(), Color::GREEN);
    EXPECT_EQ(report.at(3).asValueMap().at("color").asInt(), Color::BLUE);
    EXPECT_EQ(report.at(4).asValueMap().at("color").asInt(), Color::YELLOW);
    popups()->openGameEndPopupOffline(report);
    EXPECT_EQ(rows(), "1:Ann 2:Bo 3:Di 4:Cy");
}

TEST_F(GameEnd, HomeAfterAnOnlineMatchQuitsAtOnceAndShowsTheLobbyOnTheNextFrame) {
    // A match against bots (shown as an online search): not pass-and-play.
    BoardController* board = BoardController::sharedController();
    GameBoard* page = board->createGameBoard();
    ASSERT_NE(page, nullptr);
    // The page needs its children before the match is made ready on it.
    page->initChildren();
    PageExtra extra;
    extra.players = 2;
    extra.battleMode = Mode::BOTS;
    extra.roomType = Room::FIRST;
    board->boardReady(extra);
    ASSERT_NE(board->getActiveGame(), nullptr);
    // This decides which way home is tested: a match that is not offline leads to the lobby, an
    // offline one to the restart in the next test.
    ASSERT_FALSE(board->getActiveGame()->isOffline());

    popups()->openGameEndPopup("", 1, 400, 10, {{1, seat(1, "Ann")}, {2, seat(3, "Bo")}});
    wait(0.3f);
    // Reads and drops the lines counted so far, so that the check after the tap sees only what the
    // tap produced.
    counted();
    ASSERT_EQ(input.tapNode(std::string(kRoot) + "/homeBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(countedLine(counted(), "gameend,1,home,,,,"));
    EXPECT_FALSE(popups()->isPopupOpen());
    // The match is quit at once; the way out waits for the next pass.
    EXPECT_EQ(board->getActiveGame(), nullptr);
    // The page request is still empty directly after the tap, although the match is already gone.
    // One frame later it must be there, so the two checks together fix the order.
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), "");
    runFrames(1);
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), "lobbyPage");
    EXPECT_FALSE(SceneController::sharedController()->requestedReapply());
    // The request carries a blank extra, so nothing of the bots match reaches the lobby.
    EXPECT_EQ(SceneController::sharedController()->requestedExtra().battleMode, Mode::NONE);
}

TEST_F(GameEnd, HomeAfterPassAndPlayQueuesTheSoftRestartEvenRightAfterAShare) {
    StateMachineController::sharedController()->initializeStateMachines();  // a restart needs a running flow
    BoardController* board = BoardController::sharedController();
    GameBoard* page = board->createGameBoard();
    ASSERT_NE(page, nullptr);
    page->initChildren();
    PageExtra extra;
    extra.players = 2;
    extra.battleMode = Mode::PASS_AND_PLAY;
    // The two players are keyed by numbers written as strings. They are put into the extra before
    // boardReady, which is handed the whole of it.
    extra.extras["players"] = engine::ValueMap{
        {"1", engine::Value(engine::ValueMap{{"PT", engine::Value(0)}, {"NM", engine::Value("Ann")}, {"LV", engine::Value(1)}})},
        {"2", engine::Value(engine::ValueMap{{"PT", engine::Value(0)}, {"NM", engine::Value("Bo")}, {"LV", engine::Value(1)}})}};
    board->boardReady(extra);
    ASSERT_NE(board->getActiveGame(), nullptr);
    ASSERT_TRUE(board->getActiveGame()->isOffline());

    popups()->openGameEndPopupOffline({{1, seat(1, "Ann")}, {2, seat(3, "Bo")}});
    wait(0.3f);
    // Holds a reference to the layer, so its parent can still be asked for after the restart has
    // let go of the popup stack. A plain pointer could be dangling by then.
    engine::RefPtr<engine::Layer> base(popups()->getBaseLayer());
    counted();
    ASSERT_EQ(input.tapNode(std::string(kRoot) + "/shareBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(countedLine(counted(), "gameend,1,share,,,,"));
    EXPECT_FALSE(shown("shareBtn"));  // one share per showing
    // Home is tapped in the same frame as the share, so the picture's completion is still
    // outstanding when the match is quit.
    ASSERT_EQ(input.tapNode(std::string(kRoot) + "/homeBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(board->getActiveGame(), nullptr);  // quit at once
    // The layer is still in the scene, which shows that the restart is queued and not run inside
    // the tap on a button of that very layer.
    EXPECT_NE(base->getParent(), nullptr);
    // The save's completion and then the restart run on the next pass; the restart drops the
    // popup stack with the popup.
    runFrames(1);
    EXPECT_EQ(base->getParent(), nullptr);
    // The way home from pass-and-play is the restart alone; a page request beside it would be a
    // second way out.
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), "");
    // The state machines were started by this test and are not among the controllers that GameEnd
    // resets, so they are put back here.
    StateMachineController::reset();
}

}  // namespace
}  // namespace popup_test
