#include "Match/BoardHelper.h"

#include <algorithm>
#include <array>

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

const ColorFields* fieldsOf(LudoColor color) {
    if (color < 1 || color > 4) return nullptr;
    return &kColorFields[static_cast<std::size_t>(color - 1)];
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
