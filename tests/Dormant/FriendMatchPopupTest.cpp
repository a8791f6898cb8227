// The friend-match popup by touch and keyboard over its scene; its room look-up at the scripted
// game server.
#include <gtest/gtest.h>

#include <string>

#include "DormantFixture.h"
#include "Dormant/FriendMatchPopup.h"
#include "Network/RoomFindResult.h"
#include "Popups/WatchAdPopup.h"
#include "engine/ui/TextField.h"

namespace dormant_test {
namespace {

// The scene root's name, which the fixture's look-ups expect as the first step of each path.
constexpr const char* kRoot = "friendMatchPopup";

class FriendMatch : public DormantServerFixture {
protected:
    FriendMatchPopup* popup() { return top<FriendMatchPopup>(); }
    std::string path(const std::string& rest) { return std::string(kRoot) + "/" + rest; }
    bool viewShown(int n) { return shown(friendPopup, path("choiceLvl" + std::to_string(n))); }
    engine::ui::TextField* field() { return as<engine::ui::TextField>(friendPopup, path("choiceLvl2/codeTypeBox")); }
    engine::ui::Widget* finalJoin() { return as<engine::ui::Widget>(friendPopup, path("choiceLvl2/fmpFinalJoinBtn")); }
    // Leaves the popup on its second view, where a code is typed. The wait of 0.3 s, or 9 frames,
    // gives the opening time to finish before the first tap.
    void openJoin() {
        popups()->openFriendMatchPopup();
        wait(0.3f);
        friendPopup = popup();
        ASSERT_NE(friendPopup, nullptr);
        tap(friendPopup, path("choiceLvl1/fmpJoinBtn"));
        ASSERT_TRUE(viewShown(2));
    }
    // The tap gives the field the keyboard, without which the inserted text would have nowhere to
    // go. Detaching ends the edit, so checks that follow see the finished text.
    void typeCode(const std::string& text) {
        tap(friendPopup, path("choiceLvl2/codeTypeBox"));
        keyboard->insertText(text);
        keyboard->detach();
    }
    // The server's answer, through the packet route the running game would take.
    void answer(const std::string& error, int island) {
        // ER holds the error text, empty for success, GT the island and fc the room code.
        engine::ValueMap map{{"ER", engine::Value(error)}, {"GT", engine::Value(island)}, {"fc", engine::Value("AB12")}};
        RoomFindResult* result = RoomFindResult::createPacket(map);
        result->retain();  // the handler's reference
        popups()->onRoomFindResultPacket(result);
    }
    // Kept apart from popup(), which gives null as soon as another popup lies on top. The fixture
    // does not own it.
    FriendMatchPopup* friendPopup = nullptr;
};

TEST_F(FriendMatch, ACodeTypedSmallIsShownInCapitalsAndAnEmptyOneIsRefused) {
    openJoin();
    EXPECT_TRUE(friendPopup->stubborn);
    tap(friendPopup, path("choiceLvl2/fmpFinalJoinBtn"));
    EXPECT_EQ(textAt(friendPopup, path("choiceLvl2/error")), "Code cannot be empty");
    EXPECT_TRUE(shown(friendPopup, path("choiceLvl2/error")));
    typeCode("ab12");
    EXPECT_EQ(field()->getString(), "AB12");
    EXPECT_FALSE(shown(friendPopup, path("choiceLvl2/error")));
    // Half a second gives a request sent by mistake time to arrive before the count is checked.
    wait(0.5f);
    EXPECT_EQ(server.count("ga", "RF"), 0u);
}

TEST_F(FriendMatch, AFinalJoinSendsAtOnceAndEveryTwoSecondsUntilAnErrorAnswer) {
    openJoin();
    typeCode("ab12");
    tap(friendPopup, path("choiceLvl2/fmpFinalJoinBtn"));
    ASSERT_TRUE(serverGot("ga", "RF", 1));
    EXPECT_EQ(lastPayload("ga", "RF"), (engine::ValueMap{{"fc", engine::Value("AB12")}}));
    EXPECT_FALSE(finalJoin()->isEnabled());
    EXPECT_FLOAT_EQ(finalJoin()->getScale(), 0.8f);
    // The margins sit on both sides of the period: at 1.9 s there is still one request, and at 2.1
    // s the second is due.
    wait(1.9f);
    EXPECT_EQ(server.count("ga", "RF"), 1u);
    wait(0.2f);
    ASSERT_TRUE(serverGot("ga", "RF", 2));
    wait(2.f);
    ASSERT_TRUE(serverGot("ga", "RF", 3));
    // The disabled button takes no second request.
    friendPopup->onButtonClicked(finalJoin(), CustomButtonEvent());
    wait(0.1f);
    EXPECT_EQ(server.count("ga", "RF"), 3u);

    answer("Room not found", 1);
    EXPECT_EQ(textAt(friendPopup, path("choiceLvl2/error")), "Room not found");
    EXPECT_TRUE(shown(friendPopup, path("choiceLvl2/error")));
    EXPECT_TRUE(finalJoin()->isEnabled());
    EXPECT_FLOAT_EQ(finalJoin()->getScale(), 1.f);
    // Four seconds cover two periods, so a timer still running after the error would have added
    // requests.
    wait(4.f);
    EXPECT_EQ(server.count("ga", "RF"), 3u);
}

TEST_F(FriendMatch, AnAnswerWithoutErrorShowsTheCoinsNoticeAndItsBuyButton) {
    openJoin();
    typeCode("AB12");
    tap(friendPopup, path("choiceLvl2/fmpFinalJoinBtn"));
    // An empty error text counts as success, and even then the popup leads to the coins notice
    // instead of a game.
    answer("", 2);
    EXPECT_TRUE(viewShown(4));
    EXPECT_FALSE(viewShown(2));
    EXPECT_EQ(textAt(friendPopup, path("choiceLvl4/connectionText")), FriendMatchPopup::kCoinsNotice);
    EXPECT_TRUE(shown(friendPopup, path("choiceLvl4/fmpBuyCoin")));
    tap(friendPopup, path("choiceLvl4/fmpBuyCoin"));
    // The offer now lies on top, while the friend popup stays open beneath it.
    EXPECT_NE(top<WatchAdPopup>(), nullptr);
}

TEST_F(FriendMatch, TheKeyboardRaisesThePopupAndBackReturnsToTheFirstView) {
    openJoin();
    const float back = at(friendPopup, path("mainBack"))->getContentSize().height;
    tap(friendPopup, path("choiceLvl2/codeTypeBox"));
    wait(0.3f);
    // The raised position depends on the screen and on the back panel: with a visible height of
    // 1280 and a panel of 800 it would be 1280 - 1200 = 80.
    EXPECT_FLOAT_EQ(friendPopup->getPositionY(), engine::Director::getInstance()->getVisibleSize().height - 1.5f * back);
    keyboard->detach();
    wait(0.3f);
    EXPECT_FLOAT_EQ(friendPopup->getPositionY(), 0.f);
    tap(friendPopup, path("choiceLvl2/fmpBackBtn"));
    EXPECT_TRUE(viewShown(1));
    EXPECT_FALSE(viewShown(2));
}

TEST_F(FriendMatch, IslandsOpenTheShopOfferAndCloseClosesEverything) {
    popups()->openFriendMatchPopup();
    wait(0.3f);
    friendPopup = popup();
    tap(friendPopup, path("choiceLvl1/fmpCreateBtn"));
    EXPECT_TRUE(viewShown(3));
    EXPECT_FALSE(viewShown(1));
    tap(friendPopup, path("choiceLvl3/fmpIsland2Btn"));
    EXPECT_NE(top<WatchAdPopup>(), nullptr);
    EXPECT_EQ(popups()->getOpenCount(), 2);
    // Closes the top popup, the offer, so that the friend popup's own close button can be reached.
    popups()->closePopup(false);
    wait(0.3f);
    tap(friendPopup, path("closePopupBtn"));
    wait(0.3f);
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

// Two separate settings are at work: being stubborn holds off the back key, while each opener
// decides whether a tap on the dim closes the popup.
TEST_F(FriendMatch, TheDimClosesItOnlyForTheOpenersThatAllowItAndTheBackKeyNever) {
    popups()->openFriendMatchPopup();
    wait(0.3f);
    EXPECT_TRUE(popups()->isTopPopupStubborn());  // the back key leaves it open
    tapDim();
    wait(0.3f);
    EXPECT_EQ(popups()->getOpenCount(), 0);

    popups()->openFriendMatchConnecting("Finding your friend...", false, "");
    wait(0.3f);
    friendPopup = popup();
    EXPECT_TRUE(viewShown(4));
    EXPECT_EQ(textAt(friendPopup, path("choiceLvl4/connectionText")), "Finding your friend...");
    EXPECT_FALSE(shown(friendPopup, path("choiceLvl4/fmpBuyCoin")));
    tapDim();
    wait(0.3f);
    // The tap on the dim that closed the popup above leaves this one open.
    EXPECT_EQ(popups()->getOpenCount(), 1);
}

TEST_F(FriendMatch, ClosedWhileARequestIsOutItJoinsAgainWhenReopened) {
    openJoin();
    typeCode("AB12");
    tap(friendPopup, path("choiceLvl2/fmpFinalJoinBtn"));
    ASSERT_TRUE(serverGot("ga", "RF", 1));
    tap(friendPopup, path("closePopupBtn"));
    wait(0.3f);
    // Closing has to clear the pending state, or the join button would still refuse the tap after
    // reopening.
    EXPECT_FALSE(friendPopup->isPending());
    // Three seconds is longer than the two-second period, so a repeat that survived the closing
    // would show in the count.
    wait(3.f);
    EXPECT_EQ(server.count("ga", "RF"), 1u);
    // The pointer is not fetched again, because reopening shows the same popup object.
    popups()->openFriendMatchEnterCode();
    wait(0.3f);
    typeCode("CD34");
    tap(friendPopup, path("choiceLvl2/fmpFinalJoinBtn"));
    ASSERT_TRUE(serverGot("ga", "RF", 2));
    EXPECT_EQ(lastPayload("ga", "RF"), (engine::ValueMap{{"fc", engine::Value("CD34")}}));
}

// No popup is opened first, so the packet has no view to go to. The test has no expectation of its
// own: it passes if the call returns, and a lost reference shows only in a build with the leak
// checker.
TEST_F(FriendMatch, AnAnswerBeforeThePopupIsBuiltIsReleased) {
    // LSan reports the packet if the forwarder keeps its reference.
    answer("", 1);
}

}  // namespace
}  // namespace dormant_test
