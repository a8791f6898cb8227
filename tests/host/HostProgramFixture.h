#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace host_test {

// Runs a shell command; its output (both streams, when it says 2>&1) and *status, its wait status.
inline std::string runCommand(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    *status = pclose(pipe);
    return out;
}

// The host program with these options as a command line (both streams), with the suppressions of
// the JVM's own allocations; it may follow settings or a command that runs it (timeout).
inline std::string hostCommand(const std::string& options) {
    return std::string("env LSAN_OPTIONS=suppressions=") + LUDO_JVM_LSAN_SUPPRESSIONS + " " + LUDO_HOST_PROGRAM +
           " " + options + " 2>&1";
}

// The desktop host program run as a user runs it, on a 360 x 640 phone, with its files in a
// temporary folder of the test's own (kept across runs of one test, so a second run is a
// returning player). Skipped where the host has no host application classes.
class HostProgramFixture : public ::testing::Test {
protected:
    explicit HostProgramFixture(const char* folderPrefix) : _prefix(folderPrefix) {}

    void SetUp() override {
#ifndef LUDO_HOST_HAS_JVM
        GTEST_SKIP() << "the host is built without the host application's classes";
#endif
        folder = engine::FileUtils::makeTemporaryFolder(_prefix);
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }

    // The program's output (both streams) with these options; *status gets its exit status.
    std::string run(const std::string& options, int* status) {
        return runCommand(hostCommand("--frame-size 360x640 --writable " + folder + "/ " + options), status);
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

private:
    const char* _prefix;
};

}  // namespace host_test
