#include <chrono>
#include <thread>

#include "ControllerTestSupport.h"
#include "Core/JsonController.h"
#include "Core/UserLocalStorage.h"
#include "Match/BoardHelper.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "Network/WebSocketProtocol.h"
#include "engine/ui/Button.h"
#include "support/FrameDriver.h"
#include "support/GameTestRoom.h"
#include "support/GameTestServer.h"

using engine::Value;
using engine::ValueMap;
using test_support::GameTestRoom;
using test_support::GameTestServer;

namespace match_test {
namespace {

// A live match on the board page against the scripted game server on loopback, through the
// real connection on its WebSocket transport. Game time moves by the frames the test drives;
// the server's messages are waited for in real time.
class LiveMatch : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        NetworkSettings::setGameServerUrl(server.url());
        NetworkController::setProtocolFactory([](ProtocolType type) -> NetworkProtocol* {
            return type == ProtocolType::WEB_SOCKET ? WebSocketProtocol::create() : nullptr;
        });
        NetworkController* network = NetworkController::sharedController();
        ASSERT_TRUE(ioUntil([network] { return network->isJoined(); }));
    }
    void TearDown() override {
        room.reset();
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        NetworkSettings::restoreDefaults();
        UserLocalStorage::getInstance()->setLastRoomId("");
        ControllerFixture::TearDown();
    }

    // Frames of no length until the condition holds (real I/O, bounded in real time).
    static bool ioUntil(const std::function<bool()>& done) { return test_support::driveFramesUntil(done); }
    // Game frames until the condition holds, with the real time I/O needs between them.
    bool liveUntil(const std::function<bool()>& done, float seconds) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (float t = 0.f; t < seconds && std::chrono::steady_clock::now() < limit; t += kFrame) {
            if (done()) return true;
            engine::Director::getInstance()->mainLoop(kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    // The server has received that many game messages of the kind.
    bool serverGot(const std::string& uri, std::size_t n = 1) {
        return ioUntil([&] { return server.count("ga", uri) >= n; });
    }

    static PageExtra liveOpening(BattleMode mode, int players) {
        PageExtra extra;
        extra.battleMode = mode;
        extra.players = players;
        extra.roomType = Room::FIRST;
        extra.amount = mode == Mode::ONLINE ? 100 : 0;
        if (mode == Mode::ONLINE) extra.extras["text"] = "Finding players...";
        return extra;
    }
    // The room on the server with the seats taken before the user's, the board page opened
    // for it and the join sent, as the room selection popup sends it.
    void openRoom(BattleMode mode, int players, int userSeat, std::initializer_list<int> taken) {
        room = std::make_unique<GameTestRoom>(server, "R-17", players, userSeat);
        for (int i : taken) room->seat(i, "Remote " + std::to_string(i));
        open(liveOpening(mode, players));
        ValueMap payload;
        payload["PI"] = user->getValueMapInfo();
        payload["CF"] = ValueMap{{"PP", Value(players)}, {"ST", Value(0)}, {"CS", Value(100)}, {"RT", Value(1)}};
        NetworkController::sharedController()->send("ga", "RJ", payload);
    }
    // Three tokens of every seat in the goal and the fourth a few fields before it.
    void nearTheEnd(int players) {
        for (int i = 0; i < players; ++i) {
            const LudoColor color = ViewUtils::allColors[i];
            for (int t = 1; t <= 3; ++t) room->place(i, t, BoardHelper::GOAL_INDEX);
            room->place(i, 4, BoardHelper::getPieceEndPoint(color) - 2);
        }
    }
    // A four-player room joined by the user on red, every seat taken, the first turn begun.
    void startFourPlayerRoom() {
        openRoom(Mode::ONLINE, 4, 0, {1, 2});
        ASSERT_TRUE(ioUntil([] { return game() && game()->getReadyPlayerCount() == 3; })) << describe();
        room->join(3, "Remote 3");
        ASSERT_TRUE(liveUntil([] { return game()->getState() == GAME_RUNNING && activeColor() == Color::RED; }, 10.f));
    }
    // The server's state of every token matches the device's.
    void expectSameBoardAsTheServer() {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("seat " + std::to_string(i));
            const GameTestRoom::Seat s = room->seatAt(i);
            if (!s.taken) continue;
            for (int t = 1; t <= 4; ++t) {
                EXPECT_EQ(fieldOf(ViewUtils::allColors[i], t), s.tokens[t - 1]) << "token " << t;
            }
        }
    }
    // Hands a game message to the match controller as the connection does.
    static void deliver(const std::string& uri, const std::string& payloadJson, int seq) {
        IPacket* packet = IPacket::createReceivedPacket(GameTestServer::envelopeText("ga", uri, payloadJson, seq));
        ASSERT_NE(packet, nullptr);
        controller()->onPacketReceive(packet);
        packet->release();  // the receiver's reference
    }
    int userTaps(const host::MatchAutoplay::Plays& plays, const std::function<bool()>& until, float seconds) {
        host::MatchAutoplay autoplay(plays);
        double t = 0.0;
        int taps = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (; t < seconds && std::chrono::steady_clock::now() < limit; t += kFrame) {
            if (until()) return taps;
            if (!autoplay.step(t).empty()) ++taps;
            engine::Director::getInstance()->mainLoop(kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return until() ? taps : -1;
    }

    GameTestServer server;
    std::unique_ptr<GameTestRoom> room;
};

TEST_F(LiveMatch, APublicRoomPlaysToTheEndThroughTheServer) {
    const std::int64_t coins = user->getCoins();
    startFourPlayerRoom();
    EXPECT_EQ(game()->getGameId(), "R-17");
    EXPECT_EQ(UserLocalStorage::getInstance()->getLastRoomId(), "R-17");
    EXPECT_EQ(game()->getMyPlayer()->getPlayerColor(), Color::RED);
    EXPECT_EQ(seat(Color::BLUE)->getName(), "Remote 3");
    EXPECT_EQ(user->getCoins(), coins - 100);  // the entry fee, once

    // The server's turn order: the user rolls and moves by touch, the others by the server.
    room->queueUserRoll({5, 0, 0});
    const auto isUser = [](LudoColor c) { return c == Color::RED; };
    // A five moves nothing out of the yard: the turn is over without a choice.
    ASSERT_GE(userTaps(isUser, [] { return game()->getState() == GAME_TURN_HANDOVER; }, 10.f), 1);
    ASSERT_TRUE(serverGot("DR"));
    room->nextTurn(1);
    ASSERT_TRUE(liveUntil([] { return activeColor() == Color::GREEN && game()->getState() == GAME_RUNNING; }, 5.f));

    // Each remote seat finishes with one roll; the server names the next seat each time.
    nearTheEnd(4);
    room->skip();  // the room's new places reach the device through a resynchronisation
    room->chat(2, "gl hf");
    room->sendNumbered("TH", ValueMap());
    ASSERT_TRUE(serverGot("RE"));
    ASSERT_TRUE(liveUntil([] { return !controller()->isReconnecting() && fieldOf(Color::GREEN, 1) == 99; }, 5.f));
    expectSameBoardAsTheServer();
    ASSERT_EQ(controller()->getAllChats()->size(), 1u);

    const int order[] = {1, 2, 3};
    int finished = 0;
    for (int index : order) {
        SCOPED_TRACE("seat " + std::to_string(index));
        const LudoColor color = ViewUtils::allColors[index];
        ASSERT_TRUE(liveUntil([color] { return activeColor() == color && game()->getState() == GAME_RUNNING; }, 5.f))
            << describe();
        room->roll(index, 3);
        room->place(index, 4, BoardHelper::GOAL_INDEX);
        ++finished;
        if (finished == 3) break;
        // The hand-over waits for the server's next player.
        ASSERT_TRUE(liveUntil([color] { return seat(color)->getRank() != -1; }, 10.f))
            << describe();
        EXPECT_EQ(seat(color)->getRank(), finished);
        room->setRank(index, finished);
        room->nextTurn(index + 1);
    }
    ASSERT_TRUE(liveUntil([] { return controller()->isGameInResultScreen(); }, 10.f)) << describe();
    EXPECT_EQ(seat(Color::GREEN)->getRank(), 1);
    EXPECT_EQ(seat(Color::YELLOW)->getRank(), 2);
    EXPECT_EQ(seat(Color::BLUE)->getRank(), 3);
    EXPECT_EQ(seat(Color::RED)->getRank(), 4);
    EXPECT_EQ(user->getCoins(), coins - 100);  // no prize for the last place
}

}  // namespace
}  // namespace match_test
