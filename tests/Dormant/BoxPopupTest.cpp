// The mystery-box popups by touch over their scenes; the box request and its answer through the
// real connection controller and the scripted game server.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DormantFixture.h"
#include "Dormant/BoxOpenPopup.h"
#include "Dormant/BoxPopup.h"
#include "Popups/GenericPopup.h"
#include "Profile/Reward.h"
#include "Shell/HudLayer.h"

namespace dormant_test {
namespace {

constexpr const char* kBox = "boxPopup";
constexpr const char* kOpen = "boxOpenPopup";

// Runs the box popup and the box-open popup above it against the scripted server. openChest sends
// the "mb" request, answer delivers the contents, and tapChest moves from one reward to the next
// and finally collects.
class Box : public DormantServerFixture {
protected:
    void SetUp() override {
        DormantServerFixture::SetUp();
        setExperiment({{"popupText", engine::Value("You hold %COUNT% boxes (%COUNT%)")},
                       {"infoText", engine::Value("Win matches to get boxes.")}});
    }
    // Replaces the whole "UI_EXP" map, so a text that is not passed in is gone afterwards. Tests
    // use this to take a text away.
    static void setExperiment(const engine::ValueMap& texts) {
        engine::ValueMap experiments;
        experiments["BoxPopup"] = texts;
        ConfigController::sharedController()->getConfig(ConfigNames::Experiment)["UI_EXP"] = experiments;
    }
    // Searches the layer's children, not the top popup, so the box-open popup is also found while
    // it is closed and hidden.
    static BoxOpenPopup* opener() {
        for (engine::Node* child : popups()->getBaseLayer()->getChildren()) {
            if (auto* found = dynamic_cast<BoxOpenPopup*>(child)) return found;
        }
        return nullptr;
    }
    // The box popup open and the box-open popup over it, its "mb" at the server.
    void openChest() {
        popups()->openBoxPopup();
        wait(0.3f);
        // Counting from the requests already sent lets a test open more than one box.
        const std::size_t before = server.count("us", "mb");
        tap(top<BoxPopup>(), std::string(kBox) + "/bpOpenBoxBtn");
        ASSERT_TRUE(serverGot("us", "mb", before + 1));
        ASSERT_NE(top<BoxOpenPopup>(), nullptr);
        // Kept because answer may run after the popup has closed, when it is no longer on top.
        boxOpen = top<BoxOpenPopup>();
    }
    static long played(const std::vector<std::string>& sounds, const std::string& file) {
        return std::count(sounds.begin(), sounds.end(), "Sound/" + file);
    }
    // The server's result reaches the popup.
    void answer(int potions, int xp, int coins) {
        BoxOpenPopup* popup = boxOpen;
        serverSends("us", "MR",
                    "{\"po\":" + std::to_string(potions) + ",\"xp\":" + std::to_string(xp) + ",\"co\":" +
                        std::to_string(coins) + "}");
        // The request flag clears when the popup has taken the result, so the checks that follow
        // do not run ahead of the network.
        ASSERT_TRUE(until([popup] { return !popup->isRequestOut(); }));
    }
    std::string shownBundle() {
        engine::Node* holder = at(opener(), std::string(kOpen) + "/chestNode/rewardHolder");
        // Gives the bundle's name and its text in one string, such as "xpBundle x 50", or "none"
        // when no bundle is shown.
        engine::Node* bundle = holder ? holder->getChildByTag(BoxOpenPopup::kShownBundleTag) : nullptr;
        return bundle ? bundle->getName() + " " + textAt(opener(), std::string(kOpen) + "/chestNode/rewardHolder/text")
                      : "none";
    }
    BoxOpenPopup* boxOpen = nullptr;

    void tapChest() {
        wait(0.6f);  // the opening animation ends and tapping comes back
        tap(opener(), std::string(kOpen) + "/bopTapChestBtn");
    }
};

TEST_F(Box, TheHeaderAndCountShowTheBoxesHeld) {
    struct Case {
        int boxes;
        std::string header;
        std::string count;
    };
    for (const Case& c : std::vector<Case>{{3, "You hold 3 boxes (3)", "3"}, {0, "You hold 0 boxes (0)", "0"}}) {
        SCOPED_TRACE(c.boxes);
        // The count is the number of entries, whatever they hold. Three entries replace both
        // %COUNT% marks, giving "You hold 3 boxes (3)".
        user()->setMysteryBoxes(engine::ValueVector(static_cast<std::size_t>(c.boxes), engine::Value(1)));
        popups()->openBoxPopup();
        EXPECT_EQ(textAt(top<BoxPopup>(), std::string(kBox) + "/popupHeader"), c.header);
        EXPECT_EQ(textAt(top<BoxPopup>(), std::string(kBox) + "/chestCountBtn/chestCount"), c.count);
        popups()->closePopup(true);
        wait(0.2f);
    }
    // Without "popupText": the scene's texts, the header cleared when built.
    PopupController::reset();
    setExperiment({});
    // The reset leaves a new controller whose base layer is in no scene yet, so it has to be added
    // before a popup can show.
    scene->addChild(popups()->getBaseLayer(), 99);
    popups()->openBoxPopup();
    EXPECT_EQ(textAt(top<BoxPopup>(), std::string(kBox) + "/popupHeader"), "");
    EXPECT_EQ(textAt(top<BoxPopup>(), std::string(kBox) + "/chestCountBtn/chestCount"), "-");
}

TEST_F(Box, InfoOpensTheHowToBoxOnlyWithAnInfoText) {
    popups()->openBoxPopup();
    wait(0.3f);
    tap(top<BoxPopup>(), std::string(kBox) + "/bpInfoBtn");
    ASSERT_NE(top<GenericPopup>(), nullptr);
    EXPECT_EQ(popups()->getOpenCount(), 2);
    // The message is not stubborn, and it lies over the box popup as a second level.
    EXPECT_FALSE(popups()->isTopPopupStubborn());
    // "OK" closes the message only.
    wait(0.3f);
    engine::Node* ok = nullptr;
    for (engine::Node* node : engine::findAllNodesByPath(top<GenericPopup>(), "gpBtnRight")) ok = node;
    ASSERT_NE(ok, nullptr);
    ASSERT_EQ(input.tapNode(ok), engine::InputInjector::TapResult::TAPPED);
    EXPECT_EQ(popups()->getOpenCount(), 1);
    EXPECT_NE(top<BoxPopup>(), nullptr);

    // With "infoText" gone the info button does nothing, so the count stays at one.
    setExperiment({{"popupText", engine::Value("x")}});
    wait(0.3f);
    tap(top<BoxPopup>(), std::string(kBox) + "/bpInfoBtn");
    EXPECT_EQ(popups()->getOpenCount(), 1);
    // Close: every level.
    tap(top<BoxPopup>(), std::string(kBox) + "/closePopupBtn");
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

TEST_F(Box, ARevealOfCrownsThenCoinsAndACollectThatCreditsOnce) {
    // A short remaining time makes the later check meaningful: collecting has to set it back to
    // the full chest interval.
    user()->setNextChestTime(5.f);
    const std::int64_t coinsBefore = user()->getCoins();
    openChest();
    BoxOpenPopup* popup = opener();
    EXPECT_EQ(popups()->getOpenCount(), 2);
    EXPECT_TRUE(popup->isAwaitingBox());
    EXPECT_FALSE(shown(popup, std::string(kOpen) + "/tapMessage"));
    EXPECT_FALSE(shown(popup, std::string(kOpen) + "/closePopupBtn"));

    // No potions, 50 crowns and 200 coins. Empty kinds are skipped, so crowns show at once and
    // coins need one tap.
    answer(0, 50, 200);
    EXPECT_EQ(shownBundle(), "xpBundle x 50");
    EXPECT_EQ(played(sounds, "chestopen.mp3"), 1);
    wait(0.6f);
    EXPECT_TRUE(shown(popup, std::string(kOpen) + "/tapMessage"));
    tapChest();
    EXPECT_EQ(shownBundle(), "coinBundle x 200");
    // The crowns went back to the pool, off the scene.
    EXPECT_EQ(at(popup, std::string(kOpen) + "/chestNode/rewardHolder/xpBundle"), nullptr);

    tapChest();
    EXPECT_EQ(popups()->getOpenCount(), 1);
    // The chest button event comes while the popup closes, and the queued notification only after
    // the closing time has passed.
    EXPECT_EQ(events, (std::vector<std::string>{"eventChestBtnToggle: false"}));
    wait(0.2f);
    EXPECT_EQ(events, (std::vector<std::string>{"eventChestBtnToggle: false", "eventQueueNotif: notification=hourlyChest "}));
    EXPECT_FLOAT_EQ(user()->getNextChestTime(), static_cast<float>(user()->getChestInterval()));
    // The amounts are cleared on collecting, so the next opening starts from an empty popup and
    // cannot credit them twice.
    EXPECT_EQ(popup->getCoins() + popup->getPotions() + popup->getXp(), 0);
    EXPECT_TRUE(popup->isAwaitingBox());

    // One reward queued, credited by the top bar once, and not reported again.
    UserController* users = UserController::sharedController();
    // Both amounts travel in a single reward, so the second pop finds nothing. The user's coins
    // rise once the top bar dispenses it.
    Reward* reward = users->popPendingHudChange();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(users->popPendingHudChange(), nullptr);
    EXPECT_EQ(reward->getCoin(), 200);
    EXPECT_EQ(reward->getXp(), 50);
    EXPECT_EQ(reward->getPotion(), 0);
    engine::RefPtr<HudLayer> bar(HudLayer::create());
    bar->dispenseHudChange(reward);
    EXPECT_EQ(user()->getCoins(), coinsBefore + 200);

    // Opening again asks for a new box at once; no currency report went before it.
    const std::size_t before = server.count("us", "mb");
    popups()->openBoxOpenPopup();
    ASSERT_TRUE(serverGot("us", "mb", before + 1));
    EXPECT_EQ(server.count("us", "CD"), 0u);
}

TEST_F(Box, CoinsOnlyShowAtOnceAndTheNextTapCollects) {
    openChest();
    answer(0, 0, 120);
    EXPECT_EQ(shownBundle(), "coinBundle x 120");
    tapChest();
    EXPECT_EQ(popups()->getOpenCount(), 1);
    // Popping hands the reference over to the caller. It is adopted here because no top bar takes
    // it in this test.
    engine::RefPtr<Reward> reward = engine::RefPtr<Reward>::adopt(UserController::sharedController()->popPendingHudChange());
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->getCoin(), 120);
}

TEST_F(Box, AnEmptyBoxRevealsNothingAndLeavesTappingOff) {
    openChest();
    BoxOpenPopup* popup = opener();
    answer(0, 0, 0);
    EXPECT_EQ(shownBundle(), "none");
    // With nothing to reveal, the popup is at once ready for another box. The close button is
    // offered in place of the tap message, as no tap could collect anything.
    EXPECT_TRUE(popup->isAwaitingBox());
    EXPECT_TRUE(shown(popup, std::string(kOpen) + "/closePopupBtn"));
    EXPECT_FALSE(shown(popup, std::string(kOpen) + "/tapMessage"));
    // Waits past the opening animation, after which tapping would come back for a box with
    // contents.
    wait(1.f);
    EXPECT_FALSE(as<engine::ui::Widget>(popup, std::string(kOpen) + "/bopTapChestBtn")->isEnabled());
    // Its close button closes this level only.
    tap(popup, std::string(kOpen) + "/closePopupBtn");
    EXPECT_EQ(popups()->getOpenCount(), 1);
    EXPECT_FALSE(UserController::sharedController()->isPendingHudChange());
}

TEST_F(Box, AReopeningWhileTheRequestIsOutWaitsForThatAnswer) {
    const std::int64_t coinsBefore = user()->getCoins();
    openChest();
    BoxOpenPopup* popup = opener();
    const std::size_t sent = server.count("us", "mb");
    // Closes while the server still owes an answer, then opens again before it comes.
    popups()->closePopup(false);
    wait(0.2f);
    popups()->openBoxOpenPopup();
    wait(0.5f);
    // No second box is spent: the chest stays shrunk and waits.
    EXPECT_EQ(server.count("us", "mb"), sent);
    EXPECT_TRUE(popup->isRequestOut());
    // The chest is held at 0.75 with tapping off, so no second request can start until the result
    // is in.
    EXPECT_FLOAT_EQ(at(popup, std::string(kOpen) + "/chestNode")->getScale(), 0.75f);
    EXPECT_FALSE(as<engine::ui::Widget>(popup, std::string(kOpen) + "/bopTapChestBtn")->isEnabled());

    answer(0, 0, 300);
    EXPECT_EQ(shownBundle(), "coinBundle x 300");
    tapChest();
    EXPECT_EQ(popups()->getOpenCount(), 1);
    UserController* users = UserController::sharedController();
    Reward* reward = users->popPendingHudChange();
    ASSERT_NE(reward, nullptr);
    // One answer gives one reward, even though the popup was shown twice for it.
    EXPECT_EQ(users->popPendingHudChange(), nullptr);
    engine::RefPtr<HudLayer> bar(HudLayer::create());
    bar->dispenseHudChange(reward);
    EXPECT_EQ(user()->getCoins(), coinsBefore + 300);
}

TEST_F(Box, AResultArrivingWhileClosedIsKeptOnlyForTheRequestOut) {
    // Closed with the request out: the answer is kept and the next showing reveals it.
    openChest();
    BoxOpenPopup* popup = opener();
    popups()->closePopup(false);
    wait(0.2f);
    ASSERT_FALSE(popup->isVisible());
    // The result lands while the popup is hidden. It has to be stored, as the box is already
    // spent.
    answer(4, 0, 0);
    const std::size_t sent = server.count("us", "mb");
    popups()->openBoxOpenPopup();
    // The bundle is there right after opening, with no wait for the server, and the "mb" count
    // checked at the end shows that no new request went out.
    EXPECT_EQ(shownBundle(), "potionBundle x 4");
    tapChest();
    EXPECT_EQ(popups()->getOpenCount(), 1);
    engine::RefPtr<Reward> reward = engine::RefPtr<Reward>::adopt(UserController::sharedController()->popPendingHudChange());
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->getPotion(), 4);

    // Nothing out: a result while closed changes nothing.
    wait(0.2f);
    ASSERT_FALSE(popup->isVisible());
    serverSends("us", "MR", R"({"po":9,"xp":9,"co":9})");
    // The condition never holds, so frames run for the full half second. There is no change to
    // wait for, only time in which a wrong one could appear.
    test_support::driveFramesUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(popup->getCoins(), 0);
    EXPECT_TRUE(popup->isAwaitingBox());
    EXPECT_EQ(server.count("us", "mb"), sent);
}

}  // namespace
}  // namespace dormant_test
