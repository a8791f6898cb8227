// Shared main of every test executable: time is virtual from the start, so no test reads
// the real clock; files the tests write go to a fresh folder of this process, removed at the
// end, and resources come from the repository.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "engine/base/Clock.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"

namespace {
class VirtualClockEnvironment : public ::testing::Environment {
public:
    void SetUp() override { engine::Clock::setVirtual(1767225600000LL); }  // 2026-01-01T00:00:00Z
};

// No test reaches the real game server: its address is empty, so a connection cannot even start,
// unless a test names a loopback server of its own.
class GameServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { NetworkSettings::setGameServerUrl(""); }
};

class FilesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        _folder = engine::FileUtils::makeTemporaryFolder("ludo-tests");
        if (!_folder.empty()) engine::FileUtils::getInstance()->setWritablePath(_folder + "/writable/");
        engine::FileUtils::getInstance()->setResourceRoot(LUDO_SOURCE_DIR "/Resources");
    }
    void TearDown() override {
        if (_folder.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }

private:
    std::string _folder;
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new VirtualClockEnvironment);
    ::testing::AddGlobalTestEnvironment(new FilesEnvironment);
    ::testing::AddGlobalTestEnvironment(new GameServerEnvironment);
    const int status = RUN_ALL_TESTS();
    // Threads a test left running must not outlive the statics they read.
    NetworkController::reset();
    engine::HttpClient::destroyInstance();
    return status;
}
