// The room selection popup by touch against the scripted server: card values by kind of match,
// the coin check at the fee, the room-join request of online rooms and the direct start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Globals.h"
#include "Popups/SelectRoomPopup.h"
#include "Popups/WatchAdPopup.h"
#include "PopupServerFixture.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace popup_test {
namespace {

using engine::InputInjector;

// Name of the node that holds the popup's layout; card() and the tap paths start from it.
constexpr const char* kRoot = "roomSelectPopup";

// Fixture that opens the room popup for a given kind of match and reads or taps its cards by room
// number, counted from 1. Fees come from the shared configuration and coins from the current user,
// and both are set before a card is tapped because they decide between a start and a refusal.
class RoomSelection : public PopupServerFixture {
protected:
    // Each room its own fee, so that fees, prizes and the "CS" sent tell the rooms apart.
    void SetUp() override {
        PopupServerFixture::SetUp();
        engine::ValueMap costs;
        // Rooms are keyed by their number as text and the array starts at 0, so room 2 is stored
        // under "2" with kFees[1], which is 500.
        for (int room = 1; room <= SelectRoomPopup::kRooms; ++room) costs[std::to_string(room)] = engine::Value(kFees[room - 1]);
        ConfigController::sharedController()->setRoomCosts(costs);
    }
    void TearDown() override {
        // The configuration is shared by the whole process, so the fees are dropped here before
        // they can reach another test.
        ConfigController::reset();
        PopupServerFixture::TearDown();
    }
    // Needs one entry for each of SelectRoomPopup::kRooms, as SetUp() indexes it up to that
    // number.
    static constexpr int kFees[] = {100, 500, 2000, 5000, 10000, 25000};

    SelectRoomPopup* popup() {
        for (engine::Node* child : popups()->getBaseLayer()->getChildren()) {
            if (auto* found = dynamic_cast<SelectRoomPopup*>(child)) return found;
        }
        return nullptr;
    }
    // Null if the popup, its list or the card is missing. cardText() then returns "<missing>", so
    // a text check fails with a readable value and does not crash.
    engine::ui::Widget* card(int room) {
        engine::Node* root = popup() ? popup()->getChildByName(kRoot) : nullptr;
        engine::Node* list = root ? root->getChildByName("allRooms") : nullptr;
        return list ? dynamic_cast<engine::ui::Widget*>(list->getChildByName("room" + std::to_string(room))) : nullptr;
    }
    std::string cardText(int room, const char* name) {
        auto* text = card(room) ? dynamic_cast<engine::ui::Text*>(card(room)->getChildByName(name)) : nullptr;
        return text ? text->getString() : "<missing>";
    }
    void open(int players, Variation variation, BattleMode mode, GameType game) {
        popups()->openSelectRoomPopup(players, variation, mode, game);
        wait(0.4f);
    }
    // Returns the result and does not assert, so that an ASSERT in the test ends the test itself.
    InputInjector::TapResult tapRoom(int room) {
        return input.tapNode(std::string(kRoot) + "/allRooms/room" + std::to_string(room));
    }
    static User* user() { return UserController::sharedController()->getCurrentUser(); }
    // Read back from the controller, so expected values follow the fees in force and not the
    // array.
    static std::int64_t fee(int room) { return ConfigController::sharedController()->getRoomCost(room); }
    static std::string coins(std::int64_t n) { return Globals::getLocaleNumber(n, true, false, true, false, false, false); }
};

// Crowns grow by 4 a room for two players, by 6 for four, and the fast variation adds 6 to the
// two-player value. The coin prize is the fee times 2 or 3: room 3 with four players costs 2000,
// wins 6000 coins and gives 18 crowns.
TEST_F(RoomSelection, CardsFollowThePrizeRuleForEachKindOfMatch) {
    struct Case {
        int players;
        Variation variation;
        std::vector<int> crowns;
        int coinFactor;
    };
    const Case cases[] = {
        {2, Variant::CLASSIC, {4, 8, 12, 16, 20, 24}, 2},
        {4, Variant::CLASSIC, {6, 12, 18, 24, 30, 36}, 3},
        {2, Variant::FAST, {10, 14, 18, 22, 26, 30}, 2},
    };
    for (const Case& c : cases) {
        open(c.players, c.variation, Mode::ONLINE, Game::LUDO);
        ASSERT_NE(popup(), nullptr);
        for (int room = 1; room <= SelectRoomPopup::kRooms; ++room) {
            SCOPED_TRACE("players " + std::to_string(c.players) + " variation " + std::to_string(c.variation) +
                         " room " + std::to_string(room));
            EXPECT_EQ(cardText(room, "entryFee"), coins(fee(room)));
            EXPECT_EQ(cardText(room, "coinWin"), coins(c.coinFactor * fee(room)));
            EXPECT_EQ(cardText(room, "crownWin"), std::to_string(c.crowns[static_cast<std::size_t>(room - 1)]));
            EXPECT_TRUE(card(room)->isEnabled());
        }
        popups()->closePopup(true);
        wait(0.3f);
    }
}

// Tests both sides of the limit for room 2, whose fee is 500: 499 coins are refused and exactly
// 500 start the match.
TEST_F(RoomSelection, ABalanceAtTheFeeStartsAndOneCoinLessOpensTheWatchAdPopupAbove) {
    user()->setCoins(fee(2) - 1);
    open(2, Variant::CLASSIC, Mode::ONLINE, Game::LUDO);
    ASSERT_EQ(tapRoom(2), InputInjector::TapResult::TAPPED);
    wait(0.4f);
    // The room popup stays open below, so the new one is level 2.
    EXPECT_EQ(popups()->getOpenCount(), 2);
    EXPECT_NE(dynamic_cast<WatchAdPopup*>(popups()->getPopup(2)), nullptr);
    // Only the refused card is locked. It is enabled again when the popup is next opened with
    // enough coins.
    EXPECT_FALSE(card(2)->isEnabled());
    EXPECT_TRUE(card(1)->isEnabled());
    EXPECT_EQ(scenes()->requestedPage(), "");
    EXPECT_EQ(server.count("ga", "RJ"), 0u);

    popups()->closePopup(true);
    wait(0.3f);
    user()->setCoins(fee(2));
    open(2, Variant::CLASSIC, Mode::ONLINE, Game::LUDO);
    EXPECT_TRUE(card(2)->isEnabled());
    ASSERT_EQ(tapRoom(2), InputInjector::TapResult::TAPPED);
    // No wait before these checks: the popup is closed and the page requested within the tap
    // itself.
    EXPECT_EQ(popups()->getOpenCount(), 0);
    EXPECT_EQ(scenes()->requestedPage(), "boardPage");
    const PageExtra& extra = scenes()->requestedExtra();
    EXPECT_EQ(extra.players, 2);
    EXPECT_EQ(extra.battleMode, Mode::ONLINE);
    EXPECT_EQ(extra.roomType, 2);
    EXPECT_EQ(extra.amount, fee(2));
    EXPECT_EQ(extra.extras.at("text").asString(), "Just few secs ... finding players");

    ASSERT_TRUE(serverGot("ga", "RJ"));
    // Kept in a local because the two references below point into it.
    const engine::ValueMap payload = lastPayload("ga", "RJ");
    const engine::ValueMap& config = payload.at("CF").asValueMap();
    EXPECT_EQ(config.at("PP").asInt(), 2);
    EXPECT_EQ(config.at("ST").asInt(), 0);
    EXPECT_EQ(config.at("CS").asInt(), fee(2));
    EXPECT_EQ(config.at("RT").asInt(), 2);
    EXPECT_EQ(config.at("GT").asInt(), Variant::CLASSIC);
    const engine::ValueMap& seat = payload.at("PI").asValueMap();
    EXPECT_EQ(seat.at("PT").asInt(), 3);
    EXPECT_EQ(seat.at("NM").asString(), user()->getAlias());
}

// Two taps on room 3's card two frames apart: the first starts the match, and the card list
// sliding out under the finger takes no second one (it would be room 2's card).
TEST_F(RoomSelection, ASecondTapWhileThePopupSlidesOutStartsNothing) {
    // Enough for any room, so a second start could not fail for want of coins and hide the fault
    // this test looks for.
    user()->setCoins(1000000);
    open(2, Variant::CLASSIC, Mode::ONLINE, Game::LUDO);
    // The point is taken once, before the first tap. Looking the card up again would follow it as
    // it slides, while a finger stays where it is.
    const engine::Vec2 at = InputInjector::worldCenterOf(card(3));
    input.tap(at);
    runFrames(2);
    input.tap(at);
    ASSERT_TRUE(serverGot("ga", "RJ"));
    // Time for a second request to arrive, if one was sent.
    test_support::driveFramesUntil([this] { return server.count("ga", "RJ") > 1; }, std::chrono::milliseconds(300));
    EXPECT_EQ(server.count("ga", "RJ"), 1u);
    const engine::ValueMap payload = lastPayload("ga", "RJ");
    const engine::ValueMap& config = payload.at("CF").asValueMap();
    // Room 3 and its fee of 2000 show that the first tap's match was kept; room 2 would have sent
    // 500.
    EXPECT_EQ(config.at("RT").asInt(), 3);
    EXPECT_EQ(config.at("CS").asInt(), fee(3));
    EXPECT_EQ(scenes()->requestedExtra().roomType, 3);
    EXPECT_EQ(scenes()->requestedExtra().amount, fee(3));
}

// Every start is counted under "room_select" with its room and the kind of match (the variation
// first, then the game, then the size), also a start refused for too few coins.
TEST_F(RoomSelection, EachStartCountsItsRoomAndKindEvenWhenRefused) {
    struct Case {
        int players;
        Variation variation;
        BattleMode mode;
        GameType game;
        int room;
        bool enoughCoins;
        const char* label;
    };
    const Case cases[] = {
        {2, Variant::CLASSIC, Mode::ONLINE, Game::LUDO, 3, true, "2player"},
        {4, Variant::CLASSIC, Mode::ONLINE, Game::LUDO, 5, true, "4player"},
        {2, Variant::FAST, Mode::BOTS, Game::LUDO, 2, true, "fastludo"},
        {2, Variant::CLASSIC, Mode::BOTS, Game::SNAKES_LADDERS, 1, true, "saanpseedhi"},
        {4, Variant::CLASSIC, Mode::ONLINE, Game::LUDO, 6, false, "4player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + std::string(c.enoughCoins ? "" : ", refused"));
        // Clears the page left by the previous start, which the check for an empty page in the
        // refused case depends on.
        SceneController::reset();
        user()->setCoins(c.enoughCoins ? 1000000 : fee(c.room) - 1);
        open(c.players, c.variation, c.mode, c.game);
        // Drops anything counted while opening, so the line below belongs to the tap.
        counted();
        ASSERT_EQ(tapRoom(c.room), InputInjector::TapResult::TAPPED);
        EXPECT_TRUE(countedLine(counted(), "funnel," + std::to_string(c.room) + ",room_select," + c.label + ",,,"));
        EXPECT_EQ(scenes()->requestedPage().empty(), !c.enoughCoins);
        popups()->closePopup(true);
        wait(0.4f);
    }
}

// A match against bots goes straight to its page, chosen by the game, and never asks the server
// for a room.
TEST_F(RoomSelection, BotMatchesSendNothingAndPickTheirPage) {
    user()->setCoins(1000000);
    struct Case {
        Variation variation;
        GameType game;
        const char* page;
    };
    // The type is spelled out for each entry because a range-for cannot deduce it from bare
    // braces.
    for (const Case& c : {Case{Variant::FAST, Game::LUDO, "boardPage"},
                          Case{Variant::CLASSIC, Game::SNAKES_LADDERS, "saanpSeedhiPage"}}) {
        SceneController::reset();
        open(2, c.variation, Mode::BOTS, c.game);
        ASSERT_EQ(tapRoom(1), InputInjector::TapResult::TAPPED);
        EXPECT_EQ(scenes()->requestedPage(), c.page);
        EXPECT_EQ(scenes()->requestedExtra().battleMode, Mode::BOTS);
        EXPECT_EQ(scenes()->requestedExtra().variation, c.variation);
        wait(0.3f);
    }
    // An absence can only be checked after some time, so a late request gets this long to show up.
    wait(0.5f);
    EXPECT_EQ(server.count("ga", "RJ"), 0u);
}

// A direct start sends the same request as a tap on a card but builds no popup. The second half
// checks that the close button also takes down what lies underneath.
TEST_F(RoomSelection, TheDirectStartNeverShowsThePopupAndCloseClosesEveryLevel) {
    user()->setCoins(fee(1));
    // The variation comes fourth here but second in open(), so the arguments cannot be copied from
    // one call to the other.
    popups()->goToGameDirectly(4, 1, Mode::ONLINE, Variant::CLASSIC, Game::LUDO);
    // Null means that the popup was never added to the layer, which is more than its being closed.
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(popups()->getOpenCount(), 0);
    EXPECT_EQ(scenes()->requestedPage(), "boardPage");
    EXPECT_EQ(scenes()->requestedExtra().players, 4);
    ASSERT_TRUE(serverGot("ga", "RJ"));
    EXPECT_EQ(lastPayload("ga", "RJ").at("CF").asValueMap().at("PP").asInt(), 4);

    openBox("below");
    open(2, Variant::CLASSIC, Mode::ONLINE, Game::LUDO);
    ASSERT_EQ(popups()->getOpenCount(), 2);
    ASSERT_EQ(input.tapNode(std::string(kRoot) + "/closePopupBtn"), InputInjector::TapResult::TAPPED);
    // The count falls from 2 to 0 in one tap, so the box opened below is closed along with the
    // room popup.
    EXPECT_EQ(popups()->getOpenCount(), 0);
}

}  // namespace
}  // namespace popup_test
