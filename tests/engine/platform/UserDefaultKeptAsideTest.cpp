// A store file the store cannot read is moved aside before the store starts empty, so that the
// next write does not destroy what it held (the player's id among it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "support/TestFiles.h"

using engine::LogCapture;
using engine::UserDefault;
using test_support::readFile;
using test_support::writeFile;
namespace fs = std::filesystem;

namespace {

class UserDefaultKeptAsideTest : public ::testing::Test {
protected:
    void SetUp() override { path = (folder / "UserDefault.json").string(); }
    void TearDown() override { UserDefault::destroyInstance(); }
    // A new process's view of the file.
    void start() {
        UserDefault::destroyInstance();
        UserDefault::getInstance()->resetWithFile(path);
    }
    static UserDefault* store() { return UserDefault::getInstance(); }

    test_support::TestFolder testFolder;
    const fs::path& folder = testFolder.path();
    std::string path;
};

TEST_F(UserDefaultKeptAsideTest, AnUnreadableFileIsKeptAsideAndTheNewestReplacesAnOlderOne) {
    const std::string aside = path + ".corrupt";
    const std::string first = "{\"KD:user:pid\": \"p-123\", \"KD:user:visit\": 4";  // cut short
    const std::string second = std::string("\x00\xff{\"KD:user:pid\"", 16);
    for (const std::string& broken : {first, second}) {
        SCOPED_TRACE(broken);
        writeFile(path, broken);
        LogCapture capture;
        start();
        EXPECT_FALSE(store()->isValueForKey("KD:user:pid"));
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Error);
        EXPECT_NE(capture.lines()[0].text.find(aside), std::string::npos) << capture.lines()[0].text;
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readFile(aside), broken);  // byte for byte, the newest
        EXPECT_FALSE(fs::exists(path));

        // The store goes on with a sound file of its own; what was kept aside stays.
        store()->setStringForKey("KD:user:pid", "fresh");
        start();
        EXPECT_EQ(store()->getStringForKey("KD:user:pid", ""), "fresh");
        EXPECT_EQ(readFile(aside), broken);
    }

    // An empty file holds nothing: it is read as empty and leaves the kept file alone.
    writeFile(path, "");
    LogCapture capture;
    start();
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(readFile(aside), second);
    store()->setIntegerForKey("after", 1);
    start();
    EXPECT_EQ(store()->getIntegerForKey("after", 0), 1);
}

TEST_F(UserDefaultKeptAsideTest, AFileTheHostBreaksWhileTheGameRunsIsKeptAsideToo) {
    start();
    store()->setStringForKey("KD:user:pid", "p-9");
    // Someone else replaces the file with text the store cannot read.
    const std::string broken = "{\"KD:user:pid\": ";
    writeFile(path + ".new", broken);
    fs::rename(path + ".new", path);
    LogCapture capture;
    store()->setIntegerForKey("visits", 2);
    EXPECT_EQ(readFile(path + ".corrupt"), broken);
    EXPECT_EQ(capture.lines().size(), 1u);
    start();
    EXPECT_EQ(store()->getIntegerForKey("visits", 0), 2);
}

}  // namespace
