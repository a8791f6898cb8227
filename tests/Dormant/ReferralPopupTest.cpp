// The referral popup by touch and keyboard over its scene; the redeem request and the server's
// answers through the real connection controller and the scripted game server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DormantFixture.h"
#include "Dormant/ReferralPopup.h"
#include "Popups/GenericPopup.h"
#include "Profile/Reward.h"
#include "Shell/HudLayer.h"
#include "engine/ui/TextField.h"

namespace dormant_test {
namespace {

constexpr const char* kRedeem = "referralPopup/redeemWrapper/";
constexpr const char* kShare = "referralPopup/referWrapper/";

// Works against a scripted server: "RC" is the redeem request going out and "RCS" the answer
// coming in. The helpers keep the order that a player would follow, and popup is set anew by each
// open().
class Referral : public DormantServerFixture {
protected:
    ReferralPopup* open(ReferralPopup::Mode mode) {
        popups()->openReferralPopup(mode);
        // The opening gets its time before the popup is looked up and tapped.
        wait(0.3f);
        popup = top<ReferralPopup>();
        return popup;
    }
    std::string redeem(const std::string& path) { return std::string(kRedeem) + path; }
    engine::ui::TextField* field() { return as<engine::ui::TextField>(popup, redeem("refCodeTextField")); }
    engine::ui::Widget* redeemButton() { return as<engine::ui::Widget>(popup, redeem("redeembtn")); }
    // Tapping the field brings up the keyboard and raises the view. Detaching lowers it again, and
    // the wait lets it settle, so that a following tap finds the buttons in their usual place.
    void typeCode(const std::string& text) {
        tap(popup, redeem("refCodeTextField"));
        keyboard->insertText(text);
        keyboard->detach();
        wait(0.3f);
    }
    // A code sent and the server's answer handled.
    void redeemWith(const std::string& code, const std::string& answerJson) {
        typeCode(code);
        // Read back from the field and not taken from the argument, since typing turns the code to
        // capitals and may add to text already there.
        const std::string typed = field()->getString();
        // Taken before the tap, so the wait is for one more request than before and an earlier
        // round cannot satisfy it.
        const std::size_t before = server.count("us", "RC");
        tap(popup, redeem("redeembtn"));
        ASSERT_TRUE(serverGot("us", "RC", before + 1));
        const engine::ValueMap sent = lastPayload("us", "RC");
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent.count("fc") ? sent.at("fc").asString() : "<none>", typed);
        // Between request and answer the button is off and its spinner shows, which keeps a second
        // request from going out.
        EXPECT_FALSE(redeemButton()->isEnabled());
        EXPECT_TRUE(shown(popup, redeem("redeembtn/spinNode")));
        serverSends("us", "RCS", answerJson);
        // The button comes back once the answer is handled, so this is the sign that the round is
        // over.
        ASSERT_TRUE(until([this] { return redeemButton()->isEnabled(); }));
    }

    ReferralPopup* popup = nullptr;
};

// Covers the share view, the way to the redeem view and back, and the release of the keyboard on
// closing.
TEST_F(Referral, TheShareViewShowsTheCodeAndRewardFilledOnceWhenBuilt) {
    user()->setReferralCode("LUDO42");
    ASSERT_TRUE(open(ReferralPopup::SHARE));
    EXPECT_TRUE(shown(popup, "referralPopup/referWrapper"));
    EXPECT_FALSE(shown(popup, "referralPopup/redeemWrapper"));
    EXPECT_EQ(textAt(popup, std::string(kShare) + "referralCode"), "LUDO42");
    EXPECT_EQ(textAt(popup, std::string(kShare) + "referralMainMsg"),
              "Invite your friends and get " + user()->getReferralReward()->asString() + " for each");
    // A code changed after the popup was built must not show: the second opening reuses the built
    // popup and its texts still hold LUDO42.
    user()->setReferralCode("OTHER");
    popups()->closePopup(true);
    wait(0.2f);
    open(ReferralPopup::SHARE);
    EXPECT_EQ(textAt(popup, std::string(kShare) + "referralCode"), "LUDO42");
    // "redeemnow" turns to the redeem view with the code field focused: it has the keyboard and
    // the view rises over it. The back button turns back again.
    tap(popup, std::string(kShare) + "redeemnow");
    EXPECT_TRUE(shown(popup, "referralPopup/redeemWrapper"));
    EXPECT_FALSE(shown(popup, "referralPopup/referWrapper"));
    EXPECT_TRUE(field()->isFocused());
    EXPECT_EQ(engine::ui::Widget::getFocusedWidget(scene), field());
    EXPECT_TRUE(field()->isAttachedWithIME());
    // Typed without tapping the field, so the text arrives only if turning to the view gave the
    // field the keyboard; "x1" comes out in capitals.
    keyboard->insertText("x1");
    EXPECT_EQ(field()->getString(), "X1");
    wait(0.3f);
    EXPECT_EQ(at(popup, "referralPopup/redeemWrapper")->getPosition(), engine::Vec2(0.f, 450.f - 200.f));
    tap(popup, redeem("backBtn"));
    EXPECT_TRUE(shown(popup, "referralPopup/referWrapper"));
    EXPECT_FALSE(shown(popup, "referralPopup/redeemWrapper"));

    // Closing lets the field's focus and keyboard go.
    tap(popup, std::string(kShare) + "redeemnow");
    EXPECT_TRUE(field()->isAttachedWithIME());
    tap(popup, redeem("closePopupBtn"));
    EXPECT_EQ(popups()->getOpenCount(), 0);
    // The field is still read after the close, as the closed popup is kept for the next opening.
    EXPECT_FALSE(field()->isFocused());
    EXPECT_FALSE(keyboard->isOpen());
}

TEST_F(Referral, TypedCodesTurnToCapitalsAndTheViewRisesOverTheKeyboard) {
    ASSERT_TRUE(open(ReferralPopup::REDEEM));
    engine::Node* view = at(popup, "referralPopup/redeemWrapper");
    tap(popup, redeem("refCodeTextField"));
    keyboard->insertText("ab");
    // A second insertion checks that the text already converted is kept and that digits pass
    // unchanged: "ab" and then "7c" give AB7C.
    keyboard->insertText("7c");
    EXPECT_EQ(field()->getString(), "AB7C");
    wait(0.3f);
    // The view rises by 450 - 200 = 250 and returns to 0 when the keyboard goes.
    EXPECT_EQ(view->getPosition(), engine::Vec2(0.f, 450.f - 200.f));
    keyboard->detach();
    wait(0.3f);
    EXPECT_EQ(view->getPosition(), engine::Vec2(0.f, 0.f));
}

// Follows the error line through three tries: an empty code stopped before any request, a refusal
// by the server, and a success that hides the line again.
TEST_F(Referral, AnEmptyCodeIsRefusedHereAndAServerErrorShowsUntilALaterSuccess) {
    ASSERT_TRUE(open(ReferralPopup::REDEEM));
    tap(popup, redeem("redeembtn"));
    EXPECT_EQ(textAt(popup, redeem("errorMessage")), "Code cannot be empty");
    EXPECT_TRUE(shown(popup, redeem("errorMessage")));
    EXPECT_FALSE(shown(popup, redeem("mainMessage")));
    // The refusal must come from the popup itself, so the server has seen no request.
    EXPECT_EQ(server.count("us", "RC"), 0u);

    redeemWith("bad1", R"({"ER":"Invalid code"})");
    // A refused code stays in the field to be corrected, and the popup stays open.
    EXPECT_EQ(field()->getString(), "BAD1");
    EXPECT_EQ(textAt(popup, redeem("errorMessage")), "Invalid code");
    EXPECT_TRUE(shown(popup, redeem("errorMessage")));
    EXPECT_FALSE(shown(popup, redeem("redeembtn/spinNode")));
    EXPECT_EQ(popups()->getOpenCount(), 1);

    // A later answer without error hides it again.
    redeemWith("", R"({"ER":"","rw":[0,10,0]})");
    EXPECT_FALSE(shown(popup, redeem("errorMessage")));
    // The second round typed nothing, so it sent the BAD1 still standing in the field; the success
    // then empties it.
    EXPECT_EQ(field()->getString(), "");
}

// Follows a reward through its stations: the server's answer, the claimed flag, the message box,
// the queue of pending changes and at last the user's balance.
TEST_F(Referral, ASuccessClosesClaimsAndCollectQueuesTheRewardOnce) {
    const std::int64_t coins = user()->getCoins();
    const int gems = user()->getPotions();
    ASSERT_TRUE(open(ReferralPopup::REDEEM));
    // The first two entries are 5 potions and 100 coins, as the checks on the queued reward show;
    // the message calls the potions gems.
    redeemWith("good7", R"({"ER":"","rw":[5,100,0]})");
    wait(0.3f);
    EXPECT_TRUE(user()->getInstallRefClaimed());
    // One popup is open, and it is the message box: the referral popup has closed and made room
    // for it.
    ASSERT_EQ(popups()->getOpenCount(), 1);
    GenericPopup* box = top<GenericPopup>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(popups()->isTopPopupStubborn());
    EXPECT_EQ(textAt(box, "genericPopup/popupHeader"), "FRIEND REWARD");
    EXPECT_EQ(textAt(box, "genericPopup/normalContent"),
              "Here is your 5 gems , because you joined with your FRIEND's Code. Congratulations.");
    EXPECT_FALSE(shown(box, "genericPopup/closePopupBtn"));
    // Neither the dim nor the back key's rule lets it go: only "Collect".
    tapDim();
    wait(0.2f);
    EXPECT_EQ(popups()->getOpenCount(), 1);
    // Nothing is queued while the box waits, so the reward depends on "Collect" being tapped.
    EXPECT_FALSE(UserController::sharedController()->isPendingHudChange());
    engine::Node* collect = nullptr;
    // The search goes by name at any depth in the box and keeps the last match.
    for (engine::Node* node : engine::findAllNodesByPath(box, "gpBtnLeft")) collect = node;
    ASSERT_NE(collect, nullptr);
    ASSERT_EQ(input.tapNode(collect), engine::InputInjector::TapResult::TAPPED);
    // Tapped again with no frame in between, as a quick double tap would be; the button is still
    // hit, but the reward must be queued just once.
    ASSERT_EQ(input.tapNode(collect), engine::InputInjector::TapResult::TAPPED);
    EXPECT_EQ(popups()->getOpenCount(), 0);

    UserController* users = UserController::sharedController();
    Reward* reward = users->popPendingHudChange();
    ASSERT_NE(reward, nullptr);
    // The second pop comes back empty, which proves that the double tap queued a single reward.
    EXPECT_EQ(users->popPendingHudChange(), nullptr);
    EXPECT_EQ(reward->getPotion(), 5);
    EXPECT_EQ(reward->getCoin(), 100);
    engine::RefPtr<HudLayer> bar(HudLayer::create());
    // The balance changes here, when the top bar pays the reward out, and not when it is queued.
    bar->dispenseHudChange(reward);
    EXPECT_EQ(user()->getCoins(), coins + 100);
    EXPECT_EQ(user()->getPotions(), gems + 5);

    // The claimed view, however often it opens, sits 20 below the message's place.
    const float placed = 350.f;
    // Opens the same popup three times because the shift of 20 must not add up: the message stands
    // at 350 - 20 = 330 on each opening, not at 310 or 290 later.
    for (int i = 0; i < 3; ++i) {
        open(ReferralPopup::REDEEM);
        EXPECT_EQ(textAt(popup, redeem("mainMessage")), "You have already claimed login reward.");
        EXPECT_FLOAT_EQ(at(popup, redeem("mainMessage"))->getPositionY(), placed - 20.f);
        EXPECT_FALSE(shown(popup, redeem("refCodeTextField")));
        EXPECT_FALSE(shown(popup, redeem("redeembtn")));
        EXPECT_FALSE(shown(popup, redeem("back")));
        popups()->closePopup(true);
        wait(0.2f);
    }
    // A coin report would have gone before this request.
    const std::size_t before = server.count("us", "RC");
    NetworkController::sharedController()->send("us", "RC", engine::ValueMap());
    ASSERT_TRUE(serverGot("us", "RC", before + 1));
    // A count of 0 shows that the reward's coins were not reported to the server by this client.
    EXPECT_EQ(server.count("us", "CD"), 0u);
}

// A reward needs three entries. With two the answer still counts as a success and closes the
// popup, but nothing is claimed, queued or announced.
TEST_F(Referral, ARewardOfTwoEntriesClosesWithoutClaimOrMessage) {
    ASSERT_TRUE(open(ReferralPopup::REDEEM));
    redeemWith("two2", R"({"ER":"","rw":[5,100]})");
    wait(0.3f);
    EXPECT_EQ(popups()->getOpenCount(), 0);
    EXPECT_FALSE(user()->getInstallRefClaimed());
    EXPECT_FALSE(UserController::sharedController()->isPendingHudChange());
}

TEST_F(Referral, AnAnswerWithNoPopupBuiltIsLeftToTheConnection) {
    // Nothing builds the popup; ASan and LSan catch a double free or a leak of the answer.
    serverSends("us", "RCS", R"({"ER":"","rw":[1,2,3]})");
    // The condition is false throughout, so the frames run for the full 400 ms and give the answer
    // time to arrive.
    test_support::driveFramesUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_EQ(popups()->getOpenCount(), 0);
    // The answer holds a complete reward of three entries, so the claim is missing because no
    // popup was there to take it, not because of its shape.
    EXPECT_FALSE(user()->getInstallRefClaimed());
}

}  // namespace
}  // namespace dormant_test
