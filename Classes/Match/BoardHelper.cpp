/*
 * Answers questions about the Ludo track and the Snakes-and-Ladders board from constant tables,
 * and works out match prizes and the waiting text from the shared configuration. The colour
 * lookups go through fieldsOf, which turns a seat colour into its table row or null, so other
 * colours are rejected in one place. The yes/no questions about ladders and snakes ask the
 * matching reach lookup and test for non-zero, which works because 0 is no box of that board. No
 * state is kept here between calls.
 */
#include "Match/BoardHelper.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Profile/ConfigController.h"

using namespace engine;

namespace {

struct ColorFields {
    int origin;
    int preGoal;
    int roadStart;
    int roadEnd;
};

// Rows follow the colour numbers from red on, because fieldsOf indexes them with color -
// Color::RED. Each start lies 13 fields after the one before, and preGoal is two fields behind the
// start: 14 - 2 = 12 for green, and 1 - 2 + 52 = 51 for red, across the seam.
constexpr std::array<ColorFields, 4> kColorFields{{
    {1, 51, 53, 57},
    {14, 12, 58, 62},
    {27, 25, 63, 67},
    {40, 38, 68, 72},
}};

// Snakes-and-Ladders: the nine ladders, foot to top.
struct Ladder {
    int foot;
    int top;
};
// No top is itself a foot or a snake's head, and no snake's tail is a ladder's foot, so one jump
// never ends where another begins.
constexpr std::array<Ladder, 9> kLadders{{
    {2, 23}, {7, 29}, {21, 42}, {25, 44}, {28, 77}, {47, 69}, {51, 90}, {74, 96}, {80, 83},
}};

// The seven snakes, as two byte tables: the tail of each head from 46 on, and the head of each
// tail from 3 on; 0 for every box between that is no such end.
constexpr int kFirstSnakeHead = 46;
constexpr int kFirstSnakeTail = 3;
// The 53 entries cover boxes 46 to 98. The table is built as a constant, so an index outside it
// fails to compile.
constexpr std::array<std::uint8_t, 53> kSnakeTailByHead = [] {
    std::array<std::uint8_t, 53> table{};
    table[46 - kFirstSnakeHead] = 5;
    table[48 - kFirstSnakeHead] = 9;
    table[67 - kFirstSnakeHead] = 3;
    table[76 - kFirstSnakeHead] = 58;
    table[89 - kFirstSnakeHead] = 50;
    table[93 - kFirstSnakeHead] = 37;
    table[98 - kFirstSnakeHead] = 13;
    return table;
}();
// Derived from the table above so that the two directions cannot disagree: entry 0 there holds
// tail 5, so entry 5 - 3 = 2 here becomes head 0 + 46 = 46. This needs a different tail for each
// snake, as a shared one would keep only the last head.
constexpr std::array<std::uint8_t, 56> kSnakeHeadByTail = [] {
    std::array<std::uint8_t, 56> table{};
    for (std::size_t i = 0; i < kSnakeTailByHead.size(); ++i) {
        if (kSnakeTailByHead[i] != 0) {
            table[kSnakeTailByHead[i] - kFirstSnakeTail] = static_cast<std::uint8_t>(i + kFirstSnakeHead);
        }
    }
    return table;
}();

template <std::size_t N>
int lookUp(const std::array<std::uint8_t, N>& table, int first, int box) {
    // For the heads, box 99 is already out of range (46 + 53 = 99) and gives 0; box 47 is in range
    // and gives 0 from its empty entry.
    if (box < first || box >= first + static_cast<int>(N)) return 0;
    return table[static_cast<std::size_t>(box - first)];
}

const std::array<int, 4> kGlobes{1, 14, 27, 40};
const std::array<int, 4> kStars{9, 22, 35, 48};

// times x amount as a prize field holds it: 0 for anything not above 0, at most INT32_MAX. A
// server fee is a 64-bit number; narrowing the product would turn a large one negative.
std::int32_t prizeOf(std::int64_t times, std::int64_t amount) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (times <= 0 || amount <= 0) return 0;
    // Dividing first tests the limit without an overflowing product. With times 3 the quotient is
    // 715827882: that amount still fits as 2147483646, and one more is capped.
    if (amount > kMax / times) return static_cast<std::int32_t>(kMax);
    return static_cast<std::int32_t>(times * amount);
}

const ColorFields* fieldsOf(LudoColor color) {
    if (!Color::isSeat(color)) return nullptr;
    return &kColorFields[static_cast<std::size_t>(color - Color::RED)];
}

}  // namespace

int BoardHelper::getOriginPoint(LudoColor color) {
    const ColorFields* f = fieldsOf(color);
    return f ? f->origin : -1;
}

int BoardHelper::preGoalPathPoint(LudoColor color) {
    const ColorFields* f = fieldsOf(color);
    return f ? f->preGoal : -1;
}

int BoardHelper::getGoalPathOrigin(LudoColor color) {
    const ColorFields* f = fieldsOf(color);
    return f ? f->roadStart : -1;
}

int BoardHelper::getPieceEndPoint(LudoColor color) {
    const ColorFields* f = fieldsOf(color);
    return f ? f->roadEnd : -1;
}

bool BoardHelper::isOnGoal(int index) { return index == GOAL_INDEX; }

bool BoardHelper::isOnWinnerRoad(LudoColor color, int index) {
    const ColorFields* f = fieldsOf(color);
    return f && index >= f->roadStart && index <= f->roadEnd;
}

bool BoardHelper::isOnGlobe(int index) {
    return std::find(kGlobes.begin(), kGlobes.end(), index) != kGlobes.end();
}

bool BoardHelper::isOnStar(int index) {
    return std::find(kStars.begin(), kStars.end(), index) != kStars.end();
}

// The field sets do not overlap, so the order of the tests does not change the answer. Another
// colour's home column counts as out: field 58 is PIECE_ON_WINNER_ROAD for green but PIECE_OUT for
// red. The home yard, 0, also gives PIECE_OUT, so callers must set PIECE_HOME themselves.
PieceState BoardHelper::getLandingState(LudoColor color, int index) {
    if (isOnGlobe(index)) return PIECE_ON_GLOBE;
    if (isOnStar(index)) return PIECE_ON_STAR;
    if (isOnWinnerRoad(color, index)) return PIECE_ON_WINNER_ROAD;
    if (isOnGoal(index)) return PIECE_ON_GOAL;
    return PIECE_OUT;
}

bool BoardHelper::isLadderBase(int box) { return getLadderReach(box) != 0; }

int BoardHelper::getLadderReach(int box) {
    for (const Ladder& ladder : kLadders) {
        if (ladder.foot == box) return ladder.top;
    }
    return 0;
}

bool BoardHelper::isLadderMouth(int box) { return getLadderReverseReach(box) != 0; }

int BoardHelper::getLadderReverseReach(int box) {
    for (const Ladder& ladder : kLadders) {
        if (ladder.top == box) return ladder.foot;
    }
    return 0;
}

bool BoardHelper::isSnakeMouth(int box) { return getSnakeBase(box) != 0; }

int BoardHelper::getSnakeBase(int box) { return lookUp(kSnakeTailByHead, kFirstSnakeHead, box); }

bool BoardHelper::isSnakeBase(int box) { return getSnakeReverseBase(box) != 0; }

int BoardHelper::getSnakeReverseBase(int box) { return lookUp(kSnakeHeadByTail, kFirstSnakeTail, box); }

bool BoardHelper::shouldDeviateAlongX(float, int) { return false; }

GameEndRewards BoardHelper::getGameReward(BattleMode mode, Variation variation, RoomType room, int players) {
    GameEndRewards prize;
    if (mode == Mode::PASS_AND_PLAY) return prize;
    ConfigController* config = ConfigController::sharedController();
    // Private tables pay no coins, so their fee is not looked up: a tier the server's fee table
    // lacks (0 at private tables) would make the store swap that table for the shipped fees.
    const bool paysCoins = mode != Mode::PRIVATE_TABLE;
    const std::int64_t cost = paysCoins ? config->getRoomCost(room) : 0;
    const std::int64_t crowns = config->getCrownPerHead(room, variation, mode);
    // Two players need their own case: the winner takes both shares and the second gets nothing,
    // while the rule for larger tables would give each of them one share. Fewer than two players
    // leave the prize at 0.
    if (players == 2) {
        prize.firstCrowns = prizeOf(2, crowns);
        if (paysCoins) prize.firstCoins = prizeOf(2, cost);
    } else if (players > 2) {
        // Together the two prizes make one share per player, unless a cap applies: with 4 players
        // and a fee of 100, the first gets 300 and the second 100.
        const std::int64_t opponents = std::int64_t{players} - 1;
        prize.firstCrowns = prizeOf(opponents, crowns);
        prize.secondCrowns = prizeOf(1, crowns);
        if (paysCoins) {
            prize.firstCoins = prizeOf(opponents, cost);
            prize.secondCoins = prizeOf(1, cost);
        }
    }
    return prize;
}

std::string BoardHelper::getSearchingMessage(int players, int readyPlayers, int secondsSearching) {
    const Value& entry =
        ConfigController::sharedController()->getValueForKeyInConfig("SEARCHING", ConfigNames::Constants);
    if (entry.getType() != Value::Type::VECTOR) return std::string();
    const ValueVector& templates = entry.asValueVector();
    // The list holds one template per second of waiting. The unsigned cast turns a negative second
    // into a huge index, so it gets the fallback text as well instead of reading before the list.
    if (static_cast<unsigned int>(secondsSearching) >= templates.size()) {
        return "This might take some more time. Although you can quit and try again later.";
    }
    const std::string text = templates[static_cast<std::size_t>(secondsSearching)].asString();
    if (text.empty()) return std::string();
    const int missing = players - readyPlayers;
    std::map<std::string, std::string> tokens;
    tokens["%COUNT_IN%"] = std::to_string(readyPlayers);
    // The value ends in a space of its own. With 4 players and 1 ready it is "3 more players ";
    // only a count of exactly 1 takes the singular, so 0 reads as plural.
    tokens["%MORE%"] = missing == 1 ? "1 more player " : std::to_string(missing) + " more players ";
    tokens["%OPPO%"] = missing == 1 ? "opponent" : "opponents";
    tokens["%COUNT_ALL%"] = std::to_string(players);
    return Globals::replaceTokens(text, tokens);
}
