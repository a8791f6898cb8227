#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ControllerTestSupport.h"
#include "Core/JsonController.h"
#include "Core/UserLocalStorage.h"
#include "Profile/ConfigController.h"
#include "Shell/SceneController.h"
#include "Match/BoardHelper.h"
#include "Network/IPacket.h"
#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "Network/WebSocketProtocol.h"
#include "engine/ui/Button.h"
#include "support/FrameDriver.h"
#include "support/GameTestRoom.h"
#include "support/GameTestServer.h"

namespace match_test {

// A live match on the board page against the scripted game server on loopback, through the
// real connection on its WebSocket transport. Game time moves by the frames the test drives;
// the server's messages are waited for in real time.
class LiveMatch : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        // A connection an earlier test made goes elsewhere.
        NetworkController::reset();
        NetworkSettings::setGameServerUrl(server.url());
        NetworkController::setProtocolFactory([](ProtocolType type) -> NetworkProtocol* {
            return type == ProtocolType::WEB_SOCKET ? WebSocketProtocol::create() : nullptr;
        });
        NetworkController* network = NetworkController::sharedController();
        ASSERT_TRUE(ioUntil([network] { return network->isJoined(); }));
    }
    void TearDown() override {
        // The client's connection closes first, so that no handler of the room runs any more.
        NetworkController::reset();
        ioUntil([this] { return server.openConnections().empty(); });
        room.reset();
        SceneController::reset();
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
        room = std::make_unique<test_support::GameTestRoom>(server, "R-17", players, userSeat);
        for (int i : taken) room->seat(i, "Remote " + std::to_string(i));
        open(liveOpening(mode, players));
        engine::ValueMap payload;
        payload["PI"] = user->getValueMapInfo();
        payload["CF"] = engine::ValueMap{{"PP", engine::Value(players)},
                                         {"ST", engine::Value(0)},
                                         {"CS", engine::Value(100)},
                                         {"RT", engine::Value(1)}};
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
            const test_support::GameTestRoom::Seat s = room->seatAt(i);
            if (!s.taken) continue;
            for (int t = 1; t <= 4; ++t) {
                EXPECT_EQ(fieldOf(ViewUtils::allColors[i], t), s.tokens[t - 1]) << "token " << t;
            }
        }
    }
    // Hands a game message to the match controller as the connection does.
    static void deliver(const std::string& uri, const std::string& payloadJson, int seq) {
        IPacket* packet =
            IPacket::createReceivedPacket(test_support::GameTestServer::envelopeText("ga", uri, payloadJson, seq));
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

    // The next game message in the controller's numbering, handed over as the connection does.
    static void deliverNext(const std::string& uri, const std::string& payloadJson) {
        deliver(uri, payloadJson, controller()->getLastReceivedSeq() + 1);
    }
    // Game frames with the server's heartbeat every second, so that the connection stays up.
    void framesAlive(float seconds) {
        for (float t = 0.f; t < seconds; t += 1.f) {
            const std::size_t answered = server.count("ha");
            server.send(room->connection(), "hb", "");
            ASSERT_TRUE(ioUntil([&] { return server.count("ha") > answered; }));
            frames(std::min(1.f, seconds - t));
        }
    }
    bool layerShown() const { return page->reconnectingLayer && page->reconnectingLayer->isVisible(); }

    test_support::GameTestServer server;
    std::unique_ptr<test_support::GameTestRoom> room;
};

}  // namespace match_test
