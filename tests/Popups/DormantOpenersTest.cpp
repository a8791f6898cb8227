/*
 * Exercises the popup manager's openers, packet forwarders and spinner layer for popup kinds that
 * are built on demand. Each test drives the shared manager from popups(), then inspects the top
 * popup, its overlay and the count of open levels. Building a popup and showing it are separate
 * steps: init calls leave the count at zero, while open calls either stack a level or replace what
 * is there. Levels count from one, so a test that reuses the manager has to close them all before
 * the next opening.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PopupKindsFixture.h"
#include "Core/Constants.h"
#include "Dormant/BoxOpenPopup.h"
#include "Dormant/BoxPopup.h"
#include "Dormant/FriendMatchPopup.h"
#include "Dormant/LevelupPopup.h"
#include "Dormant/ReferralPopup.h"
#include "Dormant/SearchingPopup.h"
#include "Dormant/SelectFriendPopup.h"
#include "Dormant/ShareChallengePopup.h"
#include "Network/NetworkController.h"
#include "Network/Packet.h"
#include "engine/2d/Layer.h"
#include "engine/ui/Text.h"

namespace popup_test {
namespace {

class DormantOpeners : public PopupKindsFixture {
protected:
    // The box-open popup asks the server for a box: the connection it starts goes with the test.
    void TearDown() override {
        NetworkController::reset();
        PopupKindsFixture::TearDown();
    }
    // A received message of the type, as the connection hands it on (one reference the caller
    // releases after use).
    static engine::RefPtr<Packet> received(const char* type) {
        // The packet comes back with a reference already held for the caller. Adopting takes that
        // one over without adding another, so the packet is released when the last RefPtr to it
        // goes.
        Packet* packet = Packet::getPacket({{PKT_FD::PACKET_TYPE, engine::Value(type)}});
        return engine::RefPtr<Packet>::adopt(packet);
    }
    // Closes stubborn popups too, which the table test depends on: a friend-match popup left open
    // would make the next row count three levels where it expects two. The wait lets frames run so
    // that the closing can finish.
    void closeAll() {
        popups()->closePopup(true);
        wait(0.2f);
    }
};

TEST_F(DormantOpeners, ForwardersDoNothingUntilTheirPopupExists) {
    engine::RefPtr<Packet> box = received(PKT_ID::BOX_OPEN_RESULT_PACKET);
    engine::RefPtr<Packet> redeem = received(PKT_ID::REDEEM_REF_CODE_RESULT_PACKET);
    engine::RefPtr<Packet> roomFind = received(PKT_ID::ROOM_FIND_RESULT_PACKET);
    ASSERT_TRUE(box && redeem && roomFind);

    // Never built: nothing is made, and the user route's answers go nowhere.
    UserController::sharedController()->onPacketReceive(box.get());
    // An empty base layer afterwards shows that a result does not build its popup as a side
    // effect; a zero open count alone would miss one that was built but hidden.
    UserController::sharedController()->onPacketReceive(redeem.get());
    popups()->onRoomFindResultPacket(roomFind.get());
    EXPECT_EQ(popups()->getBaseLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(popups()->getOpenCount(), 0);

    // Built: the friend-match popup takes its answer even while hidden; the chest-opening popup
    // acts on a result while shown (its own answers while hidden are tested with it).
    ASSERT_TRUE(popups()->initBoxOpenPopup());
    ASSERT_TRUE(popups()->initFriendMatchPopup());
    // Delivered while the popup is built but not shown. The check at the end compares the packet's
    // address after opening, so it also proves that showing the popup does not discard the stored
    // answer.
    popups()->onRoomFindResultPacket(roomFind.get());
    popups()->openBoxOpenPopup();
    auto* boxOpen = top<BoxOpenPopup>();
    ASSERT_NE(boxOpen, nullptr);
    // Opening the popup sends the request, and the result forwarded next clears the flag. Without
    // this check first, the later false could simply mean that no request was ever out.
    EXPECT_TRUE(boxOpen->isRequestOut());
    popups()->onBoxOpenPacket(box.get());
    EXPECT_FALSE(boxOpen->isRequestOut());
    popups()->openFriendMatchPopup();
    EXPECT_EQ(top<FriendMatchPopup>()->getLastResult(), roomFind.get());
    closeAll();
}

TEST_F(DormantOpeners, OpenersShowTheirKindAsTheTableSays) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<bool()> isKind;
        // Two means the popup stacks on the box beneath; one means the box was closed first and
        // the popup took level one, as the searching and share-challenge popups do.
        int levels;  // with one level open beneath
        int alpha;
        // Separate from stubborn, since the two do not follow each other: the friend-match start
        // view has both set, while the connecting view is stubborn with this one off.
        bool closeOnTap;
        bool stubborn;
    };
    // The words and the counter are captured by reference in the rows below, so they are declared
    // before the table and outlive it.
    engine::ValueVector words{engine::Value("KITE"), engine::Value("LAMP")};
    // Counts calls of the callback handed to the select-friend and level-up openers. It must still
    // be zero after the loop: neither opening nor a forced close may fire it.
    int called = 0;
    auto callback = [&called] { ++called; };
    const std::vector<Case> cases = {
        {"searching", [] { popups()->openSearchingPopup("4821", WaitingMode::FRIEND); },
         [] {
             return top<SearchingPopup>() && top<SearchingPopup>()->getChildByName("searchingPopup") &&
                    top<SearchingPopup>()->getChildByName("searchingPopup")->getChildByName("friendWaiting")->isVisible();
         },
         1, 100, false, true},
        {"share challenge", [&words] { popups()->openShareChallengePopup(nullptr, 2, words); },
         [] {
             return top<ShareChallengePopup>() && top<ShareChallengePopup>()->getIsland() == 2 &&
                    top<ShareChallengePopup>()->getWords().size() == 2;
         },
         1, 100, true, false},
        {"select friend", [&callback] { popups()->openSelectFriendPopup(3, callback); },
         [] { return top<SelectFriendPopup>() && top<SelectFriendPopup>()->getNumber() == 3; }, 2, 100, true, false},
        {"box", [] { popups()->openBoxPopup(); }, [] { return top<BoxPopup>() != nullptr; }, 2, 100, true, false},
        {"box open", [] { popups()->openBoxOpenPopup(); }, [] { return top<BoxOpenPopup>() != nullptr; }, 2, 150, true,
         false},
        {"friend match, enter code", [] { popups()->openFriendMatchEnterCode(); },
         [] {
             return top<FriendMatchPopup>() && top<FriendMatchPopup>()->getView() == FriendMatchPopup::VIEW_ENTER_CODE;
         },
         2, 150, true, true},
        {"friend match, connecting", [] { popups()->openFriendMatchConnecting("77", false, "Finding table..."); },
         [] {
             return top<FriendMatchPopup>() && top<FriendMatchPopup>()->getView() == FriendMatchPopup::VIEW_CHECKING &&
                    top<FriendMatchPopup>()->getCode() == "77" &&
                    top<FriendMatchPopup>()->getText() == "Finding table...";
         },
         2, 150, false, true},
        {"friend match", [] { popups()->openFriendMatchPopup(); },
         [] { return top<FriendMatchPopup>() && top<FriendMatchPopup>()->getView() == FriendMatchPopup::VIEW_START; },
         2, 150, true, true},
        {"level up", [&callback] { popups()->openLevelupPopup(7, 900, 3, callback); },
         [] {
             // The popup type is tested before its child is looked up, so a wrong kind on top
             // gives a plain false and no null dereference. The label must show the first
             // argument, 7, as text.
             auto* level = top<LevelupPopup>() ? nodeAs<engine::ui::Text>(top<LevelupPopup>(), "level") : nullptr;
             return level && level->getString() == "7";
         },
         2, 190, false, true},
        {"referral", [] { popups()->openReferralPopup(ReferralPopup::SHARE); },
         [] { return top<ReferralPopup>() && top<ReferralPopup>()->getMode() == ReferralPopup::SHARE; }, 2, 190, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openBox("beneath");
        c.open();
        // Stops the test on a wrong count, because the same number picks the overlay below and
        // would otherwise fetch the wrong level.
        ASSERT_EQ(popups()->getOpenCount(), c.levels);
        EXPECT_TRUE(c.isKind());
        Overlay* overlay = popups()->getOverlay(c.levels);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getColorLayer()->getOpacity(), c.alpha);
        EXPECT_EQ(overlay->getColorLayer()->getColor(), engine::Color3B::BLACK);
        EXPECT_TRUE(overlay->isSwallow());
        EXPECT_EQ(overlay->isCloseOnTap(), c.closeOnTap);
        EXPECT_EQ(popups()->isTopPopupStubborn(), c.stubborn);
        closeAll();
    }
    EXPECT_EQ(called, 0);
}

TEST_F(DormantOpeners, TheSearchingPopupClosesEveryLevelAndOpensAtLevelOne) {
    openBox("one");
    open(makeTestPopup("B"));
    open(makeTestPopup("C"));
    ASSERT_EQ(popups()->getOpenCount(), 3);
    popups()->openSearchingPopup("", WaitingMode::NORMAL);
    EXPECT_EQ(popups()->getOpenCount(), 1);
    EXPECT_NE(top<SearchingPopup>(), nullptr);
    // The levels come down from the top: C hides before B.
    EXPECT_EQ(log, (std::vector<std::string>{"hide C", "hide B"}));
    // Stubborn: the dim does not close it.
    tapDim();
    EXPECT_EQ(popups()->getOpenCount(), 1);
}

TEST_F(DormantOpeners, TheSpinnerLayerShowsOnceOverEveryLevel) {
    engine::LayerColor* spinner = popups()->getSpinnerLayer();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(popups()->getSpinnerLayer(), spinner);
    EXPECT_EQ(spinner->getContentSize(), engine::Size(300.f, 400.f));
    EXPECT_EQ(spinner->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(spinner->getOpacity(), 80);
    engine::Node* root = spinner->getChildByName("root");
    ASSERT_NE(root, nullptr);
    // The root is centred across the width, 300 / 2 = 150, but its y is 25 more than half the
    // height, 400 / 2 = 200.
    EXPECT_EQ(root->getPosition(), engine::Vec2(150.f, 225.f));

    openBox("beneath");
    popups()->showSpinnerLayer("Loading...");
    // A second show while the spinner is up changes nothing: the label checked below still reads
    // "Loading...".
    popups()->showSpinnerLayer("Something else");
    EXPECT_EQ(spinner->getParent(), popups()->getBaseLayer());
    // Being the last child puts the spinner after the box opened before it, which is how it covers
    // every level.
    EXPECT_EQ(popups()->getBaseLayer()->getChildren().back(), spinner);
    EXPECT_TRUE(spinner->isVisible());
    auto* message = dynamic_cast<engine::ui::Text*>(root->getChildByName("message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Loading...");
    engine::Node* turning = root->getChildByName("spinnerNode");
    ASSERT_NE(turning, nullptr);
    wait(0.1f);
    const float before = turning->getRotation();
    wait(0.5f);
    // A full turn in 1.5 s is 240 degrees per second, so half a second gives 120. The first sample
    // is taken about 0.1 s in, near 24 degrees, so the second stays well short of 360 and a wrap
    // cannot upset the difference.
    EXPECT_NEAR(turning->getRotation() - before, 120.f, 1.f);  // a turn every 1.5 s
    // It takes every tap: the page button beneath hears nothing.
    input.tap(engine::Vec2(40.f, 40.f));
    EXPECT_TRUE(calls.empty());

    popups()->hideSpinnerLayer();
    // The layer is taken out of the tree but the pointer is still used, so the manager's own
    // reference must keep it alive for the next show.
    EXPECT_EQ(spinner->getParent(), nullptr);
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(turning->getNumberOfRunningActions(), 0u);
}

// Hiding before any show must leave a layer that exists, is detached and is invisible, and a later
// show must still work on it.
TEST_F(DormantOpeners, HidingTheSpinnerFirstBuildsItHidden) {
    popups()->hideSpinnerLayer();
    engine::LayerColor* spinner = popups()->getSpinnerLayer();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getParent(), nullptr);
    EXPECT_FALSE(spinner->isVisible());
    popups()->showSpinnerLayer("Now");
    EXPECT_TRUE(spinner->isVisible());
}

TEST_F(DormantOpeners, TheStorePageOpensWithThePackageId) {
    popups()->openRateUsPopup();
    // The id is read at each call, so the change shows in the second address while the first keeps
    // the earlier id. Both calls open an address and no popup, hence the open count of zero.
    PopupSettings::setStorePackageId("org.example.other");
    popups()->openRateUsPopup();
    EXPECT_EQ(app->getOpenedURLs(), (std::vector<std::string>{"market://details?id=com.ludomarsh.game",
                                                              "market://details?id=org.example.other"}));
    EXPECT_EQ(popups()->getOpenCount(), 0);
    // The rating popup and the shop of old are only built.
    EXPECT_TRUE(popups()->initRateUsPopup());
    EXPECT_TRUE(popups()->initShopPopup());
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

}  // namespace
}  // namespace popup_test
