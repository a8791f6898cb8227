/*
 * Checks that FriendScrollCard takes its texts and height from a scene file, that the file is read
 * once and then served from a static cache, and that a failed read is not remembered. As the cache
 * outlives a card, clearCache() marks the points where a fresh read is wanted, and TearDown calls
 * it for the tests that follow.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Views/Custom/FriendScrollCard.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace {

class FriendScrollCardTest : public ludo_test::UiFixture {
protected:
    void TearDown() override {
        FriendScrollCard::clearCache();
        UiFixture::TearDown();
    }
};

TEST_F(FriendScrollCardTest, CardsShowTheFileTextsAndATruncatedHeight) {
    FriendScrollCard::clearCache();
    engine::RefPtr<FriendScrollCard> first(FriendScrollCard::create());
    ASSERT_TRUE(first);
    ASSERT_NE(first->getNameText(), nullptr);
    ASSERT_NE(first->getLevelText(), nullptr);
    EXPECT_EQ(first->getNameText()->getString(), "Friend");
    EXPECT_EQ(first->getLevelText()->getString(), "1");
    EXPECT_EQ(first->getHeight(), 64);
    EXPECT_EQ(first->getMinCardHeight(), 64);
    EXPECT_TRUE(first->isFixedHeight());
    // Null info is accepted and leaves the texts from the scene file in place.
    first->setInfo(nullptr);
    EXPECT_EQ(first->getNameText()->getString(), "Friend");
    engine::RefPtr<FriendScrollCard> second(FriendScrollCard::create());
    EXPECT_EQ(second->getHeight(), 64);
    // The base class's lookup does not know this card by name, even after two of them were
    // created.
    EXPECT_EQ(PWScrollCard::getScrollCard("friendSelectCard"), nullptr);
}

TEST_F(FriendScrollCardTest, TheFileIsReadOnceAndAMissingOneIsTriedAgain) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("friendcard_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    const fs::path file = dir / "scenes" / "friendSelectCard.csb.json";
    fs::copy_file(fs::path(LUDO_SOURCE_DIR) / "Resources/scenes/friendSelectCard.csb.json", file,
                  fs::copy_options::overwrite_existing);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> saved = files->getSearchPaths();
    const std::string savedRoot = files->getResourceRoot();
    // Both the root and the search paths point to the temporary folder; otherwise the shipped copy
    // could be found after this one is deleted.
    files->setResourceRoot(dir.string() + "/");
    files->setSearchPaths({dir.string() + "/"});
    FriendScrollCard::clearCache();

    engine::RefPtr<FriendScrollCard> first(FriendScrollCard::create());
    EXPECT_EQ(first->getHeight(), 64);
    fs::remove(file);
    // The file is gone by now, so a height of 64 can only come from the cache.
    engine::RefPtr<FriendScrollCard> cached(FriendScrollCard::create());
    EXPECT_EQ(cached->getHeight(), 64);

    FriendScrollCard::clearCache();
    {
        // The capture covers just this one creation, so exactly one logged line is expected.
        engine::LogCapture log;
        engine::RefPtr<FriendScrollCard> missing(FriendScrollCard::create());
        // No ASSERT here: the search paths must be restored below.
        EXPECT_EQ(missing->getHeight(), 0);
        EXPECT_EQ(missing->getNameText(), nullptr);
        const auto lines = log.lines();
        EXPECT_EQ(lines.size(), 1u);
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
            for (const char* item : {"Classes/Views/Custom/FriendScrollCard", "getData", "25"})
                EXPECT_NE(lines[0].text.find(item), std::string::npos) << item;
        }
    }
    fs::copy_file(fs::path(LUDO_SOURCE_DIR) / "Resources/scenes/friendSelectCard.csb.json", file);
    // The cache is not cleared before this creation: the failed read left nothing behind, so the
    // file is tried again.
    engine::RefPtr<FriendScrollCard> again(FriendScrollCard::create());
    EXPECT_EQ(again->getHeight(), 64);

    files->setResourceRoot(savedRoot);
    files->setSearchPaths(saved);
    fs::remove_all(dir);
}

}  // namespace
