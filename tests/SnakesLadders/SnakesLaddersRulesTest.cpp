/*
 * Checks the Snakes-and-Ladders rules with no page on screen: first the board lookups, then the
 * moves of one seat, then the game model that holds the seats. Expected jumps come from two tables
 * written out here. The move tests put token 1 on a box through a small wrapper and ask the player
 * which rolls are allowed, which boxes are passed and where a ladder or snake leads. Boxes handed
 * to applySSPieceMovement build up a history in the player, and later tests use it to finish a
 * seat or to walk a cancelled turn back.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Match/BoardHelper.h"
#include "Match/MatchTestSupport.h"
#include "Match/Piece.h"
#include "Match/Player.h"
#include "SnakesLadders/SaanpSeedhiGame.h"

using namespace engine;

using match_test::ints;

namespace {

// Each entry runs from the box where a token lands to the box it is carried to: up for a ladder (2
// to 23), down for a snake below (46 to 5). No two entries of a table share a target, so a reverse
// lookup has one answer.
const std::map<int, int> kLadders = {{2, 23}, {7, 29}, {21, 42}, {25, 44}, {28, 77},
                                     {47, 69}, {51, 90}, {74, 96}, {80, 83}};
const std::map<int, int> kSnakes = {{46, 5}, {48, 9}, {67, 3}, {76, 58}, {89, 50}, {93, 37}, {98, 13}};

// Zero can stand for "no entry" because neither table leads to box 0.
int valueOr0(const std::map<int, int>& table, int box) {
    auto it = table.find(box);
    return it == table.end() ? 0 : it->second;
}

// Scans the values, since the map is ordered by the other end: 29 finds the pair {7, 29} and gives
// 7, while 30 finds nothing and gives 0.
int reverseOr0(const std::map<int, int>& table, int box) {
    for (const auto& pair : table) {
        if (pair.second == box) return pair.first;
    }
    return 0;
}

// A Snakes-and-Ladders seat whose token 1 stands on the box.
class Seat {
public:
    // adopt takes over the reference that new created. initInfo has to run before the token is
    // fetched: a player without it has no piece 1, and the next line would call through null.
    explicit Seat(int box, LudoColor color = Color::RED) : player(RefPtr<Player>::adopt(new Player(color, Game::SNAKES_LADDERS))) {
        player->initInfo(ValueMap());
        player->getPieceByIndex(1)->setGlobalBoxIndex(box);
    }
    Player* operator->() const { return player.get(); }
    int box() const { return player->getPieceByIndex(1)->getGlobalBoxIndex(); }

    RefPtr<Player> player;
};

class SnakesLaddersRulesTest : public match_test::MatchFixture {};

}  // namespace

TEST(SnakesLaddersBoard, EveryLookupAnswersTheTablesAndZeroForEveryOtherBox) {
    // The range goes one box past both ends of 0 to 100, so the edges of the lookups are covered
    // too.
    for (int box = -1; box <= 101; ++box) {
        SCOPED_TRACE(box);
        EXPECT_EQ(BoardHelper::getLadderReach(box), valueOr0(kLadders, box));
        EXPECT_EQ(BoardHelper::isLadderBase(box), kLadders.count(box) == 1);
        EXPECT_EQ(BoardHelper::getLadderReverseReach(box), reverseOr0(kLadders, box));
        EXPECT_EQ(BoardHelper::isLadderMouth(box), reverseOr0(kLadders, box) != 0);
        EXPECT_EQ(BoardHelper::getSnakeBase(box), valueOr0(kSnakes, box));
        EXPECT_EQ(BoardHelper::isSnakeMouth(box), kSnakes.count(box) == 1);
        EXPECT_EQ(BoardHelper::getSnakeReverseBase(box), reverseOr0(kSnakes, box));
        EXPECT_EQ(BoardHelper::isSnakeBase(box), reverseOr0(kSnakes, box) != 0);
        EXPECT_FALSE(BoardHelper::shouldDeviateAlongX(10.f, box));
    }
    // Plain numbers beside the loop, so the reverse lookups are not judged by the helper above
    // alone. 49 is no ladder top and gives 0.
    EXPECT_EQ(BoardHelper::getLadderReverseReach(29), 7);
    EXPECT_EQ(BoardHelper::getLadderReverseReach(49), 0);
    EXPECT_EQ(BoardHelper::getSnakeReverseBase(13), 98);
    // Far outside the board tables: still 0, never a read past them.
    EXPECT_EQ(BoardHelper::getSnakeBase(1000000), 0);
    EXPECT_EQ(BoardHelper::getSnakeReverseBase(-1000000), 0);
}

TEST(SnakesLaddersMoves, WhichRollsMoveAndTheBoxesTheyPass) {
    // One roll from one box: whether it may be played and, if so, the boxes stepped on, without
    // the starting box.
    struct Case {
        int from;
        int roll;
        bool allowed;
        std::vector<int> path;
    };
    // From box 0 a token leaves on a 1 or a 6, and the 6 walks six boxes. Box 100 must be hit
    // exactly: 94 + 6 = 100 is allowed, 97 + 4 = 101 is not. The path from 42 ends on 46, the
    // mouth of a snake, because the slide is no part of the roll's path.
    const std::vector<Case> cases = {
        {0, 1, true, {1}},
        {0, 6, true, {1, 2, 3, 4, 5, 6}},
        {0, 2, false, {}},
        {0, 3, false, {}},
        {0, 4, false, {}},
        {0, 5, false, {}},
        {1, 1, true, {2}},
        {42, 4, true, {43, 44, 45, 46}},
        {94, 6, true, {95, 96, 97, 98, 99, 100}},
        {95, 5, true, {96, 97, 98, 99, 100}},
        {97, 4, false, {}},
        {97, 6, false, {}},
        {99, 1, true, {100}},
        // Not a face of a die: nothing moves.
        {10, 0, false, {}},
        {10, -3, false, {}},
        {10, 7, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "+" + std::to_string(c.roll));
        Seat seat(c.from);
        EXPECT_EQ(seat->checkSaanpSeedhiMovement(c.roll), c.allowed);
        if (c.allowed) {
            EXPECT_EQ(ints(seat->getSaanpSeedhiPath(c.roll)), c.path);
        }
    }
}

TEST(SnakesLaddersMoves, ClimbsAndSlidesFromWhereTheTokenRests) {
    struct Case {
        int box;
        std::vector<int> ladder;
        std::vector<int> snake;
    };
    // A jump is a path of a single box, the far end: 2 gives {23} and 46 gives {5}. Standing on a
    // ladder's top, such as 23, gives nothing, so a climb is not repeated or undone.
    const std::vector<Case> cases = {
        {1, {}, {}}, {2, {23}, {}}, {6, {}, {}}, {7, {29}, {}}, {80, {83}, {}},
        {46, {}, {5}}, {98, {}, {13}}, {23, {}, {}}, {100, {}, {}}, {0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Seat seat(c.box);
        EXPECT_EQ(ints(seat->checkLadderMovement()), c.ladder);
        EXPECT_EQ(ints(seat->checkSnakeMovement()), c.snake);
    }
}

TEST(SnakesLaddersMoves, ASeatWithoutItsTokenRefusesEverythingHarmlessly) {
    // Without initInfo the player holds no token, which the next assertion confirms before the
    // calls that depend on it.
    RefPtr<Player> seat = RefPtr<Player>::adopt(new Player(Color::BLUE, Game::SNAKES_LADDERS));
    ASSERT_EQ(seat->getPieceByIndex(1), nullptr);
    EXPECT_FALSE(seat->checkSaanpSeedhiMovement(6));
    EXPECT_TRUE(seat->getSaanpSeedhiPath(6).empty());
    EXPECT_TRUE(seat->checkLadderMovement().empty());
    EXPECT_TRUE(seat->checkSnakeMovement().empty());
    // True is the answer for a seat that has not finished. With no token even box 100 does not
    // finish it, and the history stays empty.
    EXPECT_TRUE(seat->applySSPieceMovement(100));
    EXPECT_TRUE(seat->getCurrentMovement().empty());
    EXPECT_FALSE(seat->shouldReturnToHome());
    EXPECT_TRUE(seat->getRetrivePath().empty());
}

TEST_F(SnakesLaddersRulesTest, BoxOneHundredFinishesTheSeatAndIsReportedOnceWithItsColour) {
    // Recording starts before the first move, so the empty list after box 99 proves that no event
    // was sent for it.
    record(Events::EVENT_SS_REACHED_END);
    Seat seat(94, Color::BLUE);
    EXPECT_TRUE(seat->applySSPieceMovement(99));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(seat->getPlayerState(), PLAYER_IDLE);

    // False marks the finishing move. The event, the state and the token's box are then checked
    // together, because this one call has to change all three.
    EXPECT_FALSE(seat->applySSPieceMovement(100));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second.getType(), Value::Type::INTEGER);
    EXPECT_EQ(events[0].second.asInt(), Color::BLUE);
    EXPECT_EQ(seat->getPlayerState(), PLAYER_FINISHED);
    EXPECT_EQ(seat.box(), 100);
    // The history holds the boxes applied, in order; the starting box 94 is not among them.
    EXPECT_EQ(ints(seat->getCurrentMovement()), (std::vector<int>{99, 100}));
}

TEST(SnakesLaddersHistory, TheWayBackOfACancelledThirdSix) {
    struct Case {
        std::vector<int> history;
        bool home;
        std::vector<int> back;
    };
    // The way back is the history reversed plus the box before the first six: {16, 22} gives 22,
    // 16 and then 16 - 6 = 10. In {7, 29, 35} the climb from 7 to 29 is walked back as well,
    // ending on 7 - 6 = 1. When that last box is 0, as for {6, 12}, the token goes home. An empty
    // history gives an empty way and no return home.
    const std::vector<Case> cases = {
        {{16, 22}, false, {22, 16, 10}},
        {{7, 29, 35}, false, {35, 29, 7, 1}},
        {{6, 12}, true, {12, 6, 0}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        // The seat starts on box 0 in every row, so an end such as 10 can come from the recorded
        // boxes but not from the starting place.
        Seat seat(0);
        for (int box : c.history) seat->applySSPieceMovement(box);
        EXPECT_EQ(seat->shouldReturnToHome(), c.home);
        const ValueVector back = seat->getRetrivePath();
        EXPECT_EQ(ints(back), c.back);
        // The history itself was turned round; the caller empties it.
        EXPECT_EQ(ints(seat->getCurrentMovement()), c.back);
        seat->resetCurrentMovement();
        EXPECT_TRUE(seat->getCurrentMovement().empty());
        // The returned list is independent of the history: emptying that leaves this one whole.
        EXPECT_EQ(ints(back), c.back);
    }
}

TEST(SaanpSeedhiGameModel, TwoSnakesAndLaddersSeatsRedAndBlueWithTheOpeningCopied) {
    PageExtra extra;
    extra.players = 2;
    extra.battleMode = Mode::BOTS;
    extra.amount = 500;
    extra.roomType = 3;
    extra.text = "finding";
    extra.extras["k"] = 1;
    RefPtr<SaanpSeedhiGame> game = RefPtr<SaanpSeedhiGame>::adopt(new SaanpSeedhiGame(extra));
    EXPECT_EQ(game->getGameType(), Game::SNAKES_LADDERS);
    EXPECT_EQ(game->getPlayerPopulation(), 2);
    const PageExtra copied = game->getCurrGameExtra();
    EXPECT_EQ(copied.amount, 500);
    EXPECT_EQ(copied.roomType, 3);
    EXPECT_EQ(copied.battleMode, Mode::BOTS);
    EXPECT_EQ(copied.text, "finding");
    EXPECT_EQ(copied.extras.at("k").asInt(), 1);

    const auto seats = game->getAllPlayers();
    ASSERT_EQ(seats.size(), 2u);
    for (LudoColor color : {Color::RED, Color::BLUE}) {
        Player* seat = game->getPlayerByColor(color);
        ASSERT_NE(seat, nullptr);
        EXPECT_EQ(seat->getGameType(), Game::SNAKES_LADDERS);
        EXPECT_EQ(seat->getName(), "Dummy 1");
        EXPECT_FALSE(seat->getPlaying());
    }
    EXPECT_EQ(game->getPlayerByIndex(Color::GREEN), nullptr);
    EXPECT_EQ(game->getPlayerByIndex(Color::YELLOW), nullptr);
    // With two seats the turn passes from red to blue and back, skipping the colours that have no
    // player.
    EXPECT_EQ(game->getNext(Color::RED), Color::BLUE);
    EXPECT_EQ(game->getNext(Color::BLUE), Color::RED);
    // The free seats are the existing ones only: never green (the bot profiles also hold "2").
    EXPECT_EQ(game->getNextColor(), Color::RED);
    // Seats fill one by one: once red has its user the next free colour is blue, and once blue has
    // its bot there is none, at which point the players count as ready.
    game->setPlayerInfo(Color::RED, ValueMap{{"PT", Value(static_cast<int>(PLAYER_USER))}});
    EXPECT_EQ(game->getNextColor(), Color::BLUE);
    game->setPlayerInfo(Color::BLUE, ValueMap{{"PT", Value(static_cast<int>(PLAYER_BOT))}});
    EXPECT_EQ(game->getNextColor(), Color::NONE);
    EXPECT_TRUE(game->isAllPlayerReady());
    // Either colour is a valid answer, so the question is put 40 times to give a wrong one a
    // chance to show.
    for (int i = 0; i < 40; ++i) {
        const LudoColor mine = game->chooseMyColor();
        EXPECT_TRUE(mine == Color::RED || mine == Color::BLUE) << mine;
    }

    // A game made without an opening has no seats, yet already knows its type.
    RefPtr<SaanpSeedhiGame> empty = RefPtr<SaanpSeedhiGame>::adopt(new SaanpSeedhiGame());
    EXPECT_TRUE(empty->getAllPlayers().empty());
    EXPECT_EQ(empty->getGameType(), Game::SNAKES_LADDERS);
}
