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

constexpr std::array<ColorFields, 4> kColorFields{{
    {1, 51, 53, 57},
    {14, 12, 58, 62},
    {27, 25, 63, 67},
    {40, 38, 68, 72},
}};

const std::array<int, 4> kGlobes{1, 14, 27, 40};
const std::array<int, 4> kStars{9, 22, 35, 48};

// times x amount as a prize field holds it: 0 for anything not above 0, at most INT32_MAX. A
// server fee is a 64-bit number; narrowing the product would turn a large one negative.
std::int32_t prizeOf(std::int64_t times, std::int64_t amount) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    if (times <= 0 || amount <= 0) return 0;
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

PieceState BoardHelper::getLandingState(LudoColor color, int index) {
    if (isOnGlobe(index)) return PIECE_ON_GLOBE;
    if (isOnStar(index)) return PIECE_ON_STAR;
    if (isOnWinnerRoad(color, index)) return PIECE_ON_WINNER_ROAD;
    if (isOnGoal(index)) return PIECE_ON_GOAL;
    return PIECE_OUT;
}

GameEndRewards BoardHelper::getGameReward(BattleMode mode, Variation variation, RoomType room, int players) {
    GameEndRewards prize;
    if (mode == Mode::PASS_AND_PLAY) return prize;
    ConfigController* config = ConfigController::sharedController();
    // Private tables pay no coins, so their fee is not looked up: a tier the server's fee table
    // lacks (0 at private tables) would make the store swap that table for the shipped fees.
    const bool paysCoins = mode != Mode::PRIVATE_TABLE;
    const std::int64_t cost = paysCoins ? config->getRoomCost(room) : 0;
    const std::int64_t crowns = config->getCrownPerHead(room, variation, mode);
    if (players == 2) {
        prize.firstCrowns = prizeOf(2, crowns);
        if (paysCoins) prize.firstCoins = prizeOf(2, cost);
    } else if (players > 2) {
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
    if (static_cast<unsigned int>(secondsSearching) >= templates.size()) {
        return "This might take some more time. Although you can quit and try again later.";
    }
    const std::string text = templates[static_cast<std::size_t>(secondsSearching)].asString();
    if (text.empty()) return std::string();
    const int missing = players - readyPlayers;
    std::map<std::string, std::string> tokens;
    tokens["%COUNT_IN%"] = std::to_string(readyPlayers);
    tokens["%MORE%"] = missing == 1 ? "1 more player " : std::to_string(missing) + " more players ";
    tokens["%OPPO%"] = missing == 1 ? "opponent" : "opponents";
    tokens["%COUNT_ALL%"] = std::to_string(players);
    return Globals::replaceTokens(text, tokens);
}
