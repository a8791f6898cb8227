#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace {

// The desktop host program from launch, against its scripted game server, twice on one folder.
class GameFromLaunch : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef LUDO_HOST_HAS_JVM
        GTEST_SKIP() << "the host is built without the host application's classes";
#endif
        folder = engine::FileUtils::makeTemporaryFolder("ludo-host-run");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }

    // The program's output (both streams); *status gets its exit status.
    std::string run(const std::string& options, int* status) {
        const std::string command = std::string("LSAN_OPTIONS=suppressions=") + LUDO_JVM_LSAN_SUPPRESSIONS + " " +
                                    LUDO_HOST_PROGRAM + " --autoplay --frame-size 360x640 --seconds 5 --writable " +
                                    folder + "/ " + options + " 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return out;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        *status = pclose(pipe);
        return out;
    }

    // Each text appears, in this order.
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

TEST_F(GameFromLaunch, AGuestReachesTheLobbyThenAnOfflineRunShowsTheLoginPanel) {
    int status = -1;
    const std::string first = run("", &status);
    EXPECT_EQ(status, 0) << first;
    expectInOrder(first, {
                             "scene: entered \"SplashScene\"",
                             "scene: entered \"LoadingScene\"",
                             "autoplay: tapped \"play as guest\"",
                             "server: received \"jo\"",
                             "server: sent \"JO\"",
                             "server: received \"us\"/\"ug\"",
                             "server: sent \"us\"/\"UR\"",
                             "scene: entered \"MainScene\"",
                             "page: shown \"lobbyPage\"",
                         });

    // The player id is stored now: offline, the panel shows with the offline button.
    const std::string second = run("--offline", &status);
    EXPECT_EQ(status, 0) << second;
    expectInOrder(second, {
                              "the device is offline",
                              "scene: entered \"LoadingScene\"",
                              "host-app: network notice shown",
                              "autoplay: tapped \"play as guest\"",
                              "autoplay: tapped \"offline\"",
                              "popup: 1 level(s) open",  // the offline start popup
                          });
    EXPECT_EQ(second.find("server: received"), std::string::npos);  // guest play went nowhere
    EXPECT_EQ(second.find("page: shown"), std::string::npos);
}

}  // namespace
