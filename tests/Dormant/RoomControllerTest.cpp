/*
 * Feeds room messages to the shared room controller and checks which of them replace the room it
 * holds. A value map is wrapped in a packet and handed to onMessage, and the outcome is read back
 * from getRoom and from a count of ROOM_JOIN events. Because the controller is shared, the message
 * cases first deliver a known room and zero the count, so that what they see can only come from
 * the message being checked. The last test builds rooms directly, without the controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Dormant/Field.h"
#include "Dormant/Room.h"
#include "Dormant/RoomController.h"
#include "Network/IPacket.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

using engine::Value;
using engine::ValueMap;
using room::Field;
using RoomModel = room::Room;

namespace {

// The index is a Value and not an int, so that a case can put a text such as "2" where a number
// belongs.
ValueMap player(const std::string& name, Value index) {
    return ValueMap{{"NM", Value(name)}, {"index", index}};
}

// The defaults make an acceptable message: currIndex and selfIndex are both 0, and even an empty
// player map passes.
ValueMap ack(ValueMap players, int current = 0) {
    return ValueMap{{"roomId", Value("r1")},
                    {"currIndex", Value(current)},
                    {"selfIndex", Value(0)},
                    {"players", Value(std::move(players))}};
}

class RoomControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PWEventListener* listener = PWEventListener::create(
            Events::ROOM_JOIN, [this](Value) { ++joins; }, this, false);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    void TearDown() override {
        // The listener's lambda holds a raw pointer to this fixture, so it has to leave the shared
        // dispatcher before the fixture is destroyed. The target given at its creation is the key
        // used here.
        PWEventListener::removeAllListenerForTarget(this);
        // No frame runs here: drain what a frame would have released.
        engine::AutoreleasePool::getInstance()->clear();
    }

    void deliver(const std::string& type, const ValueMap& payload) {
        // A send envelope comes with the sender's reference.
        auto packet = engine::RefPtr<IPacket>::adopt(IPacket::createSendPacket(ROUTE_HEADER::GAME, type, 1, payload));
        // In a helper this assertion returns from deliver only; the calling test carries on with
        // whatever room was held before.
        ASSERT_TRUE(packet);
        RoomController::sharedController()->onMessage(packet.get());
    }
    // A known room to tell a rejected acknowledgement from an accepted one.
    RoomModel* baseline() {
        deliver(PAYLOAD::ROOM_JOIN_ACK, ack({{"base", Value(player("Base", Value(1)))}}, 1));
        // The baseline is an accepted message too and raises the count, so it is zeroed to cover
        // only the next delivery.
        joins = 0;
        return RoomController::sharedController()->getRoom();
    }

    int joins = 0;
};

TEST_F(RoomControllerTest, AcceptedAcknowledgementsBuildSeatsAndPublishOncePerMessage) {
    struct Case {
        const char* what;
        ValueMap players;
        int current;
        std::vector<std::string> seats;  // ids of seats 0 to 3
        const char* currentName;         // null: no current player
        size_t playerCount;
    };
    // An entry counts as a player when it is a map with a numeric index among the seats. Of the
    // five entries in the last case only "e" passes, so the player count is 1. Sharing an index is
    // allowed: with "a" and "b" both at 3 the seat shows "b", yet the count stays 2.
    const std::vector<Case> cases = {
        {"seats 0 and 2, current 2",
         {{"a", Value(player("Ann", Value(0)))}, {"b", Value(player("Bo", Value(2)))}}, 2, {"a", "", "b", ""}, "Bo", 2},
        {"seats 0 and 2, current 1 is empty",
         {{"a", Value(player("Ann", Value(0)))}, {"b", Value(player("Bo", Value(2)))}}, 1, {"a", "", "b", ""}, nullptr, 2},
        {"one index twice: the later key holds the seat, both kept",
         {{"a", Value(player("Ann", Value(3)))}, {"b", Value(player("Bo", Value(3)))}}, 3, {"", "", "", "b"}, "Bo", 2},
        {"no players", {}, 0, {"", "", "", ""}, nullptr, 0},
        {"skipped entries: index 7, -1, a text index, an entry that is a text",
         {{"a", Value(player("Ann", Value(7)))},
          {"b", Value(player("Bo", Value(-1)))},
          {"c", Value(player("Cy", Value("2")))},
          {"d", Value("not a map")},
          {"e", Value(player("Eve", Value(1)))}},
         1, {"", "e", "", ""}, "Eve", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first two cases fill the same seats, so without a fresh baseline an ignored second
        // message could pass on the room left by the first.
        baseline();
        deliver(PAYLOAD::ROOM_JOIN_ACK, ack(c.players, c.current));
        EXPECT_EQ(joins, 1);
        RoomModel* joined = RoomController::sharedController()->getRoom();
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(joined->getRoomId(), "r1");
        // The index is kept as sent even when its seat is empty: in the second case it reads 1
        // while the current player is null.
        EXPECT_EQ(joined->getCurrentIndex(), c.current);
        // Each case lists four ids, so this loop stays inside the vector only while kSeats is at
        // most 4.
        for (int seat = 0; seat < RoomModel::kSeats; ++seat) EXPECT_EQ(joined->getSeatId(seat), c.seats[seat]) << seat;
        EXPECT_EQ(joined->getPlayers().size(), c.playerCount);
        Player* current = joined->getCurrentPlayer();
        if (c.currentName) {
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->getName(), c.currentName);
        } else {
            EXPECT_EQ(current, nullptr);
        }
    }
}

TEST_F(RoomControllerTest, RejectedMessagesKeepTheHeldRoomAndPublishNothing) {
    auto without = [](const char* key) {
        ValueMap m = ack({});
        m.erase(key);
        return m;
    };
    // Each bad acknowledgement differs from an acceptable one in a single key, which ties the
    // rejection to that key.
    auto with = [](const char* key, Value v) {
        ValueMap m = ack({});
        m[key] = v;
        return m;
    };
    const std::vector<std::pair<const char*, std::pair<std::string, ValueMap>>> cases = {
        {"another type", {PAYLOAD::ROOM_JOIN, ack({})}},
        {"currIndex 4", {PAYLOAD::ROOM_JOIN_ACK, with("currIndex", Value(4))}},
        {"selfIndex -1", {PAYLOAD::ROOM_JOIN_ACK, with("selfIndex", Value(-1))}},
        {"no selfIndex", {PAYLOAD::ROOM_JOIN_ACK, without("selfIndex")}},
        {"no currIndex", {PAYLOAD::ROOM_JOIN_ACK, without("currIndex")}},
        {"players a list", {PAYLOAD::ROOM_JOIN_ACK, with("players", Value(engine::ValueVector{Value(1)}))}},
        {"no players", {PAYLOAD::ROOM_JOIN_ACK, without("players")}},
        {"roomId a number", {PAYLOAD::ROOM_JOIN_ACK, with("roomId", Value(5))}},
    };
    for (const auto& [what, message] : cases) {
        SCOPED_TRACE(what);
        RoomModel* held = baseline();
        {
            // The capture starts after the baseline was delivered, so lines logged for that
            // message cannot enter the count.
            engine::LogCapture log;
            deliver(message.first, message.second);
            // A bad acknowledgement says so once; another type passes silently.
            EXPECT_EQ(log.lines().size(), message.first == PAYLOAD::ROOM_JOIN_ACK ? 1u : 0u);
        }
        EXPECT_EQ(joins, 0);
        EXPECT_EQ(RoomController::sharedController()->getRoom(), held);
        // The same pointer alone would not reveal a room altered in place, so its content is
        // checked as well.
        EXPECT_EQ(held->getSeatId(1), "base");
    }
    RoomController::sharedController()->onMessage(nullptr);
    EXPECT_EQ(joins, 0);
}

TEST_F(RoomControllerTest, CurrentPlayerOutsideTheSeatsIsNull) {
    RoomModel model(ack({{"a", Value(player("Ann", Value(0)))}}));
    EXPECT_NE(model.getCurrentPlayer(), nullptr);
    // A room built directly bypasses the controller's check.
    ValueMap bad = ack({{"a", Value(player("Ann", Value(0)))}});
    bad["currIndex"] = Value(9);
    // The temporary room lives until the end of this full expression, long enough for the returned
    // pointer to be compared.
    EXPECT_EQ(RoomModel(bad).getCurrentPlayer(), nullptr);
    // Replacing the player under one id drops the old one.
    model.addPlayer("a", player("Newer", Value(0)));
    // Both players use id "a" and index 0, so the unchanged current index 0 now leads to the
    // replacement.
    EXPECT_EQ(model.getCurrentPlayer()->getName(), "Newer");
    EXPECT_EQ(model.getPlayers().size(), 1u);
    engine::RefPtr<Field> field = engine::RefPtr<Field>::adopt(new Field());
    EXPECT_TRUE(field);
}

}  // namespace
