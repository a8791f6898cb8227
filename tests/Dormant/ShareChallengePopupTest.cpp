// The share-challenge popup and its friend picker by touch over their scenes.
#include <gtest/gtest.h>

#include <string>

#include "DormantFixture.h"
#include "Dormant/SelectFriendPopup.h"
#include "Dormant/ShareChallengePopup.h"
#include "Network/GameResultPkt.h"
#include "Shell/SceneController.h"

namespace dormant_test {
namespace {

// Both the name of the popup's root node and the key under which the experiment texts are filed;
// node paths in these tests start from it.
constexpr const char* kRoot = "shareChallengePopup";

class Share : public DormantFixture {
protected:
    // The lobby request of the Home test stays in the shared scene controller, so it is reset here
    // before the base fixture tears down the rest.
    void TearDown() override {
        SceneController::reset();
        DormantFixture::TearDown();
    }
    // Replaces the whole "UI_EXP" map of the shared configuration, so texts of an earlier call do
    // not linger. The picker's header is put in on each call, even when the given texts are empty.
    // The tests call this before the popup is built.
    static void setExperiment(const engine::ValueMap& texts) {
        engine::ValueMap experiments;
        experiments["shareChallengePopup"] = texts;
        experiments["SelectFriendPopup"] = engine::ValueMap{{"headerText", engine::Value("Pick a friend")}};
        ConfigController::sharedController()->getConfig(ConfigNames::Experiment)["UI_EXP"] = experiments;
    }
    static engine::ValueVector list(std::initializer_list<const char*> names) {
        engine::ValueVector out;
        for (const char* name : names) out.push_back(engine::Value(name));
        return out;
    }
    // Sends the score through a result packet as the game does, waits for the popup to arrive, and
    // returns the top popup. The RefPtr keeps the packet alive for the length of the call. The
    // result can be null, so callers assert it before use.
    ShareChallengePopup* open(const engine::ValueVector& words, int points = 42) {
        engine::RefPtr<GameResultPkt> result(GameResultPkt::createPacket(engine::ValueMap{{"userPoint", engine::Value(points)}}));
        engine::ValueVector given = words;
        popups()->openShareChallengePopup(result.get(), 2, given);
        wait(0.3f);
        return top<ShareChallengePopup>();
    }
    // A missing node gives (-1, -1), a place no test expects, so the comparison fails with a
    // readable value and no null is dereferenced.
    engine::Vec2 position(engine::Node* popup, const char* name) {
        engine::Node* node = at(popup, std::string(kRoot) + "/" + name);
        return node ? node->getPosition() : engine::Vec2(-1.f, -1.f);
    }
};

// With three names and a 50 wide button the row is 50 x 3 + 20 x 3 - 20 = 190 wide. It starts at
// 200 - 190 / 2 = 105 and moves on by 70 for each name, which gives 105, 175 and 245.
TEST_F(Share, AButtonOrderLaysTheRowOutAroundTheCentreAndMissingNamesKeepTheirSlot) {
    struct Case {
        const char* name;
        engine::ValueVector order;
        float facebookX;
        float twitterX;
    };
    const Case cases[] = {
        {"three names", list({"scpBtnWhatsapp", "scpBtnFacebook", "scpBtnTwitter"}), 175.f, 245.f},
        {"a missing name advances", list({"scpBtnWhatsapp", "noSuchButton", "scpBtnTwitter"}), 150.f, 245.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new popup controller, whose base layer must be added to the
        // scene again before anything can be shown or touched.
        PopupController::reset();
        scene->addChild(popups()->getBaseLayer(), 99);
        setExperiment({{"buttonOrder", engine::Value(c.order)}, {"quickAlert", engine::Value("Beat this!")}});
        ShareChallengePopup* popup = open(list({}));
        ASSERT_NE(popup, nullptr);
        // The whatsapp button is 50 wide at height 100.
        EXPECT_EQ(position(popup, "scpBtnWhatsapp"), engine::Vec2(105.f, 125.f));
        // In the second case the unknown name uses up slot 175. Facebook is not in that order, so
        // it stays at its scene position of 150, while twitter still lands on the third slot.
        EXPECT_FLOAT_EQ(position(popup, "scpBtnFacebook").x, c.facebookX);
        EXPECT_EQ(position(popup, "scpBtnTwitter"), engine::Vec2(c.twitterX, 125.f));
        EXPECT_EQ(textAt(popup, std::string(kRoot) + "/quickAlert"), "Beat this!");
        popups()->closePopup(true);
        wait(0.2f);
    }
}

TEST_F(Share, WithoutAWhatsappButtonTheRowTakesDefaultSlots) {
    setExperiment({{"buttonOrder", engine::Value(list({"scpBtnFacebook", "scpBtnTwitter"}))}});
    engine::Node* root = engine::Node::create();
    for (const char* name : {"scpBtnFacebook", "scpBtnTwitter"}) {
        engine::ui::Widget* button = engine::ui::Widget::create();
        button->setName(name);
        root->addChild(button);
    }
    // The popup is set up by hand on a bare root and never shown, so the RefPtr is what keeps it
    // alive here.
    engine::RefPtr<ShareChallengePopup> popup(ShareChallengePopup::create());
    popup->setUpButtonsAndInitVar(root);
    // 200 - (55 x 2 + 20 x 2 - 20) / 2 = 135, then one slot of 75 further, at height 155.
    EXPECT_EQ(root->getChildByName("scpBtnFacebook")->getPosition(), engine::Vec2(135.f, 155.f));
    EXPECT_EQ(root->getChildByName("scpBtnTwitter")->getPosition(), engine::Vec2(210.f, 155.f));
    popup->initialize(nullptr, 1, list({"KITE"}));  // no score, no list: nothing to fill
}

// No experiment is set in this test, because an order would move the buttons away from their scene
// positions.
TEST_F(Share, WithoutAnOrderTheButtonsKeepTheirPlacesAndRowsAccumulate) {
    ShareChallengePopup* popup = open(list({"KITE", "LAMP", "ROSE"}), 37);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(position(popup, "scpBtnWhatsapp"), engine::Vec2(80.f, 100.f));
    EXPECT_EQ(position(popup, "scpBtnTwitter"), engine::Vec2(220.f, 100.f));
    EXPECT_EQ(textAt(popup, std::string(kRoot) + "/score"), "37");
    engine::Node* words = at(popup, std::string(kRoot) + "/wordList");
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->getChildrenCount(), 3u);
    popups()->closePopup(true);
    wait(0.2f);
    // The node found during the first opening is read again after the second, so the test relies
    // on the popup and its word list being reused. Three old rows and three new ones make six.
    open(list({"GAME", "WORD", "DICE"}));
    ASSERT_EQ(words->getChildrenCount(), 6u);
    // New rows go behind the old ones, so the last child carries the last word given.
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(words->getChildren().back())->getString(), "DICE");
    // Share and info buttons do nothing.
    tap(popup, std::string(kRoot) + "/scpBtnWhatsapp");
    tap(popup, std::string(kRoot) + "/scpBtnInfo");
    EXPECT_EQ(popups()->getOpenCount(), 1);
}

TEST_F(Share, HomeGoesToTheLobbyWithEveryPopupClosedAndFriendsOpensThePickerOnTop) {
    setExperiment({});
    ShareChallengePopup* popup = open(list({"KITE"}));
    ASSERT_NE(popup, nullptr);
    tap(popup, std::string(kRoot) + "/scpBtnFriends");
    wait(0.3f);
    // The picker lies on top of the share popup, which stays open beneath it; that is why the
    // count goes to two.
    auto* picker = top<SelectFriendPopup>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(popups()->getOpenCount(), 2);
    EXPECT_EQ(picker->getNumber(), 5);
    EXPECT_EQ(textAt(picker, "selectFriendPopup/headerText"), "Pick a friend");
    tap(picker, "selectFriendPopup/fscBtnSelect");
    EXPECT_EQ(popups()->getOpenCount(), 2);
    tapDim();  // the picker's dim closes it
    wait(0.3f);
    EXPECT_EQ(popups()->getOpenCount(), 1);

    tap(popup, std::string(kRoot) + "/scpBtnHome");
    wait(0.3f);
    // Only the request for the lobby is checked, as recorded by the scene controller.
    EXPECT_EQ(SceneController::sharedController()->requestedPage(), PageNames::PAGE_LOBBY);
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

}  // namespace
}  // namespace dormant_test
