// The lobby on each screen shape, what an entry opens and in which order, the game-count
// fix-up, and the friend-reward notices one after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/Globals.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "LobbyFixture.h"
#include "Match/BoardController.h"
#include "Popups/FeedbackPopup.h"
#include "Popups/GenericPopup.h"
#include "Popups/NewAppPopup.h"
#include "Popups/PrivateTablePopup.h"
#include "Popups/SelectRoomPopup.h"
#include "Popups/WatchAdPopup.h"
#include "Shell/HudController.h"
#include "Shell/HudLayer.h"
#include "Shell/SceneController.h"
#include "engine/base/Clock.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/NodePath.h"
#include "support/ClockGuard.h"

namespace {

using engine::InputInjector;
using lobby_test::kConnected;
using lobby_test::Lobby;

class LobbyEntry : public Lobby {
protected:
    static PopupController* popups() { return PopupController::sharedController(); }
    // The popups open, bottom level first, as their kinds.
    static std::vector<std::string> stack() {
        std::vector<std::string> kinds;
        for (int level = 1; level <= popups()->getOpenCount(); ++level) {
            PopupLayer* p = popups()->getPopup(level);
            if (dynamic_cast<FeedbackPopup*>(p)) kinds.push_back("feedback");
            else if (dynamic_cast<NewAppPopup*>(p)) kinds.push_back("newApp");
            else if (dynamic_cast<PrivateTablePopup*>(p)) kinds.push_back("privateTable");
            else if (dynamic_cast<GenericPopup*>(p)) kinds.push_back("generic:" + popupText(p, "popupHeader"));
            else kinds.push_back(p ? "other" : "<none>");
        }
        return kinds;
    }
    static std::string popupText(engine::Node* popup, const std::string& name) {
        const std::vector<engine::Node*> found = popup ? engine::findAllNodesByPath(popup, name) : std::vector<engine::Node*>{};
        return found.empty() ? "<none>" : text(found.back());
    }
    void reenter() {
        scene->removeChild(page, false);
        scene->addChild(page);
        frames(1);
    }
    void closeAll() {
        popups()->closePopup(true);
        wait(0.4f);
    }
    // The lobby as the game shows it: by the main scene, pushed over the fixture's scene.
    void enterThroughMainScene() {
        SceneController::sharedController()->moveToScene(PageNames::PAGE_LOBBY, PageExtra(), false);
        frames(1);
        page = dynamic_cast<LobbyPage*>(SceneController::sharedController()->getCurrentPage());
        ASSERT_NE(page, nullptr);
        counted();
    }
    // A pass-and-play board page and back: the main scene leaves the lobby with clean-up, which
    // stops every action of its subtree. Waits the given time on the board; closes what the
    // entry opened.
    void boardRoundTrip(float seconds = 0.f) {
        PageExtra extra;
        extra.battleMode = Mode::PASS_AND_PLAY;
        extra.players = 2;
        engine::ValueMap seats;
        for (const char* seat : {"1", "2"}) {
            seats[seat] = engine::Value(
                engine::ValueMap{{"PT", engine::Value(0)}, {"NM", engine::Value(seat)}, {"LV", engine::Value(1)}});
        }
        extra.extras["players"] = engine::Value(seats);
        SceneController* scenes = SceneController::sharedController();
        scenes->moveToScene(PageNames::PAGE_BOARD, extra, false);
        frames(1);
        ASSERT_TRUE(scenes->checkCurrentPage(PageNames::PAGE_BOARD));
        wait(seconds);
        scenes->moveToScene(PageNames::PAGE_LOBBY, PageExtra(), false);
        frames(1);
        ASSERT_EQ(scenes->getCurrentPage(), page);
        closeAll();  // the feedback question after a first match
    }
    // The node's scales over the next frames, each different from the one before.
    std::vector<float> scalesOver(engine::Node* n, int count) {
        std::vector<float> seen;
        for (int i = 0; i < count; ++i) {
            frames(1);
            if (seen.empty() || seen.back() != n->getScale()) seen.push_back(n->getScale());
        }
        return seen;
    }
    // A direct start pushed the main scene with the board page: back to the lobby's scene, which
    // enters the page again.
    void backFromBoard() {
        engine::Director::getInstance()->popToRootScene();
        frames(1);
        ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene);
        SceneController::reset();
        BoardController::reset();
        closeAll();
    }
};

// Tablets shrink the layout to 0.8, lower-dimension screens (2:3 here) to 0.9, both standing on
// the bottom centre; other screens keep the description's placement. On each shape every button
// lies on the screen and a tap at its centre reaches that button and no other.
TEST_F(LobbyEntry, TheLayoutFitsEachScreenShapeAndEveryButtonTakesItsOwnTap) {
    struct Shape {
        const char* name;
        float frameWidth, frameHeight;
        bool scaled;
        float scale;
    };
    const Shape shapes[] = {
        {"tablet 3:4", 1536.f, 2048.f, true, 0.8f},
        {"lower dimension 2:3", 600.f, 900.f, true, 0.9f},
        {"phone 9:16", 1080.f, 1920.f, false, 1.f},
    };
    // The first activity detail each button counts; "" for the video tabs, which open the
    // watch-ad popup and count nothing. Offline, so online buttons stop at the guard.
    struct Button {
        const char* path;
        const char* detail;
    };
    const Button buttons[] = {
        {"mainMenu/button1", "classic2player"},          {"mainMenu/button2", "classic4player"},
        {"mainMenu/fbLoginBtn", "fb_login"},             {"othergames/fastLudoBtn", "fastludo"},
        {"othergames/createPrivateTable", "create_private"}, {"othergames/joinPrivateTable", "join_private"},
        {"othergames/saanpSeedhiBtn", "saanpseedi"},     {"othergames/playOfflineBtn", "playoffline"},
        {"tabNodes/tabButton1", ""},                     {"tabNodes/tabButton2", ""},
        {"tabNodes/tabButton3", "rateusbtn"},            {"tabNodes/tabButton5", "fblikeus"},
    };
    engine::RefPtr<engine::Node> described = engine::SceneLoader::createNode("lobbyScene.csb");
    ASSERT_NE(described, nullptr);
    setAnswer(kConnected, "false");
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        engine::Director::getInstance()->setFrameSize(shape.frameWidth, shape.frameHeight);
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        ASSERT_EQ(Globals::isTablet(), shape.scaled && shape.scale == 0.8f);
        enter();
        engine::Node* root = page->getChildByName(NodeNames::ROOT_NODE);
        ASSERT_NE(root, nullptr);
        if (shape.scaled) {
            EXPECT_FLOAT_EQ(root->getScaleX(), shape.scale);
            EXPECT_FLOAT_EQ(root->getScaleY(), shape.scale);
            EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(0.5f, 0.f));
            EXPECT_FLOAT_EQ(root->getPositionX(), visible.width * 0.5f);
        } else {
            EXPECT_FLOAT_EQ(root->getScaleX(), described->getScaleX());
            EXPECT_FLOAT_EQ(root->getScaleY(), described->getScaleY());
            EXPECT_EQ(root->getAnchorPoint(), described->getAnchorPoint());
            EXPECT_EQ(root->getPosition(), described->getPosition());
        }
        // The tab strip stays at full size whatever the layout's scale.
        EXPECT_FLOAT_EQ(node("tabNodes")->getScale(), 1.f);
        EXPECT_EQ(node("tabNodes")->getParent(), page);

        const engine::Rect screen(0.f, 0.f, visible.width, visible.height);
        for (const Button& b : buttons) {
            SCOPED_TRACE(b.path);
            engine::Node* button = node(b.path);
            ASSERT_NE(button, nullptr);
            const engine::Rect box = button->getBoundingBox();
            const engine::Vec2 low = button->getParent()->convertToWorldSpace(box.origin);
            const engine::Vec2 high = button->getParent()->convertToWorldSpace(
                box.origin + engine::Vec2(box.size.width, box.size.height));
            EXPECT_TRUE(screen.containsPoint(low) && screen.containsPoint(high))
                << "(" << low.x << ", " << low.y << ") to (" << high.x << ", " << high.y << ")";
            counted();
            ASSERT_EQ(tap(b.path), InputInjector::TapResult::TAPPED);
            std::vector<std::string> details;
            for (const std::string& c : counted()) {
                if (c.rfind("activity,1,", 0) == 0) details.push_back(c.substr(11, c.find(',', 11) - 11));
            }
            if (*b.detail) {
                EXPECT_EQ(details, std::vector<std::string>{b.detail});
            } else {
                EXPECT_TRUE(details.empty());
                EXPECT_NE(dynamic_cast<WatchAdPopup*>(popups()->getPopup(popups()->getOpenCount())), nullptr);
            }
            closeAll();
        }
        startOver();
    }
}

// Coming back from a match that started moments ago with a new-app link and an invite code
// stored: feedback, then new-app, then the private table in join mode, each drawn above the one
// before; the friend reward follows on top 1.0 s later. A banned player gets the stubborn ban
// notice in the invite's place, the code stays for a later entry, and the friend reward waits.
TEST_F(LobbyEntry, EntryPopupsStackInStepOrderAndTheBanNoticeTakesTheInvitesPlace) {
    for (const bool banned : {false, true}) {
        SCOPED_TRACE(banned ? "banned" : "not banned");
        BoardController::sharedController()->boardReady(PageExtra{});
        user()->setNewAppLink("https://apps.example.org/next");
        UserLocalStorage::getInstance()->setInviteRoomId("4321");
        user()->deserialize(engine::ValueMap{
            {"banInfo", engine::Value(engine::ValueMap{{"ban", engine::Value(banned)}, {"message", engine::Value("No.")}})}});
        user()->setSpecialReward(engine::ValueVector{engine::Value(engine::ValueMap{
            {"type", engine::Value(1)}, {"name", engine::Value("Ana")}, {"count", engine::Value(1)},
            {"bonus", engine::Value("100 coins ")}})});
        enter();
        if (banned) {
            EXPECT_EQ(stack(), (std::vector<std::string>{"feedback", "newApp", "generic:You have been banned!!"}));
            EXPECT_TRUE(popups()->isTopPopupStubborn());
            EXPECT_EQ(UserLocalStorage::getInstance()->getInviteRoomId(), "4321");
        } else {
            EXPECT_EQ(stack(), (std::vector<std::string>{"feedback", "newApp", "privateTable"}));
            EXPECT_EQ(UserLocalStorage::getInstance()->getInviteRoomId(), "");
        }
        // Drawing order follows the levels: each popup lies above the one before it.
        const std::vector<engine::Node*>& drawn = popups()->getBaseLayer()->getChildren();
        int previous = -1;
        for (int level = 1; level <= popups()->getOpenCount(); ++level) {
            int at = -1;
            for (int i = 0; i < static_cast<int>(drawn.size()); ++i) {
                if (drawn.at(static_cast<std::size_t>(i)) == popups()->getPopup(level)) at = i;
            }
            EXPECT_GT(at, previous) << "level " << level;
            previous = at;
        }
        // The one message box would take the friend reward in place of the ban notice, and its
        // "THANKS" would close every level: over a stubborn box the notice waits instead.
        wait(1.1f);
        if (banned) {
            EXPECT_EQ(stack(), (std::vector<std::string>{"feedback", "newApp", "generic:You have been banned!!"}));
            EXPECT_TRUE(popups()->isTopPopupStubborn());
            EXPECT_EQ(user()->getSpecialReward().size(), 1u);
        } else {
            EXPECT_EQ(stack(), (std::vector<std::string>{"feedback", "newApp", "privateTable", "generic:FRIEND REWARD"}));
        }
        closeAll();
        startOver();
    }
}

// The feedback popup asks only right after a match began, while at most two games are counted
// and the player has no crowns; a returning player with crowns whose counters are gone (0 or
// less in sum) gets both counters set to 1, so both classic buttons open the room list.
TEST_F(LobbyEntry, TheGameCountFixUpAndTheFeedbackWindow) {
    test_support::ClockGuard clock;
    struct Case {
        std::int64_t xp;
        int count2, count4;
        int matchSecondsAgo;  // -1: no match this run
        int after2, after4;
        bool feedback;
    };
    const Case cases[] = {
        {0, 0, 0, 5, 0, 0, true},      // a new player back from the first match
        {0, 1, 1, 5, 1, 1, true},      // two games: still asked
        {0, 2, 1, 5, 2, 1, false},     // three games
        {0, 0, 0, 60, 0, 0, false},    // the match began a minute ago
        {0, 0, 0, -1, 0, 0, false},    // no match at all
        {3, 0, 0, 5, 1, 1, false},     // crowns but no counters: fixed up, never asked
        {3, -1, 1, -1, 1, 1, false},   // a sum of 0 counts as lost
        {3, 0, 4, -1, 0, 4, false},    // one size played: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("xp " + std::to_string(c.xp) + " counts " + std::to_string(c.count2) + "/" +
                     std::to_string(c.count4) + " match " + std::to_string(c.matchSecondsAgo));
        UserLocalStorage::getInstance()->setGameCount("2ludo", c.count2);
        UserLocalStorage::getInstance()->setGameCount("4ludo", c.count4);
        user()->setXP(c.xp);
        if (c.matchSecondsAgo >= 0) {
            BoardController::sharedController()->boardReady(PageExtra{});
            engine::Clock::advance(static_cast<std::int64_t>(c.matchSecondsAgo) * 1000);
        }
        enter();
        EXPECT_EQ(UserLocalStorage::getInstance()->getGameCount("2ludo"), c.after2);
        EXPECT_EQ(UserLocalStorage::getInstance()->getGameCount("4ludo"), c.after4);
        EXPECT_EQ(stack(), c.feedback ? std::vector<std::string>{"feedback"} : std::vector<std::string>{});
        closeAll();
        // The buttons follow the stored counters: a size never played starts room 1 at once.
        for (const auto& [path, after] : {std::pair<const char*, int>{"mainMenu/button1", c.after2},
                                          {"mainMenu/button2", c.after4}}) {
            SCOPED_TRACE(path);
            SceneController::reset();
            ASSERT_EQ(tap(path), InputInjector::TapResult::TAPPED);
            if (after != 0) {
                EXPECT_NE(dynamic_cast<SelectRoomPopup*>(popups()->getPopup(popups()->getOpenCount())), nullptr);
                EXPECT_EQ(SceneController::sharedController()->requestedPage(), "");
                closeAll();
            } else {
                EXPECT_EQ(popups()->getOpenCount(), 0);
                EXPECT_EQ(SceneController::sharedController()->requestedPage(), "boardPage");
                EXPECT_EQ(SceneController::sharedController()->requestedExtra().roomType, 1);
                backFromBoard();
            }
        }
        startOver();
    }
}

// Friend rewards come one at a time: the first 1.0 s after entry, each next one 0.5 s after the
// "THANKS" of the one before. A notice without text ends the chain; what is queued behind it
// waits for the next entry.
TEST_F(LobbyEntry, FriendRewardsFollowEachThanksAfterHalfASecondUntilANoticeWithoutText) {
    const auto notice = [](int type, const char* name, int count, const char* bonus) {
        engine::ValueMap m{{"type", engine::Value(type)}, {"name", engine::Value(name)}, {"count", engine::Value(count)}};
        if (*bonus) m["bonus"] = engine::Value(bonus);
        return m;
    };
    const engine::ValueMap first = notice(2, "Ben", 3, "500 coins ");
    const engine::ValueMap second = notice(1, "Ana", 1, "100 coins ");
    const engine::ValueMap last = notice(2, "Cy", 1, "50 coins ");
    user()->setSpecialReward(engine::ValueVector{engine::Value(first), engine::Value(second),
                                                 engine::Value(notice(1, "Dee", 1, "")), engine::Value(last)});
    enter();
    const auto shows = [this](const engine::ValueMap& expected) {
        ASSERT_EQ(stack(), std::vector<std::string>{"generic:FRIEND REWARD"});
        PopupLayer* box = popups()->getPopup(1);
        EXPECT_EQ(popupText(box, "normalContent"), ViewUtils::getSpecialRewardMessage(expected));
        EXPECT_EQ(popupText(box, "gpBtnLeft/text"), "THANKS");
        EXPECT_FALSE(engine::isNodeShown(engine::findNodeByPath(box->getChildren().front(), "gpBtnRight")));
        EXPECT_FALSE(popups()->isTopPopupStubborn());
    };
    wait(0.9f);
    EXPECT_EQ(popups()->getOpenCount(), 0);
    wait(0.2f);
    shows(first);
    ASSERT_EQ(input.tapNode("genericPopup/gpBtnLeft"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(popups()->getOpenCount(), 0);
    wait(0.4f);
    EXPECT_EQ(popups()->getOpenCount(), 0);
    wait(0.2f);
    shows(second);
    ASSERT_EQ(input.tapNode("genericPopup/gpBtnLeft"), InputInjector::TapResult::TAPPED);
    wait(2.0f);
    EXPECT_EQ(popups()->getOpenCount(), 0);  // the notice without text ended the chain
    ASSERT_EQ(user()->getSpecialReward().size(), 1u);

    reenter();
    wait(1.1f);
    shows(last);
    ASSERT_EQ(input.tapNode("genericPopup/gpBtnLeft"), InputInjector::TapResult::TAPPED);
    wait(1.0f);
    EXPECT_EQ(popups()->getOpenCount(), 0);
    EXPECT_TRUE(user()->getSpecialReward().empty());
}

// The chest's toggle reaches only an entered page: a chest that came ready while the player was
// away (in a match) shows its ready view and attract loop as soon as the lobby is entered again.
TEST_F(LobbyEntry, AChestThatCameReadyWhileAwayShowsReadyOnReturn) {
    user()->deserialize(engine::ValueMap{{"chest", engine::Value(engine::ValueMap{{"interval", engine::Value(2)}})}});
    enterThroughMainScene();
    engine::Node* ready = node("tabNodes/tabButton4/view1");
    engine::Node* counting = node("tabNodes/tabButton4/view2");
    ASSERT_EQ(tap("tabNodes/tabButton4"), InputInjector::TapResult::TAPPED);
    ASSERT_TRUE(counting->isVisible());
    boardRoundTrip(2.5f);
    ASSERT_FLOAT_EQ(user()->getNextChestTime(), 0.f);
    EXPECT_TRUE(ready->isVisible());
    EXPECT_FALSE(counting->isVisible());
    EXPECT_TRUE(page->getTimeline()->isPlaying());
    // The loop moves: its frame advances and the chest's icon pulses.
    const int frame = page->getTimeline()->getCurrentFrame();
    frames(3);
    EXPECT_NE(page->getTimeline()->getCurrentFrame(), frame);
    EXPECT_GT(scalesOver(node("tabNodes/tabButton4/view1/icon"), 10).size(), 5u);
    // And a tap claims it.
    ASSERT_EQ(tap("tabNodes/tabButton4"), InputInjector::TapResult::TAPPED);
    EXPECT_FLOAT_EQ(user()->getNextChestTime(), 2.f);
    EXPECT_TRUE(counting->isVisible());
}

// Every later entry still animates: after each match the chest pulses and the top bar's coin
// counter reacts to each landing, as on the first visit.
TEST_F(LobbyEntry, AfterEachBoardRoundTripTheChestPulsesAndTheTopBarReactsToLandings) {
    enterThroughMainScene();
    HudLayer* bar = HudController::sharedController()->getHudLayer();
    ASSERT_NE(bar, nullptr);
    engine::Node* coin = bar->getRootNode()->getChildByName("coinContainer")->getChildByName("coin");
    for (int trip = 1; trip <= 2; ++trip) {
        SCOPED_TRACE("after match " + std::to_string(trip));
        boardRoundTrip();
        ASSERT_EQ(bar->getParent(), page);
        EXPECT_GT(scalesOver(node("tabNodes/tabButton4/view1/icon"), 10).size(), 5u);
        const float resting = coin->getScale();
        UserController::sharedController()->addToPendingHudChange(reward(0, 5, 0));
        const std::vector<float> seen = scalesOver(coin, 45);
        EXPECT_GT(*std::max_element(seen.begin(), seen.end()), resting + 0.1f);
        wait(2.5f);
        ASSERT_TRUE(bar->canShowPendingHudChange());
    }
}

}  // namespace
