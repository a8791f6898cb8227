#pragma once

#include <cstdint>
#include <string>

#include "Match/MatchTypes.h"

// What a match pays its first and second ranked players; all 0 when nothing is paid.
struct GameEndRewards {
    std::int32_t firstCoins = 0;
    std::int32_t secondCoins = 0;
    std::int32_t firstCrowns = 0;
    std::int32_t secondCrowns = 0;
};

// The fixed rules of the Ludo board. Board index: 0 the home yard, 1 to 52 the shared track (52
// is followed by 1), 53-57, 58-62, 63-67, 68-72 the home columns of red, green, yellow and blue,
// 99 the goal.
class BoardHelper {
public:
    BoardHelper() = delete;

    static constexpr int GOAL_INDEX = 99;
    static constexpr int TRACK_LENGTH = 52;

    // Per colour; -1 for any value outside 1 to 4.
    static int getOriginPoint(LudoColor color);
    // The last track field before the colour's home column in the classic variation.
    static int preGoalPathPoint(LudoColor color);
    static int getGoalPathOrigin(LudoColor color);
    static int getPieceEndPoint(LudoColor color);

    static bool isOnGoal(int index);
    // Inside that colour's own home column, both ends included.
    static bool isOnWinnerRoad(LudoColor color, int index);
    static bool isOnGlobe(int index);
    static bool isOnStar(int index);
    // The state of a token that lands on the field: globe, star, its colour's home column or
    // the goal, else out on the track.
    static PieceState getLandingState(LudoColor color, int index);

    // The Snakes-and-Ladders board of 100 boxes: ladders carry a token up from their foot (base)
    // to their top (mouth), snakes down from their head (mouth) to their tail (base). Every
    // lookup answers 0 (or false) for any box that is not such an end.
    static bool isLadderBase(int box);
    static int getLadderReach(int box);
    static bool isLadderMouth(int box);
    static int getLadderReverseReach(int box);
    static bool isSnakeMouth(int box);
    static int getSnakeBase(int box);
    static bool isSnakeBase(int box);
    static int getSnakeReverseBase(int box);
    // The Snakes-and-Ladders walk never bends sideways.
    static bool shouldDeviateAlongX(float x, int box);

    static GameEndRewards getGameReward(BattleMode mode, Variation variation, RoomType room, int players);
    // The line shown under "Searching" while a match waits for players.
    static std::string getSearchingMessage(int players, int readyPlayers, int secondsSearching);
};
