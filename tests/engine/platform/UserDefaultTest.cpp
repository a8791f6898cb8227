/*
 * Checks that UserDefault, a key-value store kept in a JSON file, gives back what was put in and
 * survives damaged files, killed writers and failed writes. Each test starts with the store on a
 * file in its own temporary folder. To see what really reached the disk, a test destroys the
 * singleton and opens the same file again, which stands in for a new process. Log lines are
 * captured where a load or write is expected to fail. Small shell helpers supply dead and living
 * process ids for the clean-up of temporary files.
 */
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "support/JsonTestText.h"
#include "support/TestFiles.h"

using engine::LogCapture;
using engine::UserDefault;
using engine::Value;
using test_support::readFile;
using test_support::writeFile;
namespace fs = std::filesystem;

namespace {

// Runs /bin/sh -c script with $0 = arg and waits for it; its pid, or -1.
pid_t runShell(const std::string& script, const std::string& arg) {
    // With "sh -c", the argument after the script becomes $0 inside it, so a path can be handed
    // over without quoting it into the script text.
    const char* argv[] = {"sh", "-c", script.c_str(), arg.c_str(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns an error number directly, so any value other than 0 means that no child
    // was started.
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
    int status = 0;
    // The wait also reaps the child, so its pid no longer belongs to a process when the caller
    // uses it. The exit status is not examined, because callers run scripts that kill themselves.
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return pid;
}

// A process that stays alive until killed.
pid_t startSleeper() {
    // The 60 seconds limit how long the process can linger if a test ends before killing it.
    const char* argv[] = {"sleep", "60", nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, "/bin/sleep", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return -1;
    // The caller must both kill and wait for this process; it is not reaped here.
    return pid;
}

// Compares the stored bytes because == treats -0.0 and 0.0 as equal and would hide a lost sign.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = (folder / "UserDefault.json").string();
        store()->resetWithFile(path);
    }
    void TearDown() override {
        // Drops the singleton so that the next test cannot see values held in memory by this one.
        UserDefault::destroyInstance();
    }
    // Fetched anew on each call, since a pointer kept across destroyInstance would dangle.
    static UserDefault* store() { return UserDefault::getInstance(); }
    // A new process's view of the same file.
    void restart() { restartWith(path); }
    // Destroying the instance first means that values found afterwards were read from the file and
    // not remembered.
    static void restartWith(const std::string& file) {
        UserDefault::destroyInstance();
        store()->resetWithFile(file);
    }

    test_support::TestFolder testFolder;
    // Refers into testFolder and therefore has to be declared after it.
    const fs::path& folder = testFolder.path();
    std::string path;
};

TEST_F(UserDefaultTest, EveryKindRoundTripsThroughTheFileExactly) {
    // Values that are easily damaged on the way through text: fractions with no exact binary form,
    // negative zero, the extremes, the smallest denormal and both infinities, which JSON numbers
    // cannot express. The whole number 5.0 must also come back as a double.
    const std::vector<double> doubles = {
        0.1, 1.0 / 3.0, -0.0, DBL_MAX, -DBL_MAX, DBL_MIN, std::numeric_limits<double>::denorm_min(),
        1e23, 1767225600.123456, M_PI, 9007199254740993.0, 5.0, HUGE_VAL, -HUGE_VAL,
    };
    const std::vector<float> floats = {0.1f, FLT_MAX, std::numeric_limits<float>::denorm_min(), -2.5f};
    const std::vector<int> ints = {0, -1, INT_MIN, INT_MAX};
    // The last entry is 9007199254740993, one above 2^53. A double cannot hold it, so a store that
    // passed integers through double would return 9007199254740992.
    const std::vector<std::int64_t> longs = {INT64_MIN, INT64_MAX, (std::int64_t(1) << 53) + 1};
    // Covers characters that JSON must escape, a four-byte UTF-8 character, a NUL inside the text
    // (kept by the explicit length 10) and bytes that are no valid UTF-8.
    const std::vector<std::string> texts = {
        "", "plain", "quote \" back \\ slash / tab \t", "line\nbreak", "dice \xF0\x9F\x8E\xB2",
        std::string("nul\0inside", 10), "not utf-8 \xFF\xFE",
    };

    // Builds names such as "d0" or "s3". The temporary string lives until the end of the full
    // expression, so passing its c_str() straight into a call is valid.
    auto key = [](const char* kind, std::size_t i) { return std::string(kind) + std::to_string(i); };
    for (std::size_t i = 0; i < doubles.size(); ++i) store()->setDoubleForKey(key("d", i).c_str(), doubles[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) store()->setFloatForKey(key("f", i).c_str(), floats[i]);
    for (std::size_t i = 0; i < ints.size(); ++i) store()->setIntegerForKey(key("i", i).c_str(), ints[i]);
    for (std::size_t i = 0; i < longs.size(); ++i) store()->setInt64ForKey(key("l", i).c_str(), longs[i]);
    for (std::size_t i = 0; i < texts.size(); ++i) store()->setStringForKey(key("s", i).c_str(), texts[i]);
    store()->setBoolForKey("yes", true);
    store()->setBoolForKey("no", false);
    // NaN is kept out of the table and checked with isnan, so its exact bit pattern is not part of
    // what the store promises.
    store()->setDoubleForKey("nan", std::nan(""));

    // Run twice, on the values in memory and on those reloaded. The default passed to each getter
    // differs from every stored value of that kind, so a lost entry cannot pass for a correct one.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (std::size_t i = 0; i < doubles.size(); ++i)
            EXPECT_TRUE(sameBits(store()->getDoubleForKey(key("d", i).c_str(), 7.0), doubles[i])) << doubles[i];
        for (std::size_t i = 0; i < floats.size(); ++i)
            EXPECT_EQ(store()->getFloatForKey(key("f", i).c_str(), 7.f), floats[i]);
        for (std::size_t i = 0; i < ints.size(); ++i)
            EXPECT_EQ(store()->getIntegerForKey(key("i", i).c_str(), 7), ints[i]);
        for (std::size_t i = 0; i < longs.size(); ++i)
            EXPECT_EQ(store()->getInt64ForKey(key("l", i).c_str(), 7), longs[i]);
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(store()->getStringForKey(key("s", i).c_str(), "default"), texts[i]);
        // The defaults are the opposite of the stored flags for the same reason.
        EXPECT_TRUE(store()->getBoolForKey("yes", false));
        EXPECT_FALSE(store()->getBoolForKey("no", true));
        EXPECT_TRUE(std::isnan(store()->getDoubleForKey("nan", 0.0)));
    };
    check("in memory");
    restart();  // no flush: every set is already on disk
    check("after a restart");
}

TEST_F(UserDefaultTest, MissingKeysAndOtherKindsGiveTheDefault) {
    // Asked with both defaults, because a fixed false for missing keys would satisfy the first
    // call alone.
    EXPECT_FALSE(store()->getBoolForKey("missing", false));
    EXPECT_TRUE(store()->getBoolForKey("missing", true));
    EXPECT_EQ(store()->getIntegerForKey("missing", 42), 42);
    EXPECT_EQ(store()->getInt64ForKey("missing", -5), -5);
    EXPECT_EQ(store()->getDoubleForKey("missing", 2.5), 2.5);
    EXPECT_EQ(store()->getFloatForKey("missing", 1.5f), 1.5f);
    EXPECT_EQ(store()->getStringForKey("missing", "dflt"), "dflt");
    // A null key is accepted and treated like a missing one.
    EXPECT_EQ(store()->getIntegerForKey(nullptr, 3), 3);
    EXPECT_FALSE(store()->isValueForKey("missing"));

    store()->setBoolForKey("flag", true);
    store()->setStringForKey("text", "12");
    store()->setDoubleForKey("real", -3.9);
    store()->setDoubleForKey("huge", 1e20);
    store()->setDoubleForKey("nan", std::nan(""));
    // 2^40 is 1099511627776, well above INT_MAX, so reading it as an int has to clamp; plain
    // narrowing would keep the low 32 bits and give 0.
    store()->setInt64ForKey("wide", std::int64_t(1) << 40);
    store()->setIntegerForKey("count", 7);

    // Texts and flags are not numbers, and numbers are not texts or flags.
    EXPECT_EQ(store()->getIntegerForKey("flag", 9), 9);
    // The text "12" is not parsed as a number, even though it looks like one.
    EXPECT_EQ(store()->getIntegerForKey("text", 9), 9);
    EXPECT_EQ(store()->getStringForKey("count", "d"), "d");
    EXPECT_TRUE(store()->getBoolForKey("count", true));
    // The number kinds read each other: truncation toward zero, clamping, NaN as missing.
    EXPECT_EQ(store()->getIntegerForKey("real", 0), -3);
    EXPECT_EQ(store()->getIntegerForKey("huge", 0), INT_MAX);
    // 1e20 is also beyond the 64-bit range of about 9.2e18, so the wider getter clamps as well.
    EXPECT_EQ(store()->getInt64ForKey("huge", 0), INT64_MAX);
    EXPECT_EQ(store()->getIntegerForKey("nan", 11), 11);
    EXPECT_EQ(store()->getIntegerForKey("wide", 0), INT_MAX);
    EXPECT_EQ(store()->getDoubleForKey("count", 0.0), 7.0);
    EXPECT_EQ(store()->getFloatForKey("count", 0.f), 7.f);
}

TEST_F(UserDefaultTest, DeleteRemovesTheKeyFromTheFile) {
    store()->setIntegerForKey("a", 1);
    store()->setIntegerForKey("b", 2);
    EXPECT_TRUE(store()->isValueForKey("a"));
    store()->deleteValueForKey("a");
    // Deleting a key that was never set is allowed and leaves the others alone.
    store()->deleteValueForKey("never-there");
    EXPECT_FALSE(store()->isValueForKey("a"));
    restart();
    EXPECT_FALSE(store()->isValueForKey("a"));
    EXPECT_EQ(store()->getIntegerForKey("b", 0), 2);
}

TEST_F(UserDefaultTest, CorruptOrTruncatedFileIsLoggedOnceAndReadAsEmpty) {
    store()->setStringForKey("KD:user:pid", "p-123");
    store()->setDoubleForKey("KD:device:app_install_time", 1767225600.0);
    const std::string good = readFile(path);
    // Makes sure the file really held the key, since the checks below would also pass if it had
    // never been written.
    ASSERT_NE(good.find("KD:user:pid"), std::string::npos);

    // Some of these contain a readable piece, such as a complete object followed by extra text.
    // The file is still rejected as a whole and no value is rescued from it.
    const std::vector<std::string> broken = {
        good.substr(0, good.size() / 2),   // truncated
        "",                                // truncated to nothing
        "not json at all",
        "[1, 2, 3]",                       // not an object
        "{\"KD:user:pid\": \"p-123\"} trailing",
        std::string("\x00\xff\x13", 3),
    };
    for (const auto& content : broken) {
        SCOPED_TRACE(content);
        writeFile(path, content);
        // The old instance goes before the capture starts, so the lines counted below come from
        // opening the broken file and from the reads after it.
        UserDefault::destroyInstance();
        LogCapture capture;
        store()->resetWithFile(path);
        EXPECT_FALSE(store()->isValueForKey("KD:user:pid"));
        EXPECT_EQ(store()->getStringForKey("KD:user:pid", "none"), "none");
        EXPECT_EQ(store()->getIntegerForKey("anything", 4), 4);
        // Exactly one line after several reads: the failure is reported when the file is loaded
        // and not again for each key.
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_NE(capture.lines()[0].text.find(path), std::string::npos);
        EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Error);

        // The next write replaces the broken file with a sound one.
        store()->setIntegerForKey("after", 1);
        // Reopening shows that the write produced a file that can be parsed, not just a value in
        // memory.
        restart();
        EXPECT_EQ(store()->getIntegerForKey("after", 0), 1);
    }
}

TEST_F(UserDefaultTest, LeftoverTemporaryFileDoesNotBreakTheNextLoad) {
    store()->setStringForKey("name", "old");
    store()->setIntegerForKey("visits", 3);
    const std::string good = readFile(path);

    // A writer killed after writing half its temporary file and before the rename.
    const std::string leftover = path + ".tmp." + std::to_string(::getpid()) + ".0";
    // The leftover holds half of a valid file under this process's own pid. Loading must take the
    // real file and ignore it, and the later set must succeed although it was there.
    writeFile(leftover, good.substr(0, good.size() / 2));
    restart();
    EXPECT_EQ(store()->getStringForKey("name", ""), "old");
    EXPECT_EQ(store()->getIntegerForKey("visits", 0), 3);

    store()->setStringForKey("name", "new");
    restart();
    EXPECT_EQ(store()->getStringForKey("name", ""), "new");
    EXPECT_EQ(store()->getIntegerForKey("visits", 0), 3);
}

// Nesting depth is bounded: 1025 arrays inside an object are rejected while 1000 are accepted. Too
// deep a file is treated like other broken input, with one error line and defaults for every key.
TEST_F(UserDefaultTest, DeeplyNestedFileIsCorruptLikeAnyOther) {
    // 200,000 open brackets overflowed the stack of a recursive parse.
    for (const std::string& content : {std::string(200000, '['),
                                       "{\"k\": " + test_support::nestedJson(1025, "[", "", "]") + "}"}) {
        writeFile(path, content);
        UserDefault::destroyInstance();
        LogCapture capture;
        store()->resetWithFile(path);
        EXPECT_EQ(store()->getIntegerForKey("k", 7), 7);
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Error);
    }
    // Within the bound a nested value is only a kind the store does not hold.
    writeFile(path, "{\"k\": " + test_support::nestedJson(1000, "[", "", "]") + ", \"n\": 3}");
    restart();
    EXPECT_EQ(store()->getIntegerForKey("k", 7), 7);
    // The key next to the nested value is still read, which shows that the file was accepted and
    // only the array was passed over.
    EXPECT_EQ(store()->getIntegerForKey("n", 0), 3);
}

TEST_F(UserDefaultTest, OpeningRemovesTheTemporariesOfKilledWriters) {
    store()->setIntegerForKey("visits", 3);
    // Writers killed before their rename, the way a phone kills an app: each leaves its
    // temporary "<file>.tmp.<pid>.<n>" behind.
    std::vector<fs::path> stale;
    for (int i = 0; i < 3; ++i) {
        // Inside the script $0 is the store's path and $$ the shell's pid, so for i = 1 and pid
        // 500 the file is "<path>.tmp.500.1". The shell then kills itself, leaving a half-written
        // file whose owner is dead.
        const pid_t pid = runShell("printf '{\"half' > \"$0.tmp.$$." + std::to_string(i) + "\"; kill -KILL $$", path);
        ASSERT_GT(pid, 0);
        // runShell returns the same pid that $$ gave the script, so the name can be rebuilt here.
        stale.push_back(path + ".tmp." + std::to_string(pid) + "." + std::to_string(i));
        ASSERT_TRUE(fs::exists(stale.back()));
    }
    // This process is alive, yet a temporary file with its own pid counts as stale when the store
    // opens.
    stale.push_back(path + ".tmp." + std::to_string(::getpid()) + ".9");  // an earlier run of this process
    writeFile(stale.back(), "{");
    // A writer still alive keeps its file, and files that only look alike stay.
    const pid_t sleeper = startSleeper();
    ASSERT_GT(sleeper, 0);
    // In order: a live owner, a pid that is not a number, a missing last number, another file's
    // temporary, and a different suffix. Loosening the name match or dropping the check for a
    // living process would delete one of them.
    const std::vector<fs::path> kept = {
        path + ".tmp." + std::to_string(sleeper) + ".0", path + ".tmp.x.0", path + ".tmp.12",
        (folder / "Other.json.tmp.1.0").string(), path + ".bak",
    };
    for (const fs::path& file : kept) writeFile(file, "{");

    // Opening the store is what triggers the clean-up, so all files have to be in place, and the
    // sleeper running, before this call.
    restart();
    EXPECT_EQ(store()->getIntegerForKey("visits", 0), 3);
    for (const fs::path& file : stale) EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
}

TEST_F(UserDefaultTest, HostWritesAreReadThroughAndKeptBySetsOfTheGame) {
    store()->setIntegerForKey("KD:user:visit", 5);
    ASSERT_TRUE(store()->writeAsHost("KD:user:pending_ad_reward_coin", Value(3)));
    // The host's write is visible at once, with no reload call in between.
    EXPECT_EQ(store()->getIntegerForKey("KD:user:pending_ad_reward_coin", 0), 3);
    EXPECT_EQ(store()->getIntegerForKey("KD:user:visit", 0), 5);

    // The game's next write keeps the host's key, and the host's the game's.
    store()->setIntegerForKey("KD:user:pending_ad_reward_coin", 0);
    // Host and game take turns on different keys. If either side wrote back an older view of the
    // file, the other's last change would be gone after the restart.
    ASSERT_TRUE(store()->writeAsHost("branch_referral_code", Value("ref-9")));
    store()->setIntegerForKey("KD:user:visit", 6);
    restart();
    EXPECT_EQ(store()->getIntegerForKey("KD:user:pending_ad_reward_coin", -1), 0);
    EXPECT_EQ(store()->getStringForKey("branch_referral_code", ""), "ref-9");
    EXPECT_EQ(store()->getIntegerForKey("KD:user:visit", 0), 6);

    // Back-to-back host writes are each seen.
    for (int i = 1; i <= 40; ++i) {
        // Forty writes in quick succession leave little time between them; a store that missed a
        // change would return the previous number here.
        ASSERT_TRUE(store()->writeAsHost("KD:user:pending_ad_reward_gem", Value(i)));
        ASSERT_EQ(store()->getIntegerForKey("KD:user:pending_ad_reward_gem", 0), i);
    }
    // Writing an empty Value removes the key instead of storing a null.
    ASSERT_TRUE(store()->writeAsHost("KD:user:pending_ad_reward_gem", Value()));
    EXPECT_FALSE(store()->isValueForKey("KD:user:pending_ad_reward_gem"));
    // Lists are not a kind the store holds, so the write is refused and reports false.
    EXPECT_FALSE(store()->writeAsHost("list", Value(engine::ValueVector{Value(1)})));
}

TEST_F(UserDefaultTest, ReloadReadsTheFileAgain) {
    store()->setIntegerForKey("a", 1);
    // Replaces the file behind the store's back. The array and the null are legal JSON but not
    // kinds it keeps, so those keys read as missing while their neighbours load.
    writeFile(path, "{\"a\": 2, \"b\": \"x\", \"ignored\": [1], \"n\": null}");
    store()->reload();
    EXPECT_EQ(store()->getIntegerForKey("a", 0), 2);
    EXPECT_EQ(store()->getStringForKey("b", ""), "x");
    EXPECT_FALSE(store()->isValueForKey("ignored"));
    EXPECT_FALSE(store()->isValueForKey("n"));
}

TEST_F(UserDefaultTest, FailedWriteKeepsTheValueAndFlushSavesItLater) {
    // The folder does not exist yet, which makes every write to this file fail until it is created
    // further down.
    const fs::path later = folder / "not-yet";
    const std::string laterPath = (later / "UserDefault.json").string();
    store()->resetWithFile(laterPath);
    {
        LogCapture capture;
        store()->setStringForKey("KD:device:id", "dev-1");
        // A failed set has no return value to check, so the log line naming the file is how the
        // failure shows.
        EXPECT_TRUE(capture.contains(laterPath));
    }
    // The value stays readable from memory although it never reached the disk.
    EXPECT_EQ(store()->getStringForKey("KD:device:id", ""), "dev-1");
    {
        LogCapture capture;
        EXPECT_FALSE(store()->flush());
    }

    fs::create_directories(later);
    // The same flush succeeds once the folder exists, so the unsaved value was still pending after
    // the earlier failures. The new instance below confirms that it reached the file.
    EXPECT_TRUE(store()->flush());
    UserDefault::destroyInstance();
    store()->resetWithFile(laterPath);
    EXPECT_EQ(store()->getStringForKey("KD:device:id", ""), "dev-1");
    EXPECT_TRUE(store()->flush());  // nothing pending
}

// Writes put a relative file under the writable path; reads must find it there too.
TEST_F(UserDefaultTest, RelativeFileIsReadWhereItIsWritten) {
    const std::string relative = folder.filename().string() + "/relative.json";
    // Plain concatenation works because getWritablePath ends in a slash.
    const std::string expected = engine::FileUtils::getInstance()->getWritablePath() + relative;
    store()->resetWithFile(relative);
    EXPECT_EQ(store()->getFilePath(), expected);
    store()->setStringForKey("KD:user:pid", "p-9");
    // Reads through the absolute path, so this proves where the write landed without relying on
    // the store's own lookup.
    EXPECT_NE(readFile(expected).find("p-9"), std::string::npos);
    // Reopened by the relative name, because a restart with the full path would not test how it is
    // resolved for reading.
    restartWith(relative);
    EXPECT_EQ(store()->getStringForKey("KD:user:pid", ""), "p-9");
}

TEST_F(UserDefaultTest, DefaultFileLivesUnderTheWritablePath) {
    // Discards the instance that SetUp pointed at the test file; the next store() call creates one
    // that was given no file and must choose the default.
    UserDefault::destroyInstance();
    const std::string expected = engine::FileUtils::getInstance()->getWritablePath() + "UserDefault.json";
    EXPECT_EQ(store()->getFilePath(), expected);
    store()->resetWithFile("");
    EXPECT_EQ(store()->getFilePath(), expected);
}

}  // namespace
