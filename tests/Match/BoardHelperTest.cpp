/*
 * Checks the board arithmetic and the searching text of BoardHelper through its static calls
 * alone. The geometry tests compare field numbers per colour with fixed tables, then scan a range
 * of indices for the special fields. The searching tests first write a baseConfig file into a
 * temporary configuration folder, then ask for the line that belongs to a player count, a ready
 * count and a second.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Match/BoardHelper.h"
#include "support/ConfigFolder.h"

namespace {

struct ColorRow {
    LudoColor color;
    int origin;
    int preGoal;
    int roadStart;
    int roadEnd;
};

}  // namespace

TEST(BoardHelperGeometry, ColourFieldsAndInvalidColours) {
    // Origins lie 13 fields apart and the pre-goal field is two behind the origin on a 52-field
    // lap: colour 2 gives 14 - 2 = 12, colour 1 wraps from -1 to 51. Roads are five fields each,
    // starting at 53. Colours outside 1 to 4 give -1 everywhere.
    const ColorRow rows[] = {
        {1, 1, 51, 53, 57},
        {2, 14, 12, 58, 62},
        {3, 27, 25, 63, 67},
        {4, 40, 38, 68, 72},
        {0, -1, -1, -1, -1},
        {5, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1},
    };
    for (const ColorRow& row : rows) {
        SCOPED_TRACE(row.color);
        EXPECT_EQ(BoardHelper::getOriginPoint(row.color), row.origin);
        EXPECT_EQ(BoardHelper::preGoalPathPoint(row.color), row.preGoal);
        EXPECT_EQ(BoardHelper::getGoalPathOrigin(row.color), row.roadStart);
        EXPECT_EQ(BoardHelper::getPieceEndPoint(row.color), row.roadEnd);
    }
}

TEST(BoardHelperGeometry, WinnerRoadIsTheColoursOwnColumnOnly) {
    // Cases sit on both sides of the road ends; 99, the goal, belongs to no road.
    struct Case {
        LudoColor color;
        int index;
        bool onRoad;
    } cases[] = {
        {1, 52, false}, {1, 53, true}, {1, 57, true}, {1, 58, false}, {2, 55, false}, {2, 58, true},
        {2, 62, true},  {3, 62, false}, {3, 67, true}, {4, 68, true},  {4, 72, true},  {4, 73, false},
        {4, 99, false}, {0, 55, false}, {5, 70, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardHelper::isOnWinnerRoad(c.color, c.index), c.onRoad) << c.color << " @ " << c.index;
    }
}

TEST(BoardHelperGeometry, SafeFieldsAndGoalAreExactlyTheListedOnes) {
    std::set<int> globes;
    std::set<int> stars;
    std::set<int> goals;
    // The scan runs past both ends of the numbering, so a stray extra field fails the set
    // comparison as surely as a lacking one.
    for (int index = -5; index <= 120; ++index) {
        if (BoardHelper::isOnGlobe(index)) globes.insert(index);
        if (BoardHelper::isOnStar(index)) stars.insert(index);
        if (BoardHelper::isOnGoal(index)) goals.insert(index);
    }
    EXPECT_EQ(globes, (std::set<int>{1, 14, 27, 40}));
    EXPECT_EQ(stars, (std::set<int>{9, 22, 35, 48}));
    EXPECT_EQ(goals, (std::set<int>{99}));
}

TEST(BoardHelperSearching, TemplatesPerSecondWithTheirTokens) {
    test_support::ConfigFolder config;
    // The second picks the array entry. %MORE% brings its own trailing space, which is why "to go"
    // follows it directly and the third line ends in a blank. With 4 players and 3 ready, one is
    // left and the wording turns singular; zero left takes the plural.
    config.write("baseConfig",
                 R"({"SEARCHING": ["Found %COUNT_IN% of %COUNT_ALL%, %MORE%to go: %OPPO% %OPPO%", "", "Still %MORE%"]})");
    struct Case {
        int players;
        int ready;
        int seconds;
        std::string line;
    };
    // Expected once the second passes the last of the three templates, unlike an empty template,
    // which stays empty.
    const std::string fallback = "This might take some more time. Although you can quit and try again later.";
    const std::vector<Case> cases = {
        {4, 3, 0, "Found 3 of 4, 1 more player to go: opponent opponent"},
        {4, 1, 0, "Found 1 of 4, 3 more players to go: opponents opponents"},
        {2, 2, 0, "Found 2 of 2, 0 more players to go: opponents opponents"},
        {4, 1, 1, ""},  // an empty template
        {3, 1, 2, "Still 2 more players "},
        {4, 1, 3, fallback},
        {4, 1, -1, fallback},  // taken as unsigned: far past the last template
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardHelper::getSearchingMessage(c.players, c.ready, c.seconds), c.line)
            << c.players << "/" << c.ready << " at " << c.seconds;
    }
}

TEST(BoardHelperSearching, AMissingOrMalformedEntryGivesNoLine) {
    for (const char* text : {R"({"OTHER": 1})", R"({"SEARCHING": "Looking..."})", "not json"}) {
        // Made inside the loop, so each text gets its own folder and the previous one is destroyed
        // first.
        test_support::ConfigFolder config;
        config.write("baseConfig", text);
        EXPECT_EQ(BoardHelper::getSearchingMessage(4, 1, 0), "") << text;
    }
}
