#include <gtest/gtest.h>

#include "Match/Piece.h"

TEST(PieceState, PlacingDerivesTheStateFromTheField) {
    struct Case {
        LudoColor color;
        int index;
        PieceState state;
    } cases[] = {
        {1, 0, PIECE_HOME},
        {1, 1, PIECE_ON_GLOBE},
        {1, 14, PIECE_ON_GLOBE},  // another colour's globe is still a globe
        {2, 9, PIECE_ON_STAR},
        {1, 53, PIECE_ON_WINNER_ROAD},
        {1, 58, PIECE_OUT},  // green's column is not red's road
        {2, 58, PIECE_ON_WINNER_ROAD},
        {4, 72, PIECE_ON_WINNER_ROAD},
        {3, 99, PIECE_ON_GOAL},
        {4, 30, PIECE_OUT},
    };
    for (const auto& c : cases) {
        Piece piece(1);
        piece.applyGlobalIndexWithStateCheck(c.color, c.index);
        EXPECT_EQ(piece.getGlobalBoxIndex(), c.index);
        EXPECT_EQ(piece.getState(), c.state) << c.color << " @ " << c.index;
    }
    EXPECT_EQ(Piece(3).getAction(), 9);
}

TEST(PieceBotMeasures, SelfGlobeHighValueAndWorth) {
    struct Case {
        LudoColor color;
        int index;
        bool selfGlobe;
        bool highValued;
        int value;
    } cases[] = {
        {1, 1, true, false, 10},    // own origin: distance 0, +10
        {1, 9, false, false, 18},   // star: 8 + 10
        {1, 36, false, false, 35},  // one short of the fifteen fields before 51
        {1, 37, false, true, 86},   // 36 + 50
        {1, 51, false, true, 100},
        {1, 52, false, false, 51},  // past the pre-goal field
        {2, 14, true, false, 10},
        {2, 1, false, true, 89},    // 1 - 14 + 52 = 39, and green's range -2..12 holds 1
        {2, 50, false, false, 36},  // 50 lies outside green's range, compared as plain integers
        {3, 48, false, false, 31},  // star: 21 + 10
    };
    for (const auto& c : cases) {
        Piece piece(1);
        piece.applyGlobalIndexWithStateCheck(c.color, c.index);
        SCOPED_TRACE(testing::Message() << c.color << " @ " << c.index);
        EXPECT_EQ(piece.isSelfGlobe(c.color), c.selfGlobe);
        EXPECT_EQ(piece.isHighValued(c.color), c.highValued);
        EXPECT_EQ(piece.getValuePoint(c.color), c.value);
    }
    // Green's range reaches below 0: a green token in its yard counts as high valued.
    EXPECT_TRUE(Piece(1).isHighValued(2));
}

TEST(PieceBotMeasures, CanKillOnlyForwardAndUpToThePreGoalField) {
    Piece piece(1);
    piece.applyGlobalIndexWithStateCheck(1, 10);
    EXPECT_TRUE(piece.canKill(1, 15));
    EXPECT_TRUE(piece.canKill(1, 51));
    EXPECT_FALSE(piece.canKill(1, 52));
    EXPECT_FALSE(piece.canKill(1, 10));
    EXPECT_FALSE(piece.canKill(1, 5));
}
