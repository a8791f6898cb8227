// The lobby page and its top bar in a running scene, by touch, against the recording host
// classes: the nodes as set up, every button connected and not, the back key, the entries and
// the reward fly-in on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/UserLocalStorage.h"
#include "Popups/GenericPopup.h"
#include "Popups/PopupController.h"
#include "Popups/PrivateTablePopup.h"
#include "Popups/SelectRoomPopup.h"
#include "Popups/StartOfflinePopup.h"
#include "Popups/WatchAdPopup.h"
#include "Profile/Reward.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/HudController.h"
#include "Shell/HudLayer.h"
#include "Shell/LobbyController.h"
#include "Shell/LobbyPage.h"
#include "LobbyFixture.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/Text.h"
#include "support/FrameDriver.h"
#include "support/HttpTestServer.h"
#include "engine/2d/Sprite.h"
#include "engine/image/Image.h"
#include "engine/network/HttpClient.h"
#include "support/jvm/HostJvm.h"

namespace {

using engine::InputInjector;

using lobby_test::kConnected;
using lobby_test::Lobby;

// Reads the page one frame after its first entry, so both what set-up does and what the entry
// itself changes must leave these values. The chest's two views are checked as a pair: view1 shown
// and view2 hidden is the ready state.
TEST_F(Lobby, SetUpGivesEveryNodeItsVisibilityStateAndTag) {
    enter();
    struct Row {
        const char* path;
        bool visible;
        int tag;
    };
    const Row rows[] = {
        {"tabNodes/tabButton1", true, LobbyPage::kTabTag},   {"tabNodes/tabButton2", true, LobbyPage::kTabTag},
        {"tabNodes/tabButton3", true, LobbyPage::kTabTag},   {"tabNodes/tabButton5", true, LobbyPage::kTabTag},
        {"tabNodes/tabButton4", true, -1},                   {"tabNodes/tabButton4/view1", true, -1},
        {"tabNodes/tabButton4/view2", false, -1},            {"chestWarning", false, -1},
        {"mainMenu/button1", true, LobbyPage::kMatchButtonTag}, {"mainMenu/button2", true, LobbyPage::kMatchButtonTag},
        {"mainMenu/fbLoginBtn", true, -1},                   {"othergames/fastLudoBtn", true, -1},
        {"othergames/createPrivateTable", true, -1},         {"othergames/joinPrivateTable", true, -1},
        {"othergames/saanpSeedhiBtn", true, -1},             {"othergames/playOfflineBtn", true, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        engine::Node* n = node(row.path);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->isVisible(), row.visible);
        // -1 in a row means the tag is not compared, so such a row checks just existence and
        // visibility.
        if (row.tag >= 0) {
            EXPECT_EQ(n->getTag(), row.tag);
        }
    }
    // A new player's chest is ready.
    // The tab strip leaves the scaled root for the page itself.
    EXPECT_EQ(page->getChildByName("tabNodes")->getParent(), page);
    // node() falls back to the root node when the page has no child of a name, so the rows above
    // pass wherever the strip hangs. Asking the page directly, as here and just above, tells which
    // level a node is on.
    EXPECT_NE(page->getChildByName(NodeNames::ROOT_NODE), nullptr);
    // The top bar came along.
    EXPECT_EQ(HudController::sharedController()->getHudLayer()->getParent(), page);
}

// The connected mark is stored before enter(), so the page is built and entered with it already in
// place. The opposite case, a visible button for a guest, is a row of the set-up test.
TEST_F(Lobby, TheSocialLoginButtonIsHiddenWhenAlreadyConnected) {
    UserLocalStorage::getInstance()->markConnected(true);
    enter();
    EXPECT_FALSE(node("mainMenu/fbLoginBtn")->isVisible());
}

// Taps each row's button on one page that is entered once, and checks both what was counted and
// what opened. The connection answer changes between taps, so a button has to ask for it when it
// is tapped; a value remembered from the entry would fail the rows that differ.
TEST_F(Lobby, EveryButtonCountsAndActsConnectedAndNot) {
    enum class Effect { ROOMS, DIRECT, PRIVATE, OFFLINE, WATCH_AD, NO_NETWORK };
    struct Row {
        const char* path;
        bool connected;
        std::vector<std::string> counts;
        Effect effect;
    };
    // The counts are whole strings, so the place of "disconnected" matters: it is the last field
    // for most buttons but the one before it for joinPrivateTable. An empty list means that the
    // tap must add no activity count at all. The offline button and the first video tab open their
    // popups without a connection, so neither may stop at the network guard.
    const Row rows[] = {
        {"mainMenu/button1", false, {"activity,1,classic2player,lobby_btn,disconnected"}, Effect::NO_NETWORK},
        {"mainMenu/button2", false, {"activity,1,classic4player,lobby_btn,disconnected"}, Effect::NO_NETWORK},
        {"othergames/fastLudoBtn", true, {"activity,1,fastludo,lobby_btn,"}, Effect::ROOMS},
        {"othergames/fastLudoBtn", false, {"activity,1,fastludo,lobby_btn,disconnected"}, Effect::NO_NETWORK},
        {"othergames/createPrivateTable", true, {"activity,1,create_private,main,"}, Effect::PRIVATE},
        {"othergames/createPrivateTable", false, {"activity,1,create_private,main,disconnected"}, Effect::NO_NETWORK},
        {"othergames/joinPrivateTable", true, {"activity,1,join_private,,"}, Effect::PRIVATE},
        {"othergames/joinPrivateTable", false, {"activity,1,join_private,disconnected,"}, Effect::NO_NETWORK},
        {"othergames/saanpSeedhiBtn", true, {"activity,1,saanpseedi,lobby_btn,"}, Effect::ROOMS},
        {"othergames/playOfflineBtn", false, {"activity,1,playoffline,lobby_btn,"}, Effect::OFFLINE},
        {"tabNodes/tabButton1", false, {}, Effect::WATCH_AD},
        {"tabNodes/tabButton2", true, {}, Effect::WATCH_AD},
        {"tabNodes/tabButton4", false, {}, Effect::NO_NETWORK},
    };
    enter();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.path) + (row.connected ? " connected" : " offline"));
        setAnswer(kConnected, row.connected ? "true" : "false");
        // A page request left by an earlier row would otherwise still be readable through
        // requestedPage(), so every row begins with a fresh controller.
        SceneController::reset();
        ASSERT_EQ(tap(row.path), InputInjector::TapResult::TAPPED);
        std::vector<std::string> got;
        for (const std::string& c : counted()) {
            // Other kinds of count, such as "funnel" or "perform", may come with a tap and are
            // left out here; the comparison below is exact in number and order for the activity
            // counts.
            if (c.rfind("activity,", 0) == 0) got.push_back(c);
        }
        EXPECT_EQ(got, row.counts);
        switch (row.effect) {
            case Effect::ROOMS: EXPECT_NE(top<SelectRoomPopup>(), nullptr); break;
            case Effect::DIRECT: EXPECT_EQ(SceneController::sharedController()->requestedPage(), "boardPage"); break;
            case Effect::PRIVATE: EXPECT_NE(top<PrivateTablePopup>(), nullptr); break;
            case Effect::OFFLINE: EXPECT_NE(top<StartOfflinePopup>(), nullptr); break;
            case Effect::WATCH_AD: EXPECT_NE(top<WatchAdPopup>(), nullptr); break;
            case Effect::NO_NETWORK: EXPECT_NE(top<GenericPopup>(), nullptr); break;
        }
        // Clears the stack before the next row, and the 0.4 s (12 frames) lets the closing finish.
        // A popup still on top could take the next tap or be mistaken for that row's result.
        PopupController::sharedController()->closePopup(true);
        wait(0.4f);
    }
}

// Just the two-player counter is stored, so the two classic buttons must part ways on the same
// page: button1 finds 3 and opens the room list, button2 finds 0 and starts at once. The player
// has no crowns, so the entry's fix-up leaves the 0 alone.
TEST_F(Lobby, ClassicMatchesOpenTheRoomListOnceASizeWasPlayedAndFastLudoPicksItsModeByFlag) {
    UserLocalStorage::getInstance()->setGameCount("2ludo", 3);
    enter();
    ASSERT_EQ(tap("mainMenu/button1"), InputInjector::TapResult::TAPPED);
    EXPECT_NE(top<SelectRoomPopup>(), nullptr);
    // An open list must not have asked for a board yet; the request belongs to the choice of a
    // room.
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), "");
    PopupController::sharedController()->closePopup(true);
    wait(0.4f);
    // Fast Ludo against bots unless the real-fast flag is set.
    for (const auto& [flag, mode] : {std::pair<int, BattleMode>{0, Mode::BOTS}, {1, Mode::ONLINE}}) {
        // Only the experiment part is given. The user object is changed under a page that is
        // already entered, which is why the page has to be entered again before the tap.
        user()->deserialize(engine::ValueMap{{"experiment", engine::Value(engine::ValueMap{{"FL", engine::Value(flag)}})}});
        // The false keeps the page's actions and state, so this is a plain leave and return rather
        // than an end of the page.
        scene->removeChild(page, false);
        scene->addChild(page);  // the flag is read from the user fetched at entry
        frames(1);
        ASSERT_EQ(tap("othergames/fastLudoBtn"), InputInjector::TapResult::TAPPED);
        SelectRoomPopup* rooms = top<SelectRoomPopup>();
        ASSERT_NE(rooms, nullptr);
        // Flag 0 must give BOTS and flag 1 ONLINE. Variation and player count stay the same for
        // both, which shows that the flag moves nothing but the mode.
        EXPECT_EQ(rooms->getBattleMode(), mode) << "flag " << flag;
        EXPECT_EQ(rooms->getVariation(), Variant::FAST);
        EXPECT_EQ(rooms->getPlayers(), 2);
        PopupController::sharedController()->closePopup(true);
        wait(0.4f);
    }
    // Never a 4-player match: straight to room 1, without the list.
    ASSERT_EQ(tap("mainMenu/button2"), InputInjector::TapResult::TAPPED);
    // No popup may be open, otherwise the list was shown after all. The request then carries what
    // the list would have supplied, with room 1 as the default.
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 0);
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), "boardPage");
    EXPECT_EQ(SceneController::sharedController()->requestedExtra().players, 4);
    EXPECT_EQ(SceneController::sharedController()->requestedExtra().roomType, 1);
    EXPECT_EQ(SceneController::sharedController()->requestedExtra().battleMode, Mode::ONLINE);
}

// One key has three outcomes, chosen by what lies on top of the stack: nothing open asks to quit,
// an ordinary popup closes, a stubborn one stays. The steps run in that order on one page, so each
// press starts from the stack the last one left.
TEST_F(Lobby, TheBackKeyRespectsStubbornPopupsClosesOthersAndElseAsksToQuit) {
    enter();
    // No popup: "Exit?"; its "NO" closes it.
    input.pressBack();
    ASSERT_NE(top<GenericPopup>(), nullptr);
    // The same question is an ordinary popup, so the second press closes it instead of stacking
    // another on top; the count goes 0, 1, 0.
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    // An ordinary popup closes.
    input.pressBack();
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 0);
    wait(0.3f);
    // A stubborn one stays; only the count.
    counted();
    // The last argument makes the popup stubborn. Its button handler is empty, so whatever happens
    // to the stack afterwards comes from the key alone.
    PopupController::sharedController()->openGenericPopup("S", "s", "OK", "", [] {}, nullptr, true);
    input.pressBack();
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    // The log was emptied before the popup opened, so an exact match shows that the key press is
    // counted once even when it changes nothing on screen.
    EXPECT_EQ(counted(), std::vector<std::string>{"activity,1,back_btn,,"});
}

// "Exit?" answered "YES": the exit is counted and the application ends; "NO" only closes it.
TEST_F(Lobby, ExitAnsweredYesEndsTheApplicationAndNoClosesTheQuestion) {
    // "NO" is tried first because "YES" requests the end of the application, after which the page
    // could not be used for a second question. The right button is "NO" and the left one "YES".
    enter();
    input.pressBack();
    ASSERT_NE(top<GenericPopup>(), nullptr);
    // Gives the question time to finish opening before its button is tapped.
    wait(0.3f);
    ASSERT_EQ(input.tapNode("genericPopup/gpBtnRight"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 0);
    EXPECT_FALSE(engine::Director::getInstance()->isEndRequested());
    wait(0.3f);
    counted();
    input.pressBack();
    wait(0.3f);
    ASSERT_EQ(input.tapNode("genericPopup/gpBtnLeft"), InputInjector::TapResult::TAPPED);
    const std::vector<std::string> counts = counted();
    // Searched for rather than compared as a whole, since the list also holds the back key's own
    // count from the press that opened the question.
    EXPECT_NE(std::find(counts.begin(), counts.end(), "funnel,1,lobby_exit,,"), counts.end());
    EXPECT_TRUE(engine::Director::getInstance()->isEndRequested());
}

// Two separate promises of the page: its key listener does not pile up over entries, and a press
// that ends away from a tab puts the tab's icon back without acting.
TEST_F(Lobby, EnteringThreeTimesLeavesOneKeyListenerAndACancelledPressRestoresTheIcon) {
    enter();
    for (int i = 0; i < 2; ++i) {
        // Leaves without clean-up and returns, so anything an entry registers and the exit does
        // not take back would still be there. With one listener left over per entry, the single
        // press below would be counted three times.
        scene->removeChild(page, false);
        scene->addChild(page);
        frames(1);
    }
    counted();
    input.pressBack();
    EXPECT_EQ(counted(), std::vector<std::string>{"activity,1,back_btn,,"});
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    PopupController::sharedController()->closePopup(true);
    wait(0.3f);

    auto* tab = dynamic_cast<engine::ui::Widget*>(node("tabNodes/tabButton3"));
    ASSERT_NE(tab, nullptr);
    engine::Node* icon = tab->getChildByName("icon");
    const engine::Vec2 at = InputInjector::worldCenterOf(tab);
    // The touch goes down at the tab's centre and is let go 200 units above it, so the press is
    // cancelled. Its icon must come back to scale 1 and the tab's action must not run.
    input.drag(at, at + engine::Vec2(0.f, 200.f));
    wait(0.3f);
    EXPECT_FLOAT_EQ(icon->getScale(), 1.f);
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 0);
}

// Follows one mixed reward of 2 gems, 25 coins and 7 crowns from the queue to the player's totals.
// Coins fly first and gems after them, and the bar refuses further rewards until the tail after
// the last landing is over.
TEST_F(Lobby, TheTopBarFliesCoinsInChunkByChunkThenGemsAndStaysBusyTwoSecondsAfter) {
    enter();
    HudLayer* bar = HudController::sharedController()->getHudLayer();
    ASSERT_NE(bar, nullptr);
    engine::Node* counter = bar->getRootNode()->getChildByName("coinContainer")->getChildByName("coinCount");
    // Totals are taken before the reward is queued, since the credit comes landing by landing and
    // the test looks at the difference.
    const std::int64_t before = user()->getCoins();
    const int gemsBefore = user()->getPotions();
    UserController::sharedController()->addToPendingHudChange(reward(2, 25, 7));
    frames(1);
    // One frame is enough for the bar to take the reward from the queue, and it counts as busy
    // from then on, well before the first landing.
    EXPECT_FALSE(bar->canShowPendingHudChange());
    // Chunk i lands at 0.8 + 0.05 i: 2, 2, 2, 2, 2, 3, 3, 3, 3, 3.
    std::vector<std::int64_t> landed;
    for (int f = 0; f < 45; ++f) {
        // A frame is 0.033 s and landings are 0.05 s apart, so two never fall into one frame and
        // each step of the total is seen. The total is recorded when it differs from the last one:
        // 0 is passed over, 2 is stored, a second 2 is skipped, 4 is stored.
        frames(1);
        const std::int64_t gained = user()->getCoins() - before;
        if (landed.empty() ? gained != 0 : gained != landed.back()) landed.push_back(gained);
    }
    // 25 coins in ten chunks is 2 each with 5 left over, and the last five chunks take one more: 5
    // x 2 + 5 x 3 = 25. No coin may be lost or added by the division.
    EXPECT_EQ(landed, (std::vector<std::int64_t>{2, 4, 6, 8, 10, 13, 16, 19, 22, 25}));
    EXPECT_EQ(text(counter), Globals::getLocaleNumber(before + 25, true, false, true, false, false, false));
    // Gems start at the coins' end (1.3 s) and land from 2.1 s on.
    wait(1.5f);
    EXPECT_EQ(user()->getPotions(), gemsBefore + 2);
    // About 3.0 s have passed since the reward was queued. The gems are credited, but the two
    // seconds after a landing at 2.1 s or later end at 4.1 s at the earliest, so the bar is still
    // busy. The next wait goes to about 5.0 s.
    EXPECT_FALSE(bar->canShowPendingHudChange());
    wait(2.0f);
    EXPECT_TRUE(bar->canShowPendingHudChange());
    EXPECT_EQ(user()->getXP(), 0);  // crowns are neither animated nor credited
}

// Three rules for when the bar takes a queued reward: not while it is hidden, at once and without
// becoming busy for crowns alone, and not before the current flight's end call when coins are
// flying.
TEST_F(Lobby, AHiddenBarWaitsCrownsAloneLeaveItFreeAndABusyBarHoldsTheNextReward) {
    enter();
    HudLayer* bar = HudController::sharedController()->getHudLayer();
    bar->setVisible(false);
    UserController::sharedController()->addToPendingHudChange(reward(0, 0, 5));
    wait(1.0f);
    // The reward must stay queued, not be dropped, during the whole second for which the bar is
    // hidden.
    EXPECT_TRUE(UserController::sharedController()->isPendingHudChange());
    bar->setVisible(true);
    frames(1);
    EXPECT_FALSE(UserController::sharedController()->isPendingHudChange());
    EXPECT_TRUE(bar->canShowPendingHudChange());  // nothing flies
    EXPECT_EQ(user()->getXP(), 0);
    // Crowns alone never make the bar busy (their end call still comes 2.0 s later). A coin
    // reward then holds the next one until its own end call, 2.0 s after its last landing
    // (0.8 + 0.05 x 10 s).
    wait(2.1f);
    // The crowns' late end call has passed by now. Had it still been on its way, it could have
    // freed the bar in the middle of the coin flight and let the second reward through too early.
    UserController::sharedController()->addToPendingHudChange(reward(0, 10, 0));
    UserController::sharedController()->addToPendingHudChange(reward(0, 10, 0));
    frames(1);
    EXPECT_FALSE(bar->canShowPendingHudChange());
    EXPECT_TRUE(UserController::sharedController()->isPendingHudChange());
    wait(3.2f);
    // One frame plus 3.2 s is 97 frames, or 3.23 s, just short of the end call at 1.3 + 2.0 = 3.3
    // s. The six frames that follow bring it to 3.43 s, so the two checks enclose that moment.
    EXPECT_TRUE(UserController::sharedController()->isPendingHudChange());
    wait(0.2f);
    EXPECT_FALSE(UserController::sharedController()->isPendingHudChange());
}

// Removing the page with clean-up stops the actions that would have made the remaining landings.
// The bar has to settle the reward then, or the player would lose coins already taken from the
// queue.
TEST_F(Lobby, LeavingForGoodMidFlightCreditsWhatIsInTheAirAndFreesTheBar) {
    enter();
    HudLayer* bar = HudController::sharedController()->getHudLayer();
    const std::int64_t before = user()->getCoins();
    UserController::sharedController()->addToPendingHudChange(reward(0, 25, 0));
    wait(0.9f);
    const std::int64_t landedSoFar = user()->getCoins() - before;
    // 0.9 s lies between the first landing at 0.85 s and the last at 1.3 s. The second chunk is
    // due exactly at 0.9 s, so 2 or 4 coins are possible and the test asks only for a part of the
    // 25.
    EXPECT_GT(landedSoFar, 0);
    EXPECT_LT(landedSoFar, 25);
    // Holds the bar past the removal of its parent, so that it can still be asked below whether it
    // is free.
    engine::RefPtr<HudLayer> keep = bar;
    page->removeFromParent();  // with clean-up
    // Cleared because TearDown would otherwise remove the page a second time through a pointer
    // that may no longer be valid.
    page = nullptr;
    // The rest is credited once and at once: with 2 landed, 23 are added here. Crediting the whole
    // reward again would give 27.
    EXPECT_EQ(user()->getCoins(), before + 25);
    EXPECT_TRUE(bar->canShowPendingHudChange());
}


// The chest button has two meanings, chosen by the time left: at zero it pays the bonus and starts
// the countdown at the full interval, and otherwise it shows how often the chest comes.
TEST_F(Lobby, TheChestClaimsWhenReadyAndOtherwiseTellsItsPeriod) {
    enter();
    engine::Node* ready = node("tabNodes/tabButton4/view1");
    engine::Node* counting = node("tabNodes/tabButton4/view2");
    ASSERT_TRUE(ready->isVisible());
    const std::int64_t coins = user()->getCoins();
    ASSERT_EQ(tap("tabNodes/tabButton4"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(played("bonus.mp3"));
    EXPECT_FALSE(ready->isVisible());
    EXPECT_TRUE(counting->isVisible());
    EXPECT_FLOAT_EQ(user()->getNextChestTime(), static_cast<float>(user()->getChestInterval()));
    const std::vector<std::string> counts = counted();
    // The bonus stands in the count's amount field, where most other activity counts have 1.
    EXPECT_NE(std::find(counts.begin(), counts.end(), "activity," + std::to_string(user()->getBonusAmount()) +
                                                          ",bonus_got,,"),
              counts.end());
    // The bar credits the bonus as it lands.
    wait(1.5f);
    // The tap itself only sends the coins on their way. The balance is therefore read after the
    // flight, together with the countdown that has been running meanwhile.
    EXPECT_EQ(user()->getCoins(), coins + user()->getBonusAmount());
    // The label works in whole seconds with the fraction cut off: 3598.5 s left is shown as 3598
    // s.
    EXPECT_EQ(text(node("tabNodes/tabButton4/view2/timeleft")),
              Globals::formatTimeEasy(static_cast<std::int64_t>(user()->getNextChestTime())));

    struct Case {
        int interval;
        std::string message;
    };
    const std::string bonus = std::to_string(user()->getBonusAmount());
    // The wording follows the interval in seconds: 3600 is one hour in the singular, 7200 gives 2
    // hours, 86400 is a day. 172800 matches no wording, so the period is left out and the sentence
    // ends after "coins" with its space.
    const Case cases[] = {{3600, "Get FREE " + bonus + " coins every 1 hour"},
                          {7200, "Get FREE " + bonus + " coins every 2 hours"},
                          {86400, "Get FREE " + bonus + " coins every day"},
                          {172800, "Get FREE " + bonus + " coins "}};
    for (const Case& c : cases) {
        // Changes the interval but not the time left, so the chest goes on counting and each tap
        // explains instead of claiming.
        user()->deserialize(engine::ValueMap{{"chest", engine::Value(engine::ValueMap{{"interval", engine::Value(c.interval)}})}});
        ASSERT_EQ(tap("tabNodes/tabButton4"), InputInjector::TapResult::TAPPED);
        EXPECT_EQ(text(node("chestWarning/text")), c.message);
        EXPECT_TRUE(node("chestWarning")->isVisible());
    }
    // The ticker rises and fades; leaving hides it.
    wait(3.5f);
    // Faded out is not hidden: the node is still marked visible with opacity 0, and leaving the
    // page is what turns the visibility off.
    EXPECT_EQ(node("chestWarning")->getOpacity(), 0);
    scene->removeChild(page, false);
    EXPECT_FALSE(node("chestWarning")->isVisible());
    scene->addChild(page);
}

// The stored code is the sign that an invite is still open. Opening the private table empties it,
// so a later entry does not open the table again; a ban blocks that step and leaves the code as it
// was.
TEST_F(Lobby, AnInviteIsUsedOnceAndABannedPlayerGetsTheStubbornNoticeInstead) {
    UserLocalStorage::getInstance()->setInviteRoomId("4321");
    enter();
    EXPECT_NE(top<PrivateTablePopup>(), nullptr);
    EXPECT_EQ(UserLocalStorage::getInstance()->getInviteRoomId(), "");
    PopupController::sharedController()->closePopup(true);
    wait(0.4f);

    UserLocalStorage::getInstance()->setInviteRoomId("999");
    user()->deserialize(engine::ValueMap{{"banInfo", engine::Value(engine::ValueMap{{"ban", engine::Value(true)},
                                                                                    {"message", engine::Value("No.")}})}});
    scene->removeChild(page, false);
    scene->addChild(page);
    frames(1);
    ASSERT_NE(top<GenericPopup>(), nullptr);
    EXPECT_TRUE(PopupController::sharedController()->isTopPopupStubborn());
    EXPECT_EQ(UserLocalStorage::getInstance()->getInviteRoomId(), "999");
    // Discards the host calls made so far, so that the e-mail call found below can come only from
    // the tap.
    hostCalls();
    ASSERT_EQ(input.tapNode("genericPopup/gpBtnRight"), InputInjector::TapResult::TAPPED);
    EXPECT_NE(hostCalls().find("initiateEmail"), std::string::npos);
    // The contact button starts an e-mail but does not close the notice, and the back key cannot
    // close it either, so a banned player stays behind it.
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    input.pressBack();
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
}

// Back from the background while banned: a stored invite waits behind the ban notice, as it does
// at entry. Over another stubborn popup (the new-app notice) it opens as before.
TEST_F(Lobby, AnInviteOnTheWayBackFromTheBackgroundWaitsOnlyForABannedPlayer) {
    // The ban is set before entry, so its notice is already open when the invite event arrives.
    user()->deserialize(engine::ValueMap{{"banInfo", engine::Value(engine::ValueMap{{"ban", engine::Value(true)},
                                                                                    {"message", engine::Value("No.")}})}});
    enter();
    ASSERT_NE(top<GenericPopup>(), nullptr);
    UserLocalStorage::getInstance()->setInviteRoomId("555");
    publish(Events::EVENT_INVITE_ROOM_ID);
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    EXPECT_TRUE(PopupController::sharedController()->isTopPopupStubborn());
    EXPECT_EQ(UserLocalStorage::getInstance()->getInviteRoomId(), "555");

    startOver();
    user()->setNewAppLink("https://apps.example.org/next");
    // startOver() keeps the store, so "555" from the first half is still there. Without this line
    // the entry would use it and open the private table before the event under test is sent.
    UserLocalStorage::getInstance()->setInviteRoomId("");
    enter();
    ASSERT_TRUE(PopupController::sharedController()->isTopPopupStubborn());
    UserLocalStorage::getInstance()->setInviteRoomId("556");
    publish(Events::EVENT_INVITE_ROOM_ID);
    EXPECT_NE(top<PrivateTablePopup>(), nullptr);
    // The two are the new-app notice and the private table above it. A stubborn popup alone
    // therefore does not hold an invite back; the ban does.
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 2);
    EXPECT_EQ(UserLocalStorage::getInstance()->getInviteRoomId(), "");
}

TEST_F(Lobby, ALoginPayloadThatIsNoMapFailsAndEnablesTheButtonAndAMapQueuesTheRestart) {
    enter();
    auto* login = dynamic_cast<engine::ui::Widget*>(node("mainMenu/fbLoginBtn"));
    // Puts the button in the state of a login under way, so that the check after the event shows a
    // real change.
    login->setEnabled(false);
    publish(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, engine::Value("oops"));
    EXPECT_TRUE(login->isEnabled());
    ASSERT_NE(top<GenericPopup>(), nullptr);
    const std::vector<std::string> counts = counted();
    // A payload of the wrong type is counted twice, once as an exception and once as a failed
    // login, and the player sees the ordinary notice instead of a button that stays dead.
    EXPECT_NE(std::find(counts.begin(), counts.end(), "perform,1,except_fb_success,lobby,"), counts.end());
    EXPECT_NE(std::find(counts.begin(), counts.end(), "activity,1,fb_login,failed,lobby"), counts.end());
    PopupController::sharedController()->closePopup(true);

    // A started game, so that the soft restart acts.
    StateMachineController::sharedController()->initializeStateMachines();
    // The restart lets go of the page, but the test goes on reading its parent afterwards. This
    // reference keeps it alive until the test ends.
    engine::RefPtr<LobbyPage> keep(page);
    publish(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS,
            engine::Value(engine::ValueMap{{"snuid", engine::Value("77")}, {"firstName", engine::Value("Ana")},
                                           {"accessToken", engine::Value("secret")}}));
    // The login is stored during the delivery itself, before the restart, so it is there for the
    // game that starts anew.
    EXPECT_TRUE(UserLocalStorage::getInstance()->isGameCentreEnabled());
    // The restart waits for the delivery to end: the page and its controller are still here.
    EXPECT_EQ(page->getParent(), scene);
    // exists() looks without creating; sharedController() would make a new controller and hide
    // whether the old one was gone. The restart has to wait because the event is being handled by
    // the page it is about to drop.
    EXPECT_TRUE(Singleton<LobbyController>::exists());
    // On the next pass it runs: the lobby's controller is gone and the splash scene shows.
    frames(1);
    EXPECT_FALSE(Singleton<LobbyController>::exists());
    ASSERT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getName(), "SplashScene");
    // The extra reference ends with this test, before TearDown runs, so the fixture's plain
    // pointer has to be cleared here.
    page->removeFromParent();
    page = nullptr;
}

// Runs the real download against a server inside the test: an 80 x 80 image is encoded as PNG,
// served, fetched for a stored player id and fitted to the bar by its height.
TEST_F(Lobby, TheTopBarsPictureFromTheServerIsFortyPointsTall) {
    test_support::HttpTestServer pictures;
    std::vector<unsigned char> rgba(80 * 80 * 4);
    // The fixed seed gives the same pixels on each run.
    std::mt19937 random(3);
    for (unsigned char& b : rgba) b = static_cast<unsigned char>(random());
    const std::vector<unsigned char> png = engine::Image::encodePNG(rgba.data(), 80, 80, true);
    test_support::HttpTestServer::Answer answer;
    answer.body = std::string(png.begin(), png.end());
    answer.contentType = "image/png";
    pictures.setAnswer(answer);
    // The base address is static and outlives this test, so the old one is kept and put back at
    // the end.
    const std::string base = UserLocalStorage::getProfilePicBaseUrl();
    // Address and id have to be in place before enter(), which brings in the bar that asks for the
    // picture.
    UserLocalStorage::setProfilePicBaseUrl(pictures.url("/"));
    UserLocalStorage::getInstance()->setSnuid("77");
    enter();
    auto* picture = dynamic_cast<engine::Sprite*>(
        HudController::sharedController()->getHudLayer()->getRootNode()->getChildByName("dpHolder")->getChildByName("defaultpic"));
    ASSERT_NE(picture, nullptr);
    // The answer comes over a real connection, so no fixed number of virtual frames is sure to be
    // enough. A scale other than 1 is the sign that the picture has arrived and been fitted.
    EXPECT_TRUE(test_support::driveFramesUntil([picture] { return picture->getScaleY() != 1.f; }));
    // Height times scale is compared, not the scale alone: a content height of 80 shown at 40
    // needs 0.5. The equal x scale below shows that the picture is not stretched.
    EXPECT_FLOAT_EQ(picture->getContentSize().height * picture->getScaleY(), HudLayer::kPictureHeight);
    EXPECT_FLOAT_EQ(picture->getScaleX(), picture->getScaleY());
    // The bar goes first and then the HTTP client, so nothing is still asking the local server
    // when it is destroyed at the end of this test.
    HudController::reset();
    engine::HttpClient::destroyInstance();
    UserLocalStorage::setProfilePicBaseUrl(base);
}

// The controller listens to nothing of its own; the page's listeners live only while it is
// entered.
TEST_F(Lobby, TheControllersListenersAreNoneAndThePagesGoWithIt) {
    enter();
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Shows that the query does find a listener while the page is entered; without it, the false
    // answers below would prove little.
    EXPECT_TRUE(dispatcher->hasEventListener(Events::EVENT_INVITE_ROOM_ID));
    // Even without clean-up the exit must take the listeners away. initListeners() is then called
    // directly, so a listener that the controller added would turn up in the loop.
    scene->removeChild(page, false);
    LobbyController::sharedController()->initListeners();
    for (const char* name : {Events::EVENT_CHEST_BTN_TOGGLE, Events::EVENT_SHOW_BROADCAST_MSG,
                             Events::EVENT_FACEBOOK_LOGIN_FAILED, Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS,
                             Events::EVENT_GAME_CENTRE_LOGIN_FAIL, Events::EVENT_INVITE_ROOM_ID}) {
        EXPECT_FALSE(dispatcher->hasEventListener(name)) << name;
    }
    scene->addChild(page);
}

// The panel operations act on nodes set from outside (the lobby's scene file holds none of
// them) and do nothing while those are unset.
class LobbyPanels : public Lobby {
protected:
    // The parent holds the new node, so the returned pointer is good for as long as the parent
    // lives.
    static engine::Node* child(engine::Node* parent, const std::string& name) {
        engine::Node* n = engine::Node::create();
        n->setName(name);
        parent->addChild(n);
        return n;
    }
    static engine::ui::Text* label(engine::Node* parent, const std::string& name) {
        engine::ui::Text* t = engine::ui::Text::create();
        t->setName(name);
        parent->addChild(t);
        return t;
    }
};

TEST_F(LobbyPanels, UnsetNodesMakeEveryOperationDoNothing) {
    enter();
    engine::Node* login = node("mainMenu/fbLoginBtn");
    // Hidden first, so that the last call has something visible to do. The calls before it have no
    // result to compare; they pass by returning with their nodes unset.
    login->setVisible(false);
    page->toggleFriendNode(true);
    page->animatePanel(true);
    page->setRoomButton(2);
    page->showOneOfTheFocusBtn();  // the focus button is unset; the login button still shows
    EXPECT_TRUE(login->isVisible());
}

TEST_F(LobbyPanels, TheFriendNodeAndTheFocusButton) {
    enter();
    // These two nodes have no parent to hold them, so the test keeps them by reference while the
    // page uses them.
    engine::RefPtr<engine::Node> friends = engine::Node::create();
    engine::RefPtr<engine::Node> focus = engine::Node::create();
    page->setFriendNode(friends.get());
    page->setFocusButton(focus.get());
    page->toggleFriendNode(false);
    EXPECT_FALSE(friends->isVisible());
    page->toggleFriendNode(true);
    EXPECT_TRUE(friends->isVisible());

    engine::Node* login = node("mainMenu/fbLoginBtn");
    for (const bool connected : {false, true}) {
        SCOPED_TRACE(connected ? "connected" : "guest");
        // Changed while the page is entered, so the operation has to read the mark at each call.
        UserLocalStorage::getInstance()->markConnected(connected);
        // Both start opposite to what a guest should see, so a call that did nothing would fail.
        focus->setVisible(true);
        login->setVisible(false);
        page->showOneOfTheFocusBtn();
        EXPECT_FALSE(focus->isVisible());
        EXPECT_EQ(login->isVisible(), !connected);
    }
}

// A panel is animated only if it has both its island and its entry fee. Panel 2 has no fee, so its
// island must keep scale 1 through both directions.
TEST_F(LobbyPanels, PanelsGrowToNinetyPercentOrDropToNothingWhereBothPartsExist) {
    enter();
    engine::RefPtr<engine::Node> container = engine::Node::create();
    // Actions advance only for nodes in the running scene, so the container has to be added before
    // the growth can be watched.
    scene->addChild(container.get());
    std::vector<engine::Node*> parts;
    for (int i = 1; i <= 3; ++i) {
        engine::Node* panel = child(container.get(), "panel" + std::to_string(i));
        parts.push_back(child(panel, "island" + std::to_string(i)));
        if (i != 2) parts.push_back(child(panel, "entryfee"));  // panel 2 lacks its fee
    }
    page->setPanelContainer(container.get());
    page->animatePanel(false);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool complete = parts[i]->getParent()->getName() != "panel2";
        // Read without a frame in between: dropping to 0 is immediate, while growing takes time.
        EXPECT_FLOAT_EQ(parts[i]->getScale(), complete ? 0.f : 1.f) << parts[i]->getParent()->getName() << "/" << parts[i]->getName();
    }
    page->animatePanel(true);
    wait(0.1f);
    // Three frames in, the first island is on its way between 0 and 0.9. After nine frames, 0.3 s,
    // the growth has to be complete.
    EXPECT_GT(parts[0]->getScale(), 0.f);
    EXPECT_LT(parts[0]->getScale(), 0.9f);
    wait(0.2f);
    for (engine::Node* part : parts) {
        const bool complete = part->getParent()->getName() != "panel2";
        EXPECT_FLOAT_EQ(part->getScale(), complete ? 0.9f : 1.f) << part->getParent()->getName() << "/" << part->getName();
    }
}

// Checks the texts and tags that a room button receives. The tag carries the fee as a number, so
// it must agree with the text of the same button.
TEST_F(LobbyPanels, RoomButtonsCarryTheirFeeAndThePrizeForThePlayerCount) {
    enter();
    engine::RefPtr<engine::Node> container = engine::Node::create();
    std::vector<engine::ui::Text*> wins, entries;
    for (int i = 1; i <= 4; ++i) {
        engine::Node* button = child(container.get(), "button" + std::to_string(i));
        wins.push_back(label(child(button, "coinContainer"), "win"));
        entries.push_back(label(button, "entry"));
    }
    page->setRoomButtonContainer(container.get());
    const int fees[] = {1500, 7500, 15000, 25000};
    // The same buttons are filled again for each player count, so the earlier texts have to be
    // replaced.
    for (const int players : {2, 4, 3}) {
        page->setRoomButton(players);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(std::to_string(players) + " players, button " + std::to_string(i + 1));
            EXPECT_EQ(container->getChildByName("button" + std::to_string(i + 1))->getTag(), fees[i]);
            EXPECT_EQ(entries[static_cast<std::size_t>(i)]->getString(), "Entry: " + std::to_string(fees[i]));
            // Two players give twice the fee, while 3 and 4 both give three times: for 1500 that
            // is "Win: 3000" and "Win: 4500", and not 6000 for four.
            EXPECT_EQ(wins[static_cast<std::size_t>(i)]->getString(),
                      "Win: " + std::to_string((players == 2 ? 2 : 3) * fees[i]));
        }
    }
}

}  // namespace
