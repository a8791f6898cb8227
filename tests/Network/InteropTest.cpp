#include <gtest/gtest.h>

#include <cstdio>
#include <thread>
#include <string>
#include <vector>

#include "GameServerFixture.h"

namespace {

// Reads the peer's lines as they come; the pipe closes when the peer exits.
class PythonPeer {
public:
    PythonPeer() {
        const std::string command = "/usr/bin/python3 " LUDO_SOURCE_DIR "/tests/support/ws_interop_server.py";
        _pipe = popen(command.c_str(), "r");
    }
    ~PythonPeer() {
        if (_pipe) pclose(_pipe);
    }
    std::string line() {
        char buffer[512];
        if (!_pipe || !std::fgets(buffer, sizeof(buffer), _pipe)) return std::string();
        std::string text(buffer);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

private:
    FILE* _pipe = nullptr;
};

class InteropTest : public network_test::GameServerFixture {};

// Against a WebSocket server that shares none of our code: the join, a fragmented heartbeat and
// its answer, a server ping, and the server's close.
TEST_F(InteropTest, JoinsAnswersAFragmentedHeartbeatAndAPingOfAnotherImplementation) {
    PythonPeer peer;
    const std::string port = peer.line();
    ASSERT_EQ(port.rfind("port ", 0), 0u) << "is python3-websockets installed? got: " << port;
    NetworkSettings::setGameServerUrl("ws://127.0.0.1:" + port.substr(5) + "/ws");
    NetworkController* network = joinedController();
    // The peer's checks, while the client's frames run.
    std::vector<std::string> lines;
    std::thread reader([&] {
        for (std::string l = peer.line(); !l.empty(); l = peer.line()) lines.push_back(l);
    });
    ASSERT_TRUE(until([&] { return !network->getCurrentConnection(); }));
    reader.join();
    EXPECT_EQ(lines, (std::vector<std::string>{"join jo True True", "pong", "answer True"}));
    EXPECT_EQ(reconnectValues(), std::vector<int>{0});
}

}  // namespace
