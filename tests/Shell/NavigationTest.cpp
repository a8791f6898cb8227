#include <gtest/gtest.h>

#include <string>

#include "Core/Constants.h"
#include "Match/ActiveGame.h"
#include "Popups/GenericPopup.h"
#include "Shell/LoadingScene.h"
#include "Shell/LobbyPage.h"
#include "Shell/MainScene.h"
#include "ShellFixture.h"
#include "SnakesLadders/SaanpSeedhiPage.h"
#include "Views/GameBoard.h"
#include "engine/2d/Scene.h"

namespace {

using shell_test::ShellFixture;

class Navigation : public ShellFixture {
protected:
    SceneController* scenes() { return SceneController::sharedController(); }
    void move(const char* page, bool reapply = false, int amount = 0) {
        PageExtra extra;
        extra.amount = amount;
        if (std::string(page) == PageNames::PAGE_BOARD) {
            // Pass and play: the match controller builds its match as soon as it is told.
            extra.battleMode = Mode::PASS_AND_PLAY;
            extra.players = 2;
            engine::ValueMap seats;
            seats["1"] = engine::Value(engine::ValueMap{{"PT", engine::Value(0)}, {"NM", engine::Value("A")}, {"LV", engine::Value(1)}});
            seats["2"] = engine::Value(engine::ValueMap{{"PT", engine::Value(0)}, {"NM", engine::Value("B")}, {"LV", engine::Value(1)}});
            extra.extras["players"] = engine::Value(seats);
        }
        scenes()->moveToScene(page, extra, reapply);
    }
};

TEST_F(Navigation, TheLobbyComesBackFromTheCacheAndBoardPagesAreRebuilt) {
    EXPECT_EQ(scenes()->getCurrentPage(), nullptr);
    EXPECT_FALSE(scenes()->checkCurrentPage(PageNames::PAGE_LOBBY));
    // The loading scene runs; the first move pushes the main scene over it.
    engine::Director::getInstance()->runWithScene(LoadingScene::createScene());
    engine::Scene* loading = engine::Director::getInstance()->getRunningScene();

    move(PageNames::PAGE_LOBBY);
    MainScene* main = scenes()->getMainScene();
    ASSERT_NE(main, nullptr);
    runFrames(1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), main);
    auto* lobby = dynamic_cast<LobbyPage*>(scenes()->getCurrentPage());
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->getParent(), main);
    EXPECT_TRUE(scenes()->checkCurrentPage(PageNames::PAGE_LOBBY));

    move(PageNames::PAGE_BOARD, false, 500);
    GameBoard* board = BoardController::sharedController()->getGameBoard();
    ASSERT_NE(board, nullptr);
    engine::RefPtr<GameBoard> keepFirst(board);  // so that the next one cannot take its address
    EXPECT_EQ(scenes()->getCurrentPage(), board);
    EXPECT_EQ(board->pageExtra.amount, 500);
    ActiveGame* firstMatch = BoardController::sharedController()->getActiveGame();
    ASSERT_NE(firstMatch, nullptr);  // told after the page opened
    EXPECT_EQ(firstMatch->getCurrGameExtra().amount, 500);
    EXPECT_EQ(lobby->getParent(), nullptr);
    EXPECT_EQ(main->getCachedPage(PageNames::PAGE_LOBBY), lobby);

    // Board to board: the old page leaves, a new one is made, and the match is told again.
    move(PageNames::PAGE_BOARD, false, 700);
    GameBoard* second = BoardController::sharedController()->getGameBoard();
    EXPECT_NE(second, board);
    EXPECT_EQ(scenes()->getCurrentPage(), second);
    EXPECT_EQ(second->pageExtra.amount, 700);
    // Told again: a new match, built from the new page's extras, for the new page.
    ActiveGame* secondMatch = BoardController::sharedController()->getActiveGame();
    ASSERT_NE(secondMatch, nullptr);
    EXPECT_EQ(secondMatch->getCurrGameExtra().amount, 700);
    EXPECT_EQ(BoardController::sharedController()->getGameBoard(), second);
    EXPECT_EQ(main->getCachedPage(PageNames::PAGE_BOARD), nullptr);

    move(PageNames::PAGE_LOBBY);
    EXPECT_EQ(scenes()->getCurrentPage(), lobby);  // the same object
    EXPECT_EQ(LobbyController::sharedController()->getLobbyPage(), lobby);
    EXPECT_EQ(second->getParent(), nullptr);

    // Snakes and Ladders is never cached either.
    move(PageNames::PAGE_SAANP_SEEDHI);
    // The board is ready: its controller has started a match on the page shown.
    EXPECT_NE(SSController::sharedController()->getActiveGame(), nullptr);
    EXPECT_EQ(SSController::sharedController()->getPage(), scenes()->getCurrentPage());
    EXPECT_NE(dynamic_cast<SaanpSeedhiPage*>(scenes()->getCurrentPage()), nullptr);
    move(PageNames::PAGE_LOBBY);
    EXPECT_EQ(main->getCachedPage(PageNames::PAGE_SAANP_SEEDHI), nullptr);
    EXPECT_EQ(scenes()->getCurrentPage(), lobby);

    // An unknown name opens nothing; the lobby stays.
    move("roomPage");
    move("");
    EXPECT_EQ(scenes()->getCurrentPage(), lobby);
    EXPECT_TRUE(scenes()->checkCurrentPage(PageNames::PAGE_LOBBY));
    EXPECT_EQ(scenes()->getMainScene(), main);
    runFrames(1);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), main);
    (void)loading;
}

TEST_F(Navigation, ExtrasAreReappliedOnlyWithTheFlag) {
    move(PageNames::PAGE_LOBBY, false, 1);
    Page* lobby = scenes()->getCurrentPage();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->pageExtra.amount, 1);
    move(PageNames::PAGE_LOBBY, false, 2);  // shown, no reapply: nothing happens
    EXPECT_EQ(lobby->pageExtra.amount, 1);
    move(PageNames::PAGE_LOBBY, true, 3);  // shown, reapply: the extras are replaced
    EXPECT_EQ(lobby->pageExtra.amount, 3);
    move(PageNames::PAGE_BOARD);
    move(PageNames::PAGE_LOBBY, false, 4);  // from the cache, no reapply
    EXPECT_EQ(scenes()->getCurrentPage(), lobby);
    EXPECT_EQ(lobby->pageExtra.amount, 3);
    move(PageNames::PAGE_BOARD);
    move(PageNames::PAGE_LOBBY, true, 5);  // from the cache, reapply
    EXPECT_EQ(scenes()->getCurrentPage(), lobby);
    EXPECT_EQ(lobby->pageExtra.amount, 5);
}

TEST_F(Navigation, TheBannerHooksNeedAMainSceneAndAProblem) {
    scenes()->networkFixed(engine::Value("Connected"));
    scenes()->networkProblem(engine::Value("x"));
    EXPECT_FALSE(scenes()->isBannerShown());  // no main scene yet
    move(PageNames::PAGE_LOBBY);
    publish(Events::EVENT_NETWORK_FIXED, engine::Value("Connected"));
    EXPECT_FALSE(scenes()->isBannerShown());  // no problem before: nothing changes
    publish(Events::EVENT_NETWORK_PROBLEM, engine::Value(""));
    EXPECT_TRUE(scenes()->isBannerShown());
    publish(Events::EVENT_NETWORK_FIXED, engine::Value("Connected"));
    EXPECT_FALSE(scenes()->isBannerShown());
}

TEST_F(Navigation, TheBaseLayerMovesFromTheLoadingSceneWithItsOpenLevels) {
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(LoadingScene::createScene());
    engine::Scene* loading = director->getRunningScene();
    PopupController* popups = PopupController::sharedController();
    engine::Layer* base = popups->getBaseLayer();
    ASSERT_NE(loading->getChildren().empty(), true);
    EXPECT_EQ(base->getParent(), loading->getChildren().front());
    popups->openGenericPopup("Title", "Text", "OK", "", [] {}, nullptr, false);
    ASSERT_EQ(popups->getOpenCount(), 1);

    move(PageNames::PAGE_LOBBY);
    runFrames(1);
    MainScene* main = scenes()->getMainScene();
    EXPECT_EQ(base->getParent(), main);
    EXPECT_EQ(base->getLocalZOrder(), 99);
    EXPECT_EQ(popups->getOpenCount(), 1);
    EXPECT_NE(popups->getPopup(1), nullptr);
    EXPECT_EQ(popups->getPopup(1)->getParent(), base);
}

}  // namespace
