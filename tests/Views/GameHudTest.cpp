/*
 * Builds a GameHud in a test scene and checks what a player would see of it: the right bar for the
 * battle mode, the prize box, the coin and potion counts, the notice and the ways out of a match.
 * A test calls make, then taps nodes by path and lets time pass with runFrames, where thirty
 * frames are one second. The controllers and the publisher are shared singletons, so TearDown
 * resets them once the bar is gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/BoardHelper.h"
#include "Popups/PopupController.h"
#include "Popups/PopupLayer.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Views/GameHud.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"
#include "support/ConfigFolder.h"
#include "support/SettingsGuard.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

// A null node gives "<no text>" too, since dynamic_cast on null yields null. A wrong path thus
// fails the comparison with a readable value.
std::string textOf(Node* node) {
    auto* text = dynamic_cast<ui::Text*>(node);
    return text ? text->getString() : "<no text>";
}

bool holdsText(Node* node, const std::string& wanted) {
    if (!node) return false;
    if (auto* text = dynamic_cast<ui::Text*>(node); text && text->getString() == wanted) return true;
    for (Node* child : node->getChildren()) {
        if (holdsText(child, wanted)) return true;
    }
    return false;
}

class GameHudTest : public ludo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS);
        scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);
    }
    void TearDown() override {
        // The bar goes first, so that nothing it does on its way out meets a controller or
        // publisher that has already been reset.
        if (hud) hud->removeFromParent();
        hud.reset();
        BoardController::reset();
        PopupController::reset();
        UserController::reset();
        ConfigController::reset();
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        ViewUtils::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        UiFixture::TearDown();
    }

    // Sets the same four fields of extra on each call, so a second bar inherits nothing from the
    // first. Take an earlier bar out of the scene before calling: assigning hud drops the test's
    // reference, but the scene would still hold the old node. The frame run here counts in the
    // timing tests.
    GameHud* make(BattleMode mode, int players = 4, Variation variation = Variant::CLASSIC,
                  RoomType room = Room::NONE) {
        extra.battleMode = mode;
        extra.players = players;
        extra.variation = variation;
        extra.roomType = room;
        hud = GameHud::create();
        EXPECT_TRUE(hud);
        hud->initialize(extra, Game::LUDO);
        scene->addChild(hud.get(), 100);
        runFrames(1);
        return hud.get();
    }

    // Starts at the online group, so paths leave out the "onlineMode/" that tap needs.
    // "buyCoins/count" steps to buyCoins with "count" left over, then to count with nothing left.
    // An unknown name ends the walk with null.
    Node* online(const std::string& path) const {
        Node* node = hud->getOnlineGroup();
        std::string rest = path;
        while (node && !rest.empty()) {
            const auto slash = rest.find('/');
            node = node->getChildByName(rest.substr(0, slash));
            // Without a slash the rest must become empty: npos + 1 wraps to 0, and substr would
            // return the same name again.
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        return node;
    }

    InputInjector::TapResult tap(const std::string& path) { return input.tapNode(hud->getRoot(), path); }

    test_support::ConfigFolder configs;  // the shipped configuration
    PageExtra extra;
    RefPtr<GameHud> hud;
    // The player's switches (chat above all) come back as they were.
    test_support::SettingsGuard settings;
};

TEST_F(GameHudTest, ThePrizeBoxShowsTheLayoutOfTheTableAndItsPrizesForTwoSeconds) {
    struct Case {
        BattleMode mode;
        int players;
        RoomType room;
        const char* layout;
    };
    // Two players expect the plain layout name, four the name ending in 2. Private tables, which
    // have no room, expect the crown layouts.
    const Case cases[] = {
        {Mode::ONLINE, 2, 3, "rewardBoth"},
        {Mode::BOTS, 4, 2, "rewardBoth2"},
        {Mode::PRIVATE_TABLE, 2, Room::NONE, "rewardCrown"},
        {Mode::PRIVATE_TABLE, 4, Room::NONE, "rewardCrown2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        if (hud) hud->removeFromParent();
        make(c.mode, c.players, Variant::CLASSIC, c.room);
        EXPECT_TRUE(hud->getOnlineGroup()->isVisible());
        EXPECT_FALSE(hud->getOfflineGroup()->isVisible());
        EXPECT_EQ(hud->getRoot()->getName(), NodeNames::ROOT_NODE);
        EXPECT_FLOAT_EQ(hud->getRoot()->getPositionY(), 450.f);
        Node* box = hud->getRewardBox();
        for (const char* name : {"rewardBoth", "rewardBoth2", "rewardCrown", "rewardCrown2"}) {
            EXPECT_EQ(box->getChildByName(name)->isVisible(), std::string(name) == c.layout) << name;
        }
        // The expected amounts come from BoardHelper, so new prizes do not break the test. Since
        // textOf never yields a number for a missing label, the crown layouts need the coin labels
        // too.
        const GameEndRewards prize = BoardHelper::getGameReward(c.mode, Variant::CLASSIC, c.room, c.players);
        Node* layout = box->getChildByName(c.layout);
        EXPECT_EQ(textOf(layout->getChildByName("coinCount1")), Globals::getShortNumber(prize.firstCoins));
        EXPECT_EQ(textOf(layout->getChildByName("coinCount2")), Globals::getShortNumber(prize.secondCoins));
        EXPECT_EQ(textOf(layout->getChildByName("crownCount1")), Globals::getShortNumber(prize.firstCrowns));
        EXPECT_EQ(textOf(layout->getChildByName("crownCount2")), Globals::getShortNumber(prize.secondCrowns));
        EXPECT_TRUE(box->isVisible());
        // Together with the frame in make this is frame 58, just short of 2 s. Four more make 62
        // frames, or 2.07 s.
        runFrames(57);  // 1.93 s
        EXPECT_TRUE(box->isVisible());
        runFrames(4);
        EXPECT_FALSE(box->isVisible());
    }
    const GameEndRewards paid = BoardHelper::getGameReward(Mode::ONLINE, Variant::CLASSIC, 3, 2);
    EXPECT_GT(paid.firstCoins, 0);

    // A second tap on the win button starts the 2 s again.
    ASSERT_EQ(tap("onlineMode/winNode/winBtn"), InputInjector::TapResult::TAPPED);
    runFrames(45);
    ASSERT_EQ(tap("onlineMode/winNode/winBtn"), InputInjector::TapResult::TAPPED);
    // Ninety frames, 3 s, have run since the first tap, so the box can still show because the
    // second tap restarted the time. Twenty more bring that second span to 2.17 s.
    runFrames(45);
    EXPECT_TRUE(hud->getRewardBox()->isVisible());
    runFrames(20);
    EXPECT_FALSE(hud->getRewardBox()->isVisible());
}

TEST_F(GameHudTest, TheInfoButtonShowsOnlyForTheFastVariationAndItsTooltipForFiveSeconds) {
    make(Mode::ONLINE, 4, Variant::CLASSIC, 1);
    EXPECT_FALSE(online("infoButton")->isVisible());
    hud->removeFromParent();
    make(Mode::ONLINE, 4, Variant::FAST, 1);
    ASSERT_TRUE(online("infoButton")->isVisible());
    EXPECT_FALSE(hud->getInfoTooltip()->isVisible());
    ASSERT_EQ(tap("onlineMode/infoButton"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(hud->getInfoTooltip()->isVisible());
    // 147 frames are 4.9 s, and four more make 5.03 s, so the two checks enclose the five seconds.
    runFrames(147);
    EXPECT_TRUE(hud->getInfoTooltip()->isVisible());
    runFrames(4);
    EXPECT_FALSE(hud->getInfoTooltip()->isVisible());
}

TEST_F(GameHudTest, CountsFollowTheUsersFiguresBeyondThirtyTwoBits) {
    User* user = UserController::sharedController()->getCurrentUser();
    user->setCoins(1234);
    user->setPotions(56);
    make(Mode::ONLINE);
    EXPECT_EQ(textOf(online("buyCoins/count")), Globals::getShortNumber(1234));
    EXPECT_EQ(textOf(online("buyGems/count")), Globals::getShortNumber(56));
    // The first two values exceed the signed 32-bit maximum of 2147483647, the second by exactly
    // one. Zero checks the way back from a large figure.
    for (std::int64_t coins : {std::int64_t{3000000000}, std::int64_t{1} << 31, std::int64_t{0}}) {
        user->setCoins(coins);
        // Whatever the payload, the count comes from the profile.
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_USER_COIN_UPDATE, Value("junk"));
        EXPECT_EQ(textOf(online("buyCoins/count")), Globals::getShortNumber(coins));
    }
    // Proves that the loop can notice a cut-off value: 3000000000 forced into 32 bits becomes
    // -1294967296, whose short text must differ.
    EXPECT_NE(Globals::getShortNumber(3000000000), Globals::getShortNumber(static_cast<std::int32_t>(3000000000u)));
    user->setPotions(7);
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_USER_POTION_UPDATE, Value());
    EXPECT_EQ(textOf(online("buyGems/count")), Globals::getShortNumber(7));

    // A bar that went away hears nothing.
    hud->removeFromParent();
    hud.reset();
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_USER_COIN_UPDATE, Value());
}

TEST_F(GameHudTest, FloatingMessageSlidesInAndGoesAfterFourSecondsOnlyWhenAskedTo) {
    make(Mode::BOTS);
    Node* notice = hud->getFloatingMessage();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    hud->showFloatingMessage(Value(""), true);
    EXPECT_FALSE(notice->isVisible());

    hud->showFloatingMessage(Value("Blue left the game"), false);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(textOf(notice->getChildByName("text")), "Blue left the game");
    EXPECT_FLOAT_EQ(notice->getPositionY(), 220.f);
    EXPECT_FLOAT_EQ(notice->getScale(), 0.85f);
    // Within nine frames, 0.3 s, the notice must have moved down 64 points, from 220 to 156, and
    // grown to full size.
    runFrames(9);
    EXPECT_FLOAT_EQ(notice->getScale(), 1.f);
    EXPECT_FLOAT_EQ(notice->getPositionX(), 150.f);
    EXPECT_FLOAT_EQ(notice->getPositionY(), 156.f);
    runFrames(300);
    EXPECT_TRUE(notice->isVisible());
    hud->hideFloatingMessage();
    EXPECT_FALSE(notice->isVisible());

    hud->showFloatingMessage(Value("Your turn"), true);
    // 117 frames are 3.9 s and five more make 4.07 s, either side of the limit.
    runFrames(117);
    EXPECT_TRUE(notice->isVisible());
    runFrames(5);
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(GameHudTest, ExitFromTheMenuAsksFirstAndLeavesTheMatchOnYes) {
    PageExtra match;
    match.battleMode = Mode::BOTS;
    match.players = 4;
    // The bar does not start a match itself here, so the test needs one for the exit to end.
    BoardController::sharedController()->initNewGame(match, false);
    make(Mode::BOTS);
    EXPECT_FALSE(hud->getDropdown()->isVisible());
    ASSERT_EQ(tap("onlineMode/hiddenMenu"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(hud->getDropdown()->isVisible());
    ASSERT_EQ(tap("onlineMode/dropdown/closeDropdownBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_FALSE(hud->getDropdown()->isVisible());
    ASSERT_EQ(tap("onlineMode/hiddenMenu"), InputInjector::TapResult::TAPPED);
    ASSERT_EQ(tap("onlineMode/dropdown/settingsBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(PopupController::sharedController()->isPopupOpen());  // the settings
    PopupController::sharedController()->closePopup(true);
    runFrames(30);

    // The menu is not tapped again, so the dropdown has to have stayed open behind the settings
    // for this tap to land.
    ASSERT_EQ(tap("onlineMode/dropdown/exitButton"), InputInjector::TapResult::TAPPED);
    PopupController* popups = PopupController::sharedController();
    ASSERT_TRUE(popups->isPopupOpen());
    EXPECT_TRUE(holdsText(popups->getPopup(popups->getOpenCount()), "Exit?"));
    EXPECT_TRUE(holdsText(popups->getPopup(popups->getOpenCount()), "Are you sure you want to quit the game?"));
    ASSERT_EQ(input.tapNode(Buttons::GP_RIGHT_BTN), InputInjector::TapResult::TAPPED);  // NO
    // This also shows that a game existed, which gives the null check after YES its meaning.
    EXPECT_NE(BoardController::sharedController()->getActiveGame(), nullptr);
    runFrames(30);

    ASSERT_EQ(tap("onlineMode/dropdown/exitButton"), InputInjector::TapResult::TAPPED);
    ASSERT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), InputInjector::TapResult::TAPPED);  // YES
    EXPECT_EQ(BoardController::sharedController()->getActiveGame(), nullptr);
}

TEST_F(GameHudTest, PassAndPlayShowsTheOfflineBarWhoseExitLeavesAtOnce) {
    PageExtra match;
    match.battleMode = Mode::PASS_AND_PLAY;
    match.players = 2;
    BoardController::sharedController()->initNewGame(match, false);
    make(Mode::PASS_AND_PLAY, 2);
    EXPECT_TRUE(hud->getOfflineGroup()->isVisible());
    EXPECT_FALSE(hud->getOnlineGroup()->isVisible());
    EXPECT_FALSE(hud->getRewardBox()->isVisible());
    // Within this test the local variable hides the fixture's method online.
    auto* online = dynamic_cast<ui::Text*>(hud->getOfflineGroup()->getChildByName("playOnlineBtn")->getChildByName("countOnline"));
    ASSERT_NE(online, nullptr);
    const std::string shown = online->getString();
    const std::string suffix = " players online";
    // The sizes are unsigned, so a text shorter than the suffix would make the subtraction below
    // wrap round. For "1234 players online" the 15 characters of the suffix come off and leave
    // "1234" for stol.
    ASSERT_GT(shown.size(), suffix.size());
    ASSERT_EQ(shown.substr(shown.size() - suffix.size()), suffix);
    const long count = std::stol(shown.substr(0, shown.size() - suffix.size()));
    EXPECT_GE(count, 400);
    EXPECT_LE(count, 4999);
    runFrames(60);
    EXPECT_EQ(online->getString(), shown);

    ASSERT_EQ(tap("offlineMode/settingBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(PopupController::sharedController()->isPopupOpen());  // the settings
    PopupController::sharedController()->closePopup(true);
    runFrames(30);
    ASSERT_EQ(tap("offlineMode/exitBtn"), InputInjector::TapResult::TAPPED);
    // Unlike the exit in the online menu, this one ends the game without a question.
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
    EXPECT_EQ(BoardController::sharedController()->getActiveGame(), nullptr);
}

TEST_F(GameHudTest, AMissingSceneLeavesAnEmptyBarThatStillAnswers) {
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> paths = files->getSearchPaths();
    const std::string root = files->getResourceRoot();
    // Both places where the scene could be found are taken away. FileUtils is shared with other
    // tests, so the saved values go back as soon as make returns.
    files->setSearchPaths({});
    files->setResourceRoot(LUDO_TESTDATA_DIR "/no-such-folder");
    make(Mode::ONLINE);
    files->setResourceRoot(root);
    files->setSearchPaths(paths);
    EXPECT_EQ(hud->getRoot(), nullptr);
    // With no root there are no nodes to change, and these calls must simply return.
    hud->showFloatingMessage(Value("x"), true);
    hud->showTooltip(nullptr, 2.f);
    hud->toggleDropdown();
    hud->findAndUpdateCount("buyCoins", 5);
    EXPECT_EQ(hud->getCorrectNode(Variant::CLASSIC, Mode::ONLINE, 2, true), nullptr);
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_USER_COIN_UPDATE, Value());
    runFrames(3);
}

}  // namespace
