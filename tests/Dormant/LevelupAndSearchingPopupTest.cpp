// The level-up and searching popups through their openers, by touch over their scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DormantFixture.h"
#include "Dormant/LevelupPopup.h"
#include "Dormant/SearchingPopup.h"
#include "engine/2d/ParticleSystem.h"
#include "support/TestFiles.h"

namespace dormant_test {
namespace {

using Levelup = DormantFixture;

// Counts exact matches of the path in the fixture's record of played sounds, so a second burst of
// the sound would show as 2.
long fireworksPlayed(const std::vector<std::string>& sounds) {
    return std::count(sounds.begin(), sounds.end(), "Sound/fireworks.mp3");
}

// Opens the level-up popup on top of another one, so that OK bringing the open count from 2 to 0
// proves that the whole stack closes and not just the top popup.
TEST_F(Levelup, ShowsTheLevelAndRewardWithFireworksAndOkClosesEverything) {
    popups()->openGenericPopup("below", "", "OK", "", [] {}, nullptr, false);
    int called = 0;
    popups()->openLevelupPopup(7, 500, 10, [&called] { ++called; });
    LevelupPopup* popup = top<LevelupPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textAt(popup, "levelupPopup/level"), "7");
    EXPECT_EQ(textAt(popup, "levelupPopup/coinCount"), "500");
    EXPECT_EQ(textAt(popup, "levelupPopup/potionCount"), "10");
    EXPECT_EQ(fireworksPlayed(sounds), 1);
    engine::Node* holder = at(popup, "levelupPopup/particle");
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* burst = dynamic_cast<engine::ParticleExplosion*>(holder->getChildren().front());
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getTotalParticles(), 400);
    // The timeline's "animate" runs on the scene root: the level grows from 0.4 to 1 in 0.5 s.
    wait(0.2f);
    // A linear growth would stand at 0.64 after 0.2 of the 0.5 s; the bounds of 0.45 and 0.9 show
    // that it is under way without fixing its curve.
    EXPECT_GT(at(popup, "levelupPopup/level")->getScale(), 0.45f);
    EXPECT_LT(at(popup, "levelupPopup/level")->getScale(), 0.9f);
    wait(0.4f);
    EXPECT_FLOAT_EQ(at(popup, "levelupPopup/level")->getScale(), 1.f);

    // Stubborn: neither the dim nor the back key's rule closes it.
    EXPECT_TRUE(popups()->isTopPopupStubborn());
    tapDim();
    EXPECT_EQ(popups()->getOpenCount(), 2);
    tap(popup, "levelupPopup/okBtn");
    EXPECT_EQ(called, 1);
    EXPECT_EQ(popups()->getOpenCount(), 0);
    wait(0.2f);
    // The holder is read after the close, so the closed popup's nodes must still be alive here;
    // the burst has to leave it within 0.2 s.
    EXPECT_EQ(holder->getChildrenCount(), 0u);

    // Without a callback OK only closes.
    popups()->openLevelupPopup(8, 1, 1, nullptr);
    tap(top<LevelupPopup>(), "levelupPopup/okBtn");
    EXPECT_EQ(popups()->getOpenCount(), 0);
    // Still 1: the callback given to the first opening must not carry over to one opened without
    // any.
    EXPECT_EQ(called, 1);
}

// Puts a smaller scene in place of the usual one. It has no particle holder and no coin or potion
// texts, so the opener must cope with each of those nodes being absent and still fill in the
// level.
TEST_F(Levelup, ASceneWithoutParticlesStillPlaysTheSound) {
    test_support::TestFolder folder("levelup");
    test_support::writeFile(folder.path() / "scenes" / "levelupPopup.csb.json", R"({
        "format": "ludo-scene", "version": 1,
        "root": { "name": "levelupPopup", "size": [300, 450], "children": [
            { "kind": "text", "name": "level", "text": "1" },
            { "kind": "button", "name": "okBtn", "position": [150, 140], "size": [120, 44] } ] } })");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    // The folder has to be searched before the saved paths, or the full scene of the same name
    // would be loaded instead.
    files->addSearchPath(folder.path().string() + "/", true);
    popups()->openLevelupPopup(3, 20, 1, nullptr);
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // would let the changed paths reach later tests.
    files->setSearchPaths(saved);
    ASSERT_NE(top<LevelupPopup>(), nullptr);
    EXPECT_EQ(textAt(top<LevelupPopup>(), "levelupPopup/level"), "3");
    EXPECT_EQ(fireworksPlayed(sounds), 1);
}

using Searching = DormantFixture;

TEST_F(Searching, TheModePicksThePanelAndTheButtonsLeaveItOpen) {
    user()->setGameCode("4821");
    popups()->openSearchingPopup("ignored", WaitingMode::FRIEND);
    SearchingPopup* popup = top<SearchingPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->stubborn);
    EXPECT_TRUE(at(popup, "searchingPopup/friendWaiting")->isVisible());
    EXPECT_FALSE(at(popup, "searchingPopup/waiting")->isVisible());
    EXPECT_EQ(textAt(popup, "searchingPopup/friendWaiting/mainMessage"), "Share your code 4821 with a friend");
    wait(0.3f);
    for (const char* button : {"inviteBackBtn", "shareInviteBtn", "whatsappInviteBtn"}) {
        tap(popup, std::string("searchingPopup/friendWaiting/") + button);
        EXPECT_EQ(popups()->getOpenCount(), 1) << button;
    }

    // Opened while the first one still stands. The checks go on through the old pointer and the
    // count ends at 1, so the opener must switch the panel of the same popup and not stack a
    // second.
    popups()->openSearchingPopup("", WaitingMode::NORMAL);
    EXPECT_TRUE(at(popup, "searchingPopup/waiting")->isVisible());
    EXPECT_FALSE(at(popup, "searchingPopup/friendWaiting")->isVisible());
    tap(popup, "searchingPopup/waiting/cancelSearchBtn");
    tapDim();
    EXPECT_EQ(popups()->getOpenCount(), 1);

    // A mode passed as a plain 2 gets the same panel as NORMAL.
    popups()->openSearchingPopup("", 2);
    EXPECT_TRUE(at(popup, "searchingPopup/waiting")->isVisible());
    EXPECT_FALSE(at(popup, "searchingPopup/friendWaiting")->isVisible());
}

}  // namespace
}  // namespace dormant_test
