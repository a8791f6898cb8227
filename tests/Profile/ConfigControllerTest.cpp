/*
 * Feeds the configuration controller small JSON files and checks what its getters answer for
 * present, absent, wrongly typed and extreme values. The controller keeps a file's content once a
 * getter has read it, so the fixture resets it around each test, and a test that swaps a file for
 * another resets it in between. Word lists are the exception and are read again on each call. One
 * test turns the search path to the shipped folder instead and checks those files against the keys
 * and kinds the game expects.
 */
#include <gtest/gtest.h>

#include <limits>

#include <climits>
#include <set>
#include <string>

#include "Core/Constants.h"
#include "Profile/ConfigController.h"
#include "engine/platform/FileUtils.h"
#include "support/ConfigFolder.h"

using namespace engine;

using test_support::ConfigFolder;

namespace {

// The reset before a test drops what earlier tests of the process left cached; the one after it
// keeps this test's files from reaching later ones.
class ConfigControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ConfigController::reset(); }
    void TearDown() override { ConfigController::reset(); }
    // Asks for the controller anew on each use, so a test that resets it halfway does not go on
    // with the old object.
    ConfigController* config() { return ConfigController::sharedController(); }
};

// Each key is read through all the getters, and only the one that fits its kind gives the value.
// Nothing is converted: the number 7 is not "7" as text, 1.5 is not 1 as an integer, and true is
// not 1.
TEST_F(ConfigControllerTest, TypedGettersAnswerDefaultsForMissingKeysAndOtherKinds) {
    ConfigFolder folder;
    // 5000000000 does not fit in 32 bits, so it is held as a 64-bit value. The integer getter then
    // answers 0 rather than a cut-off number.
    folder.write("typed", R"({"text": "abc", "number": 7, "big": 5000000000, "real": 1.5, "flag": true,
                             "list": [1, 2, 3], "map": {"inner": "x"}, "nothing": null})");
    struct Row {
        const char* key;
        const char* text;
        std::size_t listSize;
        int integer;
        Value::Type kind;
    };
    // A null entry and an absent key give the same answers throughout, so callers cannot tell them
    // apart.
    const Row rows[] = {
        {"text", "abc", 0, 0, Value::Type::STRING},
        {"number", "", 0, 7, Value::Type::INTEGER},
        {"big", "", 0, 0, Value::Type::INT64},
        {"real", "", 0, 0, Value::Type::DOUBLE},
        {"flag", "", 0, 0, Value::Type::BOOLEAN},
        {"list", "", 3, 0, Value::Type::VECTOR},
        {"map", "", 0, 0, Value::Type::MAP},
        {"nothing", "", 0, 0, Value::Type::NONE},
        {"absent", "", 0, 0, Value::Type::NONE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(config()->getStringValueFromConfig(row.key, "typed"), row.text);
        EXPECT_EQ(config()->getValueVectorFromConfig(row.key, "typed").size(), row.listSize);
        EXPECT_EQ(config()->getIntValueFromConfig(row.key, "typed"), row.integer);
        EXPECT_EQ(config()->getValueForKeyInConfig(row.key, "typed").getType(), row.kind);
    }
    EXPECT_EQ(config()->getValueForKeyInConfig("big", "typed").asLong(), 5000000000LL);
}

TEST_F(ConfigControllerTest, MissingAndMalformedFilesAreEmptyAndReadOnce) {
    ConfigFolder folder;
    // The text breaks off after a complete pair. That pair is still not served: a file that does
    // not parse counts as empty as a whole.
    folder.write("malformed", R"({"SHARE_LINK": "x", )");
    // This is valid JSON, but its top level is a list, and only an object counts as a
    // configuration.
    folder.write("notAnObject", R"(["SHARE_LINK"])");
    for (const char* name : {"missing", "malformed", "notAnObject"}) {
        SCOPED_TRACE(name);
        // This first read is also what fixes the empty result for the name; the files written
        // further down come too late for it.
        EXPECT_TRUE(config()->getConfig(name).empty());
        EXPECT_EQ(config()->getStringValueFromConfig("SHARE_LINK", name), "");
        EXPECT_TRUE(config()->getValueRecursively("SHARE_LINK", name).isNull());
    }
    // Files that appear or are mended later are not looked at again in this process.
    folder.write("missing", R"({"SHARE_LINK": "late"})");
    folder.write("malformed", R"({"SHARE_LINK": "mended"})");
    EXPECT_EQ(config()->getStringValueFromConfig("SHARE_LINK", "missing"), "");
    EXPECT_EQ(config()->getStringValueFromConfig("SHARE_LINK", "malformed"), "");
    // Reading afresh does see them.
    EXPECT_EQ(config()->readConfig("missing")["SHARE_LINK"].asString(), "late");
}

TEST_F(ConfigControllerTest, ValueRecursivelyStopsAtTheLastSegmentFound) {
    ConfigFolder folder;
    folder.write(ConfigNames::Constants, R"({"NOTIFS": {"1": {"intervals": [60], "messages": ["back"]}}})");
    // Each segment is a map key, so "1" here is the key "1" and not a position in a list.
    const Value lapser = config()->getValueRecursively("NOTIFS/1", ConfigNames::Constants);
    ASSERT_EQ(lapser.getType(), Value::Type::MAP);
    EXPECT_EQ(lapser.asValueMap().at("messages").asValueVector().at(0).asString(), "back");
    // No kind 0: the walk keeps the "NOTIFS" map itself.
    const Value chest = config()->getValueRecursively("NOTIFS/0/messages", ConfigNames::Constants);
    // A caller that wants the messages gets a map here instead of a list or null, so it must check
    // the kind of the result before using it.
    ASSERT_EQ(chest.getType(), Value::Type::MAP);
    EXPECT_EQ(chest.asValueMap().count("1"), 1u);
    // When not even the first segment is found, the result is null and not the whole file. An
    // empty path is treated the same way.
    EXPECT_TRUE(config()->getValueRecursively("", ConfigNames::Constants).isNull());
    EXPECT_TRUE(config()->getValueRecursively("ABSENT/1", ConfigNames::Constants).isNull());
}

// The table gives the width of each level, and the bounds are their running sums: 100, 300 and
// 600. Reaching a sum exactly already counts for the next level, so 299 is level 2 and 300 is
// level 3. From 600 on it is level 4, one past the table, however large the amount; negative
// amounts stay at level 1.
TEST_F(ConfigControllerTest, LevelTableUsesCumulativeSpans) {
    ConfigFolder folder;
    folder.write(ConfigNames::LevelConfig,
                 R"({"level": {"1": {"xp": 100}, "2": {"xp": 200}, "3": {"xp": 300}}})");
    const std::pair<std::int64_t, std::int64_t> levels[] = {
        {-5, 1}, {0, 1}, {99, 1}, {100, 2}, {299, 2}, {300, 3}, {599, 3}, {600, 4}, {5000000000LL, 4},
    };
    for (const auto& [xp, level] : levels) {
        EXPECT_EQ(config()->getLevelForXp(xp), level) << "xp " << xp;
    }
    EXPECT_EQ(config()->getMaxXpForLevel(1), 100);
    EXPECT_EQ(config()->getMaxXpForLevel(2), 300);
    // The lower bound of a level is the upper bound of the one before it: 300 closes level 2 and
    // opens level 3.
    EXPECT_EQ(config()->getMinXpForLevel(1), 0);
    EXPECT_EQ(config()->getMinXpForLevel(3), 300);
    // Past the table the upper bound is the table's sum.
    EXPECT_EQ(config()->getMaxXpForLevel(4), 600);
    // Level 0 is not in the table either and gets the same sum of 600.
    EXPECT_EQ(config()->getMaxXpForLevel(0), 600);
}

TEST_F(ConfigControllerTest, LevelSpansNearTheLimitSaturate) {
    // Found by fuzzing the configuration files: the sums overflowed.
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    {
        ConfigFolder folder;
        // 190 plus the second span would pass the 64-bit limit, so the sum stays at the limit, and
        // the 5 of level 3 cannot move it further.
        folder.write(ConfigNames::LevelConfig,
                     R"({"level": {"1": {"xp": 190}, "2": {"xp": 9223372036854775807}, "3": {"xp": 5}}})");
        EXPECT_EQ(config()->getMaxXpForLevel(2), max);
        EXPECT_EQ(config()->getMaxXpForLevel(3), max);
        EXPECT_EQ(config()->getMinXpForLevel(3), max);
        // 1000 is past the first bound of 190 but below the limit, hence level 2. The limit itself
        // reaches all three bounds and gives level 4.
        EXPECT_EQ(config()->getLevelForXp(1000), 2);
        EXPECT_EQ(config()->getLevelForXp(max), 4);
    }
    // Without this reset the level file read above would still be in use, and the new one would
    // not be looked at. The inner block has ended by now, so the first folder is gone before the
    // second is made.
    ConfigController::reset();
    ConfigFolder folder;
    // The same in the other direction: -1 plus the smallest 64-bit number would fall below the
    // range, so the sum stays at the smallest.
    folder.write(ConfigNames::LevelConfig,
                 R"({"level": {"1": {"xp": -1}, "2": {"xp": -9223372036854775808}, "3": {"xp": -5}}})");
    EXPECT_EQ(config()->getMaxXpForLevel(3), std::numeric_limits<std::int64_t>::min());
    (void)config()->getLevelForXp(0);  // no overflow on the way down either
}

TEST_F(ConfigControllerTest, LevelTableWithoutLevelOneOrWithoutTableGivesLevelOne) {
    {
        ConfigFolder folder;
        // Levels are summed from 1 upwards, so without level 1 the rest of the table does not
        // count: even level 2, which has a span of its own, gets an upper bound of 0.
        folder.write(ConfigNames::LevelConfig, R"({"level": {"2": {"xp": 100}, "3": {"xp": 100}}})");
        for (std::int64_t xp : {0LL, 150LL, 1000000LL}) EXPECT_EQ(config()->getLevelForXp(xp), 1) << xp;
        EXPECT_EQ(config()->getMaxXpForLevel(2), 0);
    }
    ConfigController::reset();
    ConfigFolder folder;
    // A list in place of the map is treated like a missing table, although it holds numbers.
    folder.write(ConfigNames::LevelConfig, R"({"level": [100, 200]})");
    EXPECT_EQ(config()->getLevelForXp(500), 1);
    EXPECT_EQ(config()->getMaxXpForLevel(1), 0);
}

// Two tables are in play: the one set at run time, with tiers 1 and 2, and the configured one,
// with tiers 1, 6 and 7. The second replaces the first as a whole; they are not merged. The order
// of the calls therefore matters in this test.
TEST_F(ConfigControllerTest, RoomCostFallsBackToTheConfiguredTableWhole) {
    ConfigFolder folder;
    folder.write(ConfigNames::Constants, R"({"ROOM_COSTS": {"1": 100, "6": 50000, "7": 6000000000}})");
    config()->setRoomCosts(ValueMap{{"1", Value(10)}, {"2", Value(20)}});
    EXPECT_EQ(config()->getRoomCost(1), 10);
    // Tier 6 is not in the table that was set, and asking for it is what triggers the replacement.
    EXPECT_EQ(config()->getRoomCost(6), 50000);
    // The server's table is gone now: tier 1 also comes from the configuration.
    EXPECT_EQ(config()->getRoomCost(1), 100);
    // Tier 2 stood only in the replaced table, so it now has no cost and gives 0.
    EXPECT_EQ(config()->getRoomCost(2), 0);
    // This cost is beyond 32 bits and must come through whole.
    EXPECT_EQ(config()->getRoomCost(7), 6000000000LL);
    EXPECT_EQ(config()->getRoomCosts().size(), 3u);
}

TEST_F(ConfigControllerTest, CrownsPerHead) {
    struct Row {
        int room, variation, mode, crowns;
    };
    // Room 0 gives crowns too: 18 with variation 1 and mode 3, against 24 for room 3 with the same
    // two.
    for (const Row& row : {Row{3, 1, 3, 24}, Row{1, 0, 1, 2}, Row{6, 0, 2, 12}, Row{0, 1, 3, 18}}) {
        EXPECT_EQ(config()->getCrownPerHead(row.room, row.variation, row.mode), row.crowns)
            << row.room << "/" << row.variation << "/" << row.mode;
    }
}

TEST_F(ConfigControllerTest, SomeBotsAreGuestSeats) {
    const ValueMap bots = config()->getSomeBots(4);
    ASSERT_EQ(bots.size(), 4u);
    // Seats are keyed by text starting from "1", so four bots fill "1" to "4". The names and
    // levels vary, which is why only their ranges are checked.
    for (const char* key : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(key);
        const ValueMap& bot = bots.at(key).asValueMap();
        EXPECT_EQ(bot.at("PT").asInt(), 1);
        const std::string name = bot.at("NM").asString();
        // Must stop the test on failure: the next line cuts off the five letters of "Guest" and
        // expects a number to remain.
        ASSERT_EQ(name.rfind("Guest", 0), 0u);
        const int number = std::stoi(name.substr(5));
        EXPECT_GE(number, 1000);
        EXPECT_LT(number, 50000);
        EXPECT_GE(bot.at("LV").asInt(), 1);
        EXPECT_LE(bot.at("LV").asInt(), 7);
    }
    // Zero and negative counts give an empty map, not an error.
    EXPECT_TRUE(config()->getSomeBots(0).empty());
    EXPECT_TRUE(config()->getSomeBots(-3).empty());
}

TEST_F(ConfigControllerTest, AchievementIdsOnlyFromTextEntries) {
    ConfigFolder folder;
    // The 4 is a number and is not turned into "4": it is answered with empty text, just like
    // LEVEL_6, which is not there at all.
    folder.write(ConfigNames::Constants, R"({"ACHIEVEMENTS_GPLAY": {"LEVEL_2": "id2", "LEVEL_4": 4}})");
    EXPECT_EQ(config()->getAchievementKeyForName("LEVEL_2"), "id2");
    EXPECT_EQ(config()->getAchievementKeyForName("LEVEL_4"), "");
    EXPECT_EQ(config()->getAchievementKeyForName("LEVEL_6"), "");
}

// The files the game ships hold every key the game reads, in the shape it reads them.
TEST_F(ConfigControllerTest, ShippedConfigurationHasEveryKeyInItsShape) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The search paths belong to the whole process, so they are kept here and put back at the end
    // for the tests that follow.
    const std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({"config"});

    struct Row {
        const char* name;
        const char* key;
        Value::Type kind;
    };
    const Row rows[] = {
        {ConfigNames::Constants, "ROOM_COSTS", Value::Type::MAP},
        {ConfigNames::Constants, "ROLL_COSTS", Value::Type::VECTOR},
        {ConfigNames::Constants, "ACTIVE_GIFTS", Value::Type::VECTOR},
        {ConfigNames::Constants, "ACHIEVEMENTS_GPLAY", Value::Type::MAP},
        {ConfigNames::Constants, "SEARCHING", Value::Type::VECTOR},
        {ConfigNames::Constants, "SHARE_MESSAGE", Value::Type::STRING},
        {ConfigNames::Constants, "SHARE_MESSAGE_FAST", Value::Type::STRING},
        {ConfigNames::Constants, "SHARE_LINK", Value::Type::STRING},
        {ConfigNames::Constants, "NOTIFS", Value::Type::MAP},
        {ConfigNames::Constants, "APPRECIATION_WORD", Value::Type::VECTOR},
        {ConfigNames::Constants, "COUNTER_COLOR", Value::Type::MAP},
        {ConfigNames::GiftConfig, "gifts", Value::Type::MAP},
        {ConfigNames::LevelConfig, "level", Value::Type::MAP},
        {"botConfig", "bots", Value::Type::MAP},
        {ConfigNames::ChatConfig, "ACTIVE_CHATS", Value::Type::MAP},
        {ConfigNames::ShopConfig, "shop", Value::Type::MAP},
        {ConfigNames::Experiment, "UI_EXP", Value::Type::MAP},
        {ConfigNames::NewsForms, "NEWS_FORMS", Value::Type::MAP},
    };
    // An absent key has the kind NONE, so this one comparison catches both a missing key and a
    // wrong shape.
    for (const Row& row : rows) {
        EXPECT_EQ(config()->getValueForKeyInConfig(row.key, row.name).getType(), row.kind)
            << row.name << " " << row.key;
    }

    // A tier without an entry costs 0, so a positive cost also proves that the entry exists.
    for (int tier = 1; tier <= 6; ++tier) EXPECT_GT(config()->getRoomCost(tier), 0) << tier;
    EXPECT_FALSE(config()->getRollCosts().empty());
    for (int level : {2, 4, 6, 8, 10, 12}) {
        // Empty text is the answer for a missing id as well as for one that is not text, so this
        // rules out both.
        EXPECT_NE(config()->getAchievementKeyForName("LEVEL_" + std::to_string(level)), "") << level;
    }
    // Comparing with null would not be enough here. If "messages" were missing, the walk would
    // stop at the map above it and return that, and only the kind reveals it.
    for (const char* path : {"NOTIFS/0/messages", "NOTIFS/1/messages", "NOTIFS/1/intervals"}) {
        EXPECT_EQ(config()->getValueRecursively(path, ConfigNames::Constants).getType(), Value::Type::VECTOR)
            << path;
    }
    for (const char* key : {"SHARE_MESSAGE", "SHARE_MESSAGE_FAST"}) {
        EXPECT_NE(config()->getStringValueFromConfig(key, ConfigNames::Constants).find("CODE"), std::string::npos);
    }

    // Levels 1..N consecutive, each span a positive 32-bit number.
    const ValueMap& levels = config()->getValueForKeyInConfig("level", ConfigNames::LevelConfig).asValueMap();
    for (std::size_t level = 1; level <= levels.size(); ++level) {
        // at() throws on a missing key, so a gap in the numbering, such as 1, 2, 4, fails the test
        // at level 3.
        const Value& entry = levels.at(std::to_string(level));
        const Value& span = entry.asValueMap().at("xp");
        // A span beyond 32 bits would be held as INT64 and fail here.
        EXPECT_EQ(span.getType(), Value::Type::INTEGER) << level;
        EXPECT_GT(span.asInt(), 0) << level;
    }
    // The top bound already belongs to the level after the last one, as 600 gives level 4 in a
    // table of three. A result of N or less would mean that the sums and the lookup disagree.
    EXPECT_GT(config()->getLevelForXp(config()->getMaxXpForLevel(static_cast<std::int64_t>(levels.size()))),
              static_cast<std::int64_t>(levels.size()));

    // Every offered gift is in the catalogue file with a price and a picture name.
    const ValueMap& gifts = config()->getValueForKeyInConfig("gifts", ConfigNames::GiftConfig).asValueMap();
    for (const Value& id : config()->getValueVectorFromConfig("ACTIVE_GIFTS", ConfigNames::Constants)) {
        SCOPED_TRACE(id.asString());
        // Stops before at(), which would throw for an id that the catalogue lacks.
        ASSERT_EQ(gifts.count(id.asString()), 1u);
        const ValueMap& gift = gifts.at(id.asString()).asValueMap();
        EXPECT_TRUE(gift.at("costType").asInt() == 1 || gift.at("costType").asInt() == 2);
        EXPECT_GT(gift.at("cost").asInt(), 0);
        EXPECT_FALSE(gift.at("image").asString().empty());
    }
    files->setSearchPaths(saved);
}

TEST_F(ConfigControllerTest, DormantGettersReadTheirKeys) {
    ConfigFolder folder;
    // One package group is a map of options and the other a list, and ids must be found in both
    // forms.
    folder.write(ConfigNames::ShopConfig,
                 R"({"shop": {"coin1": {"option1": {"id": "p.coins.1", "grant": 500}},
                              "gems1": [{"id": "p.gems.1", "grant": 10}]}})");
    folder.write(ConfigNames::Experiment, R"({"UI_EXP": {"BoxPopup": {"popupText": "x"}, "Other": 3}})");
    folder.write(ConfigNames::ChatConfig, R"({"ACTIVE_CHATS": {"under4min": ["hi"], "late": ["gg"]}})");
    folder.write(ConfigNames::Constants,
                 R"({"COUNTER_COLOR": {"0": {"r": 1, "g": 2, "b": 300}}, "TIME_REDUCE_PER_WORD": {"2": 4.5}})");
    EXPECT_EQ(config()->getCoinsOrPotionsForPackage("p.coins.1", "coin1"), 500);
    EXPECT_EQ(config()->getCoinsOrPotionsForPackage("p.gems.1", "gems1"), 10);
    // The search stays within the named group: the id exists, but under gems1, so coin1 answers 0.
    EXPECT_EQ(config()->getCoinsOrPotionsForPackage("p.gems.1", "coin1"), 0);
    EXPECT_EQ(config()->getUIExperimentValue("BoxPopup").at("popupText").asString(), "x");
    // The entry is there but is a number, so the result is an empty map, as for something that is
    // not set.
    EXPECT_TRUE(config()->getUIExperimentValue("Other").empty());
    EXPECT_EQ(config()->getRandMessage(10), "hi");
    EXPECT_EQ(config()->getRandMessage(3 * 60 * 60), "gg");
    // Five minutes is past the "under4min" list but is not served from "late" either, so there is
    // no message for it.
    EXPECT_EQ(config()->getRandMessage(5 * 60), "");
    const Color3B color = config()->getCounterColor(0);
    EXPECT_EQ(color.r, 1);
    // The file says 300, which does not fit a colour channel, and is held at 255.
    EXPECT_EQ(color.b, 255);
    // A counter that is not in the file gets white.
    EXPECT_EQ(config()->getCounterColor(1).r, Color3B::WHITE.r);
    // The value comes from the TIME_REDUCE_PER_WORD map, with the argument as its text key. A
    // number that has no entry adds 0.
    EXPECT_FLOAT_EQ(config()->getTimeIncreasePerWord(2), 4.5f);
    EXPECT_FLOAT_EQ(config()->getTimeIncreasePerWord(1), 0.f);
}

TEST_F(ConfigControllerTest, WordListsAreReadAfreshAndShortListsDrawSafely) {
    // The folder holds no word list yet, and the shipped one is still found, so its files are an
    // addition to the shipped ones and not a replacement.
    ConfigFolder folder;
    EXPECT_FALSE(config()->getAllWordList(1).empty());  // the shipped list
    // List 1 is read from the file "4letter". The rewrites below take effect without a reset,
    // unlike those of files read through the config getters.
    folder.write("4letter", R"({"words": "not a list"})");
    EXPECT_TRUE(config()->getAllWordList(1).empty());
    // With no usable list the draw gives empty text. With a single word it gives that word.
    EXPECT_EQ(config()->getRandFourLetterWord(), "");
    folder.write("4letter", R"({"words": ["ONLY"]})");
    EXPECT_EQ(config()->getRandFourLetterWord(), "ONLY");
    folder.write("4letter", R"({"words": ["GAME", "DICE", "LAST"]})");
    // With three words the draw picks from the first two only. Twenty rounds make the check
    // meaningful: an even draw over all three would miss the last word throughout only about 3
    // times in 10,000.
    for (int i = 0; i < 20; ++i) EXPECT_NE(config()->getRandFourLetterWord(), "LAST");
    // There is no list for 7, and the answer is an empty list.
    EXPECT_TRUE(config()->getAllWordList(7).empty());
}

}  // namespace
