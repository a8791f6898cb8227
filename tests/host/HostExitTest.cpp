#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "HostProgramFixture.h"
#include "support/TestFiles.h"

namespace {

// A loopback port where nothing listens: connecting to it is refused at once.
int closedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// Several commands at once; each one's output and wait status, in order.
struct Finished {
    std::string output;
    int status = -1;
};
std::vector<Finished> runSideBySide(const std::vector<std::string>& commands) {
    std::vector<FILE*> pipes;
    for (const std::string& command : commands) pipes.push_back(popen(command.c_str(), "r"));
    std::vector<Finished> done(commands.size());
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        if (!pipes[i]) continue;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipes[i])) done[i].output.append(buffer, n);
        done[i].status = pclose(pipes[i]);
    }
    return done;
}

// However a run ends, no thread of the game is left running while the process exits, and the
// run's temporary folder is gone. The game server is named as a wss address on loopback where
// nothing listens: each attempt's thread reads the system's certificates as it starts, long
// enough for a run that ends meanwhile to exit under it (that crashed about half such runs).
TEST(HostExit, ShortRunsAllEndWithStatusZeroWhateverTheGameServerConnectionIsDoing) {
    const int port = closedLoopbackPort();
    ASSERT_NE(port, 0);
    const std::string server = " --quiet --server wss://127.0.0.1:" + std::to_string(port) + "/ws";
    struct Road {
        const char* name;
        const char* options;
        bool needsHostApplication;  // the guest login needs the device's network
    };
    const Road roads[] = {
        {"--match ends at its result", "--match bots --players 2 --fast --autoplay", false},
        {"the time runs out after the guest login", "--autoplay --seconds 2", true},
    };
    constexpr int kRounds = 4;
    constexpr int kSideBySide = 3;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
#ifndef LUDO_HOST_HAS_JVM
        if (road.needsHostApplication) continue;
#endif
        test_support::TestFolder tmp("exit");
        // An exit that hangs (a crash report stuck under a thread still starting, for one) is
        // ended after a while, and counts as a failure.
        const std::string command = "TMPDIR=" + tmp.path().string() + " timeout -k 5 60 " +
                                    host_test::hostCommand(std::string(road.options) + server);
        for (int round = 0; round < kRounds; ++round) {
            for (const Finished& run : runSideBySide(std::vector<std::string>(kSideBySide, command))) {
                EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
                    << "status " << run.status << "\n" << run.output;
            }
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) left.push_back(entry.path().string());
        EXPECT_TRUE(left.empty()) << left.front();
    }
}

}  // namespace
