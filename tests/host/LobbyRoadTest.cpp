#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace {

// The desktop host program as the README runs it: from launch through the lobby, a fast-Ludo
// match against bots and back, against its scripted game server.
class LobbyRoad : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef LUDO_HOST_HAS_JVM
        GTEST_SKIP() << "the host is built without the host application's classes";
#endif
        folder = engine::FileUtils::makeTemporaryFolder("ludo-host-road");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }

    std::string run(const std::string& options, int* status) {
        const std::string command = std::string("LSAN_OPTIONS=suppressions=") + LUDO_JVM_LSAN_SUPPRESSIONS + " " +
                                    LUDO_HOST_PROGRAM + " --frame-size 360x640 --writable " + folder + "/ " + options +
                                    " 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        *status = pclose(pipe);
        return out;
    }

    static void expectInOrder(const std::string& log, const std::vector<std::string>& texts) {
        std::size_t at = 0;
        for (const std::string& text : texts) {
            const std::size_t found = log.find(text, at);
            EXPECT_NE(found, std::string::npos) << "missing after offset " << at << ": " << text << "\n" << log;
            if (found == std::string::npos) return;
            at = found + text.size();
        }
    }

    std::string folder;
};

TEST_F(LobbyRoad, TheAutoplayGoesFromLaunchThroughAFastMatchAgainstBotsBackToTheLobby) {
    int status = -1;
    const std::string log = run("--autoplay --seconds 3600", &status);
    EXPECT_EQ(status, 0) << log;
    expectInOrder(log, {
                           "scene: entered \"SplashScene\"",
                           "autoplay: tapped \"play as guest\"",
                           "server: sent \"us\"/\"UR\"",
                           "page: shown \"lobbyPage\"",
                           "coins: 2500",
                           "autoplay: tapped \"fastLudoBtn\"",
                           "popup: 1 level(s) open",
                           "autoplay: tapped \"room1\"",
                           "page: shown \"boardPage\"",
                           "popup: 0 level(s) open",
                           "coins: 2400",
                           "popup: 1 level(s) open",
                           "autoplay: tapped \"homeBtn\"",
                           "page: shown \"lobbyPage\"",
                           "autoplay: back in the lobby",
                           "the director ended the run",
                       });
    // Against bots nothing asks the server for a room.
    EXPECT_EQ(log.find("\"ga\"/\"RJ\""), std::string::npos) << log;
}

// Taps at design-space points on a 360 x 640 phone (300 x 533 design): the guest button, then
// lobby buttons.
TEST_F(LobbyRoad, ScriptedTapsReachAPassAndPlayMatchAndAClassicRoomWhoseJoinReachesTheServer) {
    int status = -1;
    const std::string passAndPlay = run(
        "--seconds 5 --event \"at 1 tap 150 182\" --event \"at 2 tap 150 160\" --event \"at 3 tap 150 100\"", &status);
    EXPECT_EQ(status, 0) << passAndPlay;
    expectInOrder(passAndPlay, {"page: shown \"lobbyPage\"", "tap: 150 160", "popup: 1 level(s) open", "tap: 150 100",
                                "page: shown \"boardPage\"", "popup: 0 level(s) open"});
    EXPECT_EQ(passAndPlay.find("\"ga\"/\"RJ\""), std::string::npos) << passAndPlay;

    // A new folder: the first 2-player match goes straight to room 1.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    const std::string classic = run("--seconds 4 --event \"at 1 tap 150 182\" --event \"at 2 tap 80 320\"", &status);
    EXPECT_EQ(status, 0) << classic;
    expectInOrder(classic, {"page: shown \"lobbyPage\"", "tap: 80 320", "server: received \"ga\"/\"RJ\"",
                            "page: shown \"boardPage\""});
}

}  // namespace
