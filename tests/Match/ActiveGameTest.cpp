/*
 * Drives the match model through a whole game: seating, the countdown, turns, departures, ranks,
 * prizes and resynchronisation with a server. A match is described by a PageExtra, its seats are
 * filled from value maps, and ranking a seat works out the prize, credits the user and may end the
 * match. Prizes and gift prices depend on the fee table in the shared ConfigController, and
 * payments go to the shared current user. The fixture therefore sets both before each test. A
 * match id has to be made before ranks are given, because the payment is recorded under it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/UserLocalStorage.h"
#include "Match/ActiveGame.h"
#include "Match/BoardHelper.h"
#include "MatchTestSupport.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "support/ConfigFolder.h"

using namespace engine;

using match_test::ints;
using match_test::values;

namespace {

// The defaults describe a classic ludo match against bots in room 1; tests name only what differs.
// The colours used throughout are 1 red, 2 green, 3 yellow and 4 blue.
PageExtra opening(int players, BattleMode mode = 2, Variation variation = 0, RoomType room = 1) {
    PageExtra extra;
    extra.players = players;
    extra.battleMode = mode;
    extra.variation = variation;
    extra.roomType = room;
    return extra;
}

// The Snakes-and-Ladders model's own rules are another subsystem's; this one only sets the
// game type the shared model answers to.
class SnakesModel : public ActiveGame {
public:
    // The game type must be set before populatePlayers, because it decides the seats: two players
    // sit on 1 and 4 here, but on 1 and 3 in ludo.
    explicit SnakesModel(int players) {
        _gameType = 1;
        _currGameExtra = opening(players);
        _playerPopulation = players;
        populatePlayers(players);
    }
};

std::vector<LudoColor> seatedColors(const ActiveGame& game) {
    std::vector<LudoColor> colors;
    for (const auto& seat : game.getAllPlayers()) colors.push_back(seat.first);
    return colors;
}

// The smallest map that fills a seat: "PT" is the kind of player and "NM" the name. It carries no
// "RK", so filling a seat with it gives no rank.
ValueMap playerMap(PlayerType type, const std::string& name) {
    ValueMap info;
    info["PT"] = static_cast<int>(type);
    info["NM"] = name;
    return info;
}

class ActiveGameTest : public match_test::MatchFixture {
protected:
    // Gives each test a full fee table and a user with 100 coins and no XP, the base that the
    // expected balances are added to.
    void SetUp() override {
        MatchFixture::SetUp();
        ValueMap costs;
        costs["0"] = 0;  // private tables and offline play: a table without it is replaced
        costs["1"] = 500;
        costs["2"] = 5000;
        costs["3"] = 25000;
        costs["4"] = 30000;
        costs["5"] = 1000;
        costs["6"] = 0;
        ConfigController::sharedController()->setRoomCosts(costs);
        user = UserController::sharedController()->getCurrentUser();
        ASSERT_NE(user, nullptr);
        user->setPid("P42");
        user->setCoins(100);
        user->setXP(0);
        UserLocalStorage::getInstance()->setRewardFlushed("");
    }
    // The mark of a paid reward is kept in local storage and not in the fixture, so it is written
    // back here as well as in SetUp.
    void TearDown() override {
        UserLocalStorage::getInstance()->setRewardFlushed("");
        MatchFixture::TearDown();
    }

    // Every seat filled; the user (type 3) on the given colour, bots elsewhere.
    static void fill(ActiveGame& game, LudoColor userColor) {
        // Colour 0 matches no seat, so passing it fills the table with bots alone.
        for (const auto& seat : game.getAllPlayers()) {
            const bool mine = seat.first == userColor;
            game.setPlayerInfo(seat.first, playerMap(mine ? PLAYER_USER : PLAYER_BOT, mine ? "Me" : "Bot"));
        }
    }

    User* user = nullptr;
};

}  // namespace

// Two ludo players sit opposite each other on red and yellow. A count outside two to four seats
// nobody.
TEST(ActiveGameSeats, SeatsByPlayerCountAndGameType) {
    struct Case {
        int players;
        bool snakes;
        std::vector<LudoColor> seated;
        std::vector<int> answeringIndices;  // getPlayerByIndex(i) for i in 0..5
    };
    const std::vector<Case> cases = {
        {2, false, {1, 3}, {1, 3}},
        {3, false, {1, 2, 3}, {1, 2, 3}},
        {4, false, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {2, true, {1, 4}, {1, 4}},
        {1, false, {}, {}},
        {5, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << (c.snakes ? " snakes" : " ludo"));
        ActiveGame ludo(opening(c.players));
        SnakesModel snakes(c.players);
        // The cast makes both branches the same reference type, so this refers to the model itself
        // and makes no copy.
        const ActiveGame& game = c.snakes ? static_cast<const ActiveGame&>(snakes) : ludo;
        EXPECT_EQ(seatedColors(game), c.seated);
        std::vector<int> answering;
        // The index of a seat is its colour, counted from 1; 0 and 5 check both ends of the range.
        for (int i = 0; i <= 5; ++i) {
            if (const Player* seat = game.getPlayerByIndex(i)) {
                EXPECT_EQ(seat->getPlayerColor(), i);
                EXPECT_EQ(seat->getGameType(), c.snakes ? 1 : 0);
                answering.push_back(i);
            }
        }
        EXPECT_EQ(answering, c.answeringIndices);
    }
    // A model without an opening has no seats, and asking for the active player gives null.
    ActiveGame empty;
    EXPECT_TRUE(empty.getAllPlayers().empty());
    EXPECT_EQ(empty.getActivePlayer(), nullptr);
}

// Each hand-over looks for the next higher colour still playing and wraps around after the last
// seat. With green finished and yellow gone, red passes to 4, which passes back to 1. When red
// alone plays on, the turn returns to red itself.
TEST_F(ActiveGameTest, TurnsGoInColourOrderAmongTheSeatsStillPlaying) {
    struct Case {
        const char* name;
        int players;
        std::vector<LudoColor> finished;
        std::vector<LudoColor> left;
        std::vector<int> turns;  // colours of successive hand-overs from red
    };
    const std::vector<Case> cases = {
        {"two players", 2, {}, {}, {3, 1, 3}},
        {"three players", 3, {}, {}, {2, 3, 1, 2}},
        {"four players", 4, {}, {}, {2, 3, 4, 1}},
        {"three, green finished", 3, {2}, {}, {3, 1, 3}},
        {"three, yellow left", 3, {}, {3}, {2, 1, 2}},
        {"four, green finished and yellow left", 4, {2}, {3}, {4, 1, 4}},
        {"four, only red plays on", 4, {2, 4}, {3}, {1, 1}},
    };
    record(Events::EVENT_PLAYER_TURN_DICE_ROLL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        ActiveGame game(opening(c.players));
        // States are set directly, without ranks, so only the turn order is tested and no match
        // can end.
        for (LudoColor color : c.finished) game.getPlayerByColor(color)->setPlayerState(PLAYER_FINISHED);
        for (LudoColor color : c.left) game.getPlayerByColor(color)->setPlayerState(PLAYER_LEFT);
        // The turn starts with red, which is not part of the expected list.
        game.setActivePlayerIndex(1);
        std::vector<int> turns;
        for (std::size_t i = 0; i < c.turns.size(); ++i) {
            Player* next = game.getSwitchTurnToNext();
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next, game.getActivePlayer());
            EXPECT_EQ(next->getPlayerState(), PLAYER_DICE_ROLL);
            turns.push_back(game.getActivePlayerIndex());
        }
        EXPECT_EQ(turns, c.turns);
        // A hand-over announces itself once, even when it skips seats.
        EXPECT_EQ(events.size(), c.turns.size());
    }
}

// When nobody can play, the answer is null, the active index is not moved and no event is sent, so
// callers must check the result.
TEST_F(ActiveGameTest, WithNoSeatLeftToPlayTheTurnStaysWhereItIs) {
    record(Events::EVENT_PLAYER_TURN_DICE_ROLL);
    ActiveGame game(opening(4));
    for (const auto& seat : game.getAllPlayers()) seat.second->setPlayerState(PLAYER_LEFT);
    game.getPlayerByColor(2)->setPlayerState(PLAYER_FINISHED);
    game.setActivePlayerIndex(3);
    EXPECT_EQ(game.getSwitchTurnToNext(), nullptr);
    EXPECT_EQ(game.getActivePlayerIndex(), 3);
    EXPECT_TRUE(events.empty());

    // Seven players seat nobody. The active index is still stored as given, and the search must
    // end without a seat to find.
    ActiveGame seatless(opening(7));
    seatless.setActivePlayerIndex(2);
    EXPECT_EQ(seatless.getSwitchTurnToNext(), nullptr);
    EXPECT_EQ(seatless.getActivePlayerIndex(), 2);
}

TEST_F(ActiveGameTest, TheCountdownLastsTwoSecondsOnlyForTheUserOnRed) {
    record(Events::EVENT_PLAYER_TURN_DICE_ROLL);
    struct Case {
        // The colour the user sits on decides the length of the countdown, which is why one case
        // has no user at all.
        LudoColor userColor;  // 0: no user seat (pass-and-play)
        int framesToStart;    // frames of 0.25 s in the countdown state
    } cases[] = {{1, 9}, {3, 1}, {4, 1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userColor);
        events.clear();
        ActiveGame game(opening(4));
        fill(game, c.userColor);
        game.setState(GAME_COUNTDOWN, true);
        int frames = 0;
        // The limit of 100 frames turns a countdown that never ends into a failed check instead of
        // a hang.
        while (game.getState() == GAME_COUNTDOWN && frames < 100) {
            game.update(0.25f);
            ++frames;
        }
        // Two seconds are eight frames of 0.25, and the match starts on the ninth, once the two
        // seconds are over. In the other cases the first frame is enough.
        EXPECT_EQ(frames, c.framesToStart);
        EXPECT_EQ(game.getState(), GAME_RUNNING);
        // Red opens the match whichever colour the user has, and the one event sent names it.
        EXPECT_EQ(game.getActivePlayerIndex(), 1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].second.asValueMap().at("color").asInt(), 1);

        // Running: only the active seat's turn timer moves.
        for (int i = 0; i < 4; ++i) game.update(0.25f);
        // Four frames make exactly one second, so the frame that ended the countdown did not count
        // towards the turn.
        EXPECT_FLOAT_EQ(game.getPlayerByColor(1)->getStateTime(), 1.f);
        EXPECT_FLOAT_EQ(game.getPlayerByColor(2)->getStateTime(), 0.f);
    }
}

// Follows one table of three from empty to full and back to a free seat. The next colour is the
// lowest seat not yet filled, and 0 once none is free.
TEST_F(ActiveGameTest, PlayerInfoFillsASeatOnceAndKeepsItsColour) {
    ActiveGame game(opening(3));
    EXPECT_EQ(game.getNextColor(), 1);
    ValueMap info = match_test::fixturePlayerMap();
    info["color"] = 4;  // the seat stays the colour it is filed under
    info["TM"] = 3;
    game.setPlayerInfo(2, info);
    // Filling the same seat again must not raise the count of ready players, which stays at one.
    game.setPlayerInfo(2, info);
    game.setPlayerInfo(4, info);  // no such seat
    const Player* green = game.getPlayerByColor(2);
    EXPECT_EQ(green->getPlayerColor(), 2);
    EXPECT_EQ(green->getName(), "Ravi");
    EXPECT_TRUE(green->getPlaying());
    EXPECT_FLOAT_EQ(green->getStateTime(), 5.f);  // three misses: five seconds gone already
    EXPECT_EQ(game.getReadyPlayerCount(), 1);
    // Green is filled, but red is still free and comes first.
    EXPECT_EQ(game.getNextColor(), 1);

    game.setPlayerInfo(1, playerMap(PLAYER_USER, "Me"));
    game.setPlayerInfo(3, playerMap(PLAYER_BOT, "Bot"));
    EXPECT_TRUE(game.isAllPlayerReady());
    EXPECT_EQ(game.getNextColor(), 0);
    EXPECT_EQ(game.getMyPlayer(), game.getPlayerByColor(1));

    game.removePlayer(3);
    // Removing a seat twice lowers the count once, from three to two, and yellow becomes the next
    // free colour.
    game.removePlayer(3);
    EXPECT_EQ(game.getReadyPlayerCount(), 2);
    EXPECT_EQ(game.getNextColor(), 3);
    EXPECT_FALSE(game.isAllPlayerReady());

    game.blockUser(2);
    EXPECT_TRUE(game.isBlocked(2));
    EXPECT_FALSE(game.isBlocked(3));
}

TEST(ActiveGameSeats, TheUsersColourIsDrawnAmongTheSeats) {
    struct Case {
        int players;
        bool snakes;
        std::set<LudoColor> colors;
    } cases[] = {
        {2, false, {1, 3}},
        {2, true, {1, 4}},
        {3, false, {1, 2, 3}},
        {4, false, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        ActiveGame ludo(opening(c.players));
        SnakesModel snakes(c.players);
        const ActiveGame& game = c.snakes ? static_cast<const ActiveGame&>(snakes) : ludo;
        std::set<LudoColor> seen;
        // A fixed seed makes the draws the same on each run. 200 draws are plenty for four
        // colours: the chance of missing a given one is 0.75 to the power of 200.
        srand48(11);
        for (int i = 0; i < 200; ++i) seen.insert(game.chooseMyColor());
        EXPECT_EQ(seen, c.colors) << c.players;
    }
}

// The identity is put together from the player count, "fast" for variation 1, the game's short
// name and "private" for mode 3.
TEST(ActiveGameLabels, IdentityAndSeatSummary) {
    struct Case {
        int players;
        Variation variation;
        BattleMode mode;
        bool snakes;
        const char* identity;
    } cases[] = {
        {4, 0, 1, false, "4ludo"},
        {2, 1, 2, false, "2fastludo"},
        {4, 0, 3, false, "4ludoprivate"},
        {3, 1, 3, false, "3fastludoprivate"},
        {2, 0, 2, true, "2ss"},
    };
    for (const auto& c : cases) {
        ActiveGame ludo(opening(c.players, c.mode, c.variation));
        // The snakes model gets only the player count and takes the rest from the defaults of
        // opening(), which are the mode and variation its case lists.
        SnakesModel snakes(c.players);
        EXPECT_EQ(c.snakes ? snakes.getGameIdentity() : ludo.getGameIdentity(), c.identity);
    }

    ActiveGame game(opening(4, 4));
    game.setPlayerInfo(1, playerMap(PLAYER_USER, "Me"));
    game.setPlayerInfo(2, playerMap(PLAYER_BOT, "B"));
    game.setPlayerInfo(3, playerMap(PLAYER_REMOTE, "R"));
    game.setPlayerInfo(4, playerMap(PLAYER_BOT, "B"));
    // "b" counts the bots and "h" the local humans. Neither the user nor the remote player is
    // counted, so "h" rises only when seat 3 becomes a local human.
    EXPECT_EQ(game.gamePlayersInfo(), "b2h0");
    game.setPlayerInfo(3, playerMap(PLAYER_LOCAL_HUMAN, "H"));
    EXPECT_EQ(game.gamePlayersInfo(), "b2h1");
}

// Plays a match to its end. The pot is 4 x 500 = 2000: second place gets one fee back and first
// place the other 1500. Crowns follow the same shares, 3 x 2 and 1 x 2.
TEST_F(ActiveGameTest, RanksAndPrizesInAFourPlayerRoom) {
    // Room 1 costs 500 coins and pays 2 crowns per opponent in the classic variation.
    ActiveGame game(opening(4, 1, 0, 1));
    fill(game, 4);
    // The id comes before the first rank because the user's payment is marked as made under it.
    game.initGameId();
    game.setState(GAME_RUNNING, true);

    // The argument is the colour that finished and not a rank; the model gives it the best rank
    // still free.
    game.setRank(4);  // blue, the user, finishes first
    const Player* blue = game.getPlayerByColor(4);
    EXPECT_EQ(blue->getRank(), 1);
    EXPECT_EQ(blue->getCoinWin(), 1500);
    EXPECT_EQ(blue->getCrownWin(), 6);
    EXPECT_EQ(user->getCoins(), 100 + 1500);
    EXPECT_EQ(user->getXP(), 6);
    EXPECT_TRUE(UserLocalStorage::getInstance()->isRewardFlushed(game.getGameId()));

    game.setRank(2);
    EXPECT_EQ(game.getPlayerByColor(2)->getRank(), 2);
    // A bot's prize is noted on its seat only. The user's balance, checked further down, is still
    // 1600.
    EXPECT_EQ(game.getPlayerByColor(2)->getCoinWin(), 500);
    EXPECT_EQ(game.getPlayerByColor(2)->getCrownWin(), 2);
    EXPECT_EQ(game.getState(), GAME_RUNNING);

    // The third to finish ends the match; the last seat takes the last rank and nothing.
    game.setRank(1);
    // With three of four seats ranked a single seat is left, so its rank is certain and the match
    // can end without waiting for it.
    EXPECT_EQ(game.getState(), GAME_ENDED);
    EXPECT_EQ(game.getPlayerByColor(1)->getRank(), 3);
    EXPECT_EQ(game.getPlayerByColor(3)->getRank(), 4);
    EXPECT_EQ(game.getPlayerByColor(3)->getCoinWin(), 0);

    // Computing the user's prize again for the same match pays nothing more.
    game._setRank(game.getPlayerByColor(4), 1);
    game.setRank(4);
    // The reward is marked as paid for this match id, so neither the direct call nor the repeated
    // finish adds to the balance.
    EXPECT_EQ(user->getCoins(), 1600);
    EXPECT_EQ(game.getPlayerByColor(4)->getRank(), 1);

    // The report is filed by rank and not by colour, so entry 1 is the winner, here blue.
    const ValueMapIntKey report = game.getGameEndReport();
    ASSERT_EQ(report.size(), 4u);
    const ValueMap& first = report.at(1).asValueMap();
    EXPECT_EQ(first.at("color").asInt(), 4);
    EXPECT_EQ(first.at("name").asString(), "Me");
    EXPECT_EQ(first.at("coinWin").asInt(), 1500);
    EXPECT_EQ(first.at("crownWin").asInt(), 6);
    // A seat that won nothing has no prize entries at all; a reader must check for them before
    // using them.
    EXPECT_EQ(report.at(4).asValueMap().count("coinWin"), 0u);
    EXPECT_EQ(report.at(4).asValueMap().count("crownWin"), 0u);
}

// First place takes two shares in a pair or a table of three and three shares at a table of four.
// Second place takes one share, except in a pair, where it gets nothing. A share is the room's
// fee: the fast pair in room 2 wins 2 x 5000 = 10000 coins.
TEST_F(ActiveGameTest, PrizesByModeAndPlayerCount) {
    struct Case {
        const char* name;
        int players;
        BattleMode mode;
        Variation variation;
        RoomType room;
        int firstCoins, secondCoins, firstCrowns, secondCrowns;
    } cases[] = {
        {"public pair", 2, 1, 0, 1, 1000, 0, 4, 0},
        {"bots, fast", 2, 2, 1, 2, 10000, 0, 14, 0},
        {"private table of four: crowns only", 4, 3, 0, 0, 0, 0, 45, 15},
        {"public three", 3, 1, 0, 1, 1000, 500, 4, 2},
        {"pass-and-play pays nothing", 4, 4, 1, 3, 0, 0, 0, 0},
        {"one player", 1, 1, 0, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GameEndRewards prize = BoardHelper::getGameReward(c.mode, c.variation, c.room, c.players);
        EXPECT_EQ(prize.firstCoins, c.firstCoins);
        EXPECT_EQ(prize.secondCoins, c.secondCoins);
        EXPECT_EQ(prize.firstCrowns, c.firstCrowns);
        EXPECT_EQ(prize.secondCrowns, c.secondCrowns);
    }
}

// The server's table lacks the tier of a private match. Working out that prize must not replace
// the table, or the later public prize would use other fees: 2 x 700 = 1400 shows that the
// server's fee is still in use.
TEST_F(ActiveGameTest, APrivateTablesPrizeLeavesTheServersFeesInPlace) {
    ValueMap serverFees;
    serverFees["1"] = 700;
    ConfigController::sharedController()->setRoomCosts(serverFees);
    ActiveGame game(opening(2, 3, 0, 0));
    fill(game, 1);
    game.initGameId();
    game.setRank(1);
    // A private pair pays two shares of 15 crowns and no coins.
    EXPECT_EQ(game.getPlayerByColor(1)->getCrownWin(), 30);
    EXPECT_EQ(game.getPlayerByColor(1)->getCoinWin(), 0);
    EXPECT_EQ(user->getCoins(), 100);
    EXPECT_EQ(ConfigController::sharedController()->getRoomCosts(), serverFees);
    EXPECT_EQ(BoardHelper::getGameReward(1, 0, 1, 2).firstCoins, 1400);
}

// A player who leaves takes the worst rank still free, while one who finishes takes the best. The
// ranks are therefore filled from both ends, and a rank once given is not changed by a later
// departure.
TEST_F(ActiveGameTest, DeparturesRankFromTheBottomAndOnlyOnce) {
    ActiveGame game(opening(4, 1, 0, 1));
    fill(game, 1);
    game.initGameId();
    game.setState(GAME_RUNNING, true);

    EXPECT_FALSE(game.playerLeft(2));
    EXPECT_EQ(game.getPlayerByColor(2)->getRank(), 4);
    EXPECT_TRUE(game.getPlayerByColor(2)->hasGameLeft());
    // The same departure again changes nothing.
    EXPECT_FALSE(game.playerLeft(2));
    EXPECT_EQ(game.getPlayerByColor(2)->getRank(), 4);
    // Passing true asks for the lowest place still free: 4 is taken, so it is 3.
    EXPECT_EQ(game.getAvailableRank(true), 3);

    // A seat that has finished keeps its place and prize when it leaves afterwards.
    game.getPlayerByColor(3)->setPlayerState(PLAYER_FINISHED);
    // Yellow takes the first place and its three shares of 500. Leaving afterwards only marks the
    // seat as gone.
    game.setRank(3);
    ASSERT_EQ(game.getPlayerByColor(3)->getRank(), 1);
    EXPECT_FALSE(game.playerLeft(3));
    EXPECT_EQ(game.getPlayerByColor(3)->getRank(), 1);
    EXPECT_EQ(game.getPlayerByColor(3)->getCoinWin(), 1500);
    EXPECT_TRUE(game.getPlayerByColor(3)->hasGameLeft());
    EXPECT_EQ(game.getState(), GAME_RUNNING);

    // No second first prize: the user finishing next takes the second place.
    game.setRank(1);
    EXPECT_EQ(game.getPlayerByColor(1)->getRank(), 2);
    EXPECT_EQ(user->getCoins(), 100 + 500);
    // The user's second place leaves one seat without a rank. Ranks 1, 2 and 4 are given, so blue
    // gets 3 and the match ends.
    EXPECT_EQ(game.getState(), GAME_ENDED);
    EXPECT_EQ(game.getPlayerByColor(4)->getRank(), 3);
    EXPECT_FALSE(game.playerLeft(4));
    EXPECT_EQ(game.getPlayerByColor(4)->getRank(), 3);
    // A colour without a seat is ignored and reported as false.
    EXPECT_FALSE(game.playerLeft(7));
}

// The result of playerLeft is true when that departure ends the match. Yellow takes rank 2, the
// user is left alone with rank 1, and 2 x 500 = 1000 coins are paid. Reporting the departure again
// gives false and pays nothing.
TEST_F(ActiveGameTest, WhenTheOnlyOpponentLeavesTheUserWins) {
    ActiveGame game(opening(2, 1, 0, 1));
    fill(game, 1);
    game.initGameId();
    game.setState(GAME_RUNNING, true);
    EXPECT_TRUE(game.playerLeft(3));
    EXPECT_EQ(game.getState(), GAME_ENDED);
    EXPECT_EQ(game.getPlayerByColor(3)->getRank(), 2);
    EXPECT_EQ(game.getPlayerByColor(1)->getRank(), 1);
    EXPECT_EQ(game.getPlayerByColor(1)->getCoinWin(), 1000);
    EXPECT_EQ(user->getCoins(), 1100);
    EXPECT_FALSE(game.playerLeft(3));
    EXPECT_EQ(user->getCoins(), 1100);
}

TEST_F(ActiveGameTest, RanksFromTheServerAndTheMatchId) {
    ActiveGame game(opening(2, 1, 0, 1));
    const std::int64_t now = Globals::secondNow();
    game.initGameId();
    EXPECT_EQ(game.getGameStartTime(), now);
    // The id is the user's pid followed by the second the match started, so it tells apart two
    // matches of one user that start in different seconds.
    EXPECT_EQ(game.getGameId(), "P42" + std::to_string(now));

    ValueMap info = playerMap(PLAYER_USER, "Me");
    // A rank can also arrive with the player's data. In a pair, one rank settles the other, so
    // filling this single seat ends the match and pays the prize.
    info["RK"] = 1;
    game.setPlayerInfo(1, info);
    EXPECT_EQ(game.getPlayerByColor(1)->getRank(), 1);
    EXPECT_EQ(game.getState(), GAME_ENDED);
    EXPECT_EQ(user->getCoins(), 1100);
    // A resynchronisation repeats the rank: paid once.
    game.setPlayerInfo(1, info);
    EXPECT_EQ(user->getCoins(), 1100);
    info["RK"] = 0;
    game.setPlayerInfo(3, info);
    // A rank of 0 from the server means none yet and leaves the seat at -1, the value of an
    // unranked seat.
    EXPECT_EQ(game.getPlayerByColor(3)->getRank(), -1);
}

// The factors fit the fee divided by 10000, at most 2.5: a fee of 500 gives 0.05 and 25000 gives
// 2.5, while 30000 would give 3 and is held at 2.5. A fee of zero gives 0.2, and a private table
// 0.5 whatever its room.
TEST_F(ActiveGameTest, GiftPriceFactorByRoom) {
    struct Case {
        BattleMode mode;
        RoomType room;
        float factor;
    } cases[] = {
        {3, 1, 0.5f}, {1, 6, 0.2f}, {1, 2, 0.5f}, {1, 3, 2.5f}, {1, 4, 2.5f}, {2, 5, 0.1f}, {1, 1, 0.05f},
    };
    for (const auto& c : cases) {
        ActiveGame game(opening(2, c.mode, 0, c.room));
        EXPECT_FLOAT_EQ(game.getGiftCostMultiplier(), c.factor) << c.mode << "/" << c.room;
    }
}

// An offline match has no fee tier: its gift price leaves the server's fees alone. A tier the
// server's table lacks still brings in the shipped fees.
TEST_F(ActiveGameTest, AnOfflineGiftPriceDoesNotLookUpAFee) {
    // Supplies the shipped fees for this test. They differ from the server's on purpose, so the
    // numbers show which table was used.
    test_support::ConfigFolder config;
    config.write("baseConfig", R"({"ROOM_COSTS": {"1": 100, "2": 500, "3": 2000}})");
    ConfigController* store = ConfigController::sharedController();
    const ValueMap serverFees{{"1", Value(700)}, {"2", Value(9000)}};
    store->setRoomCosts(serverFees);

    ActiveGame offline(opening(2, Mode::PASS_AND_PLAY, Variant::CLASSIC, Room::NONE));
    // This is the factor for a match without a fee, reached without asking the table for a tier it
    // does not have.
    EXPECT_FLOAT_EQ(offline.getGiftCostMultiplier(), 0.2f);
    EXPECT_EQ(store->getRoomCosts(), serverFees);
    ActiveGame bots(opening(2, Mode::BOTS, Variant::CLASSIC, Room::NONE));
    EXPECT_FLOAT_EQ(bots.getGiftCostMultiplier(), 0.2f);
    EXPECT_EQ(store->getRoomCosts(), serverFees);

    ActiveGame online(opening(2, Mode::ONLINE, Variant::CLASSIC, 2));
    // Tier 2 is in the server's table: 9000 / 10000 = 0.9.
    EXPECT_FLOAT_EQ(online.getGiftCostMultiplier(), 0.9f);
    ActiveGame missingTier(opening(2, Mode::ONLINE, Variant::CLASSIC, 3));
    // Tier 3 is not, so the shipped table is brought in and 2000 / 10000 gives 0.2.
    EXPECT_FLOAT_EQ(missingTier.getGiftCostMultiplier(), 0.2f);
    // The shipped table replaces the server's as a whole: tier 1 was 700 and is now 100, although
    // only tier 3 was asked for.
    EXPECT_EQ(store->getRoomCost(1), 100);
}

// Server fees are 64-bit: a prize never turns negative or wraps, it stops at INT32_MAX.
TEST_F(ActiveGameTest, PrizesOfHugeOrNegativeFeesStayWithinZeroAndInt32Max) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // The fees are chosen around the limit. 2 x 1500000000 is above INT32_MAX, while 3 x 715827882
    // = 2147483646 is one below it. Doubling the largest 64-bit fee would overflow 64 bits too, so
    // the limit has to apply before the product is taken.
    ConfigController::sharedController()->setRoomCosts(ValueMap{
        {"1", Value(1500000000)},
        {"2", Value(-5)},
        {"3", Value(static_cast<long long>(INT64_MAX))},
        {"4", Value(715827882)},  // three of them just fit
    });
    struct Case {
        const char* name;
        int players;
        BattleMode mode;
        RoomType room;
        std::int32_t firstCoins, secondCoins, firstCrowns, secondCrowns;
    } cases[] = {
        {"pair, huge fee", 2, Mode::ONLINE, 1, kMax, 0, 4, 0},
        {"four, huge fee", 4, Mode::ONLINE, 1, kMax, 1500000000, 6, 2},
        {"negative fee", 4, Mode::ONLINE, 2, 0, 0, 12, 4},
        {"largest 64-bit fee", 3, Mode::BOTS, 3, kMax, kMax, 12, 6},
        {"three fees fit", 4, Mode::ONLINE, 4, 2147483646, 715827882, 24, 8},
        {"room type off the wire", 4, Mode::PRIVATE_TABLE, kMax, 0, 0, kMax, kMax},
        {"negative room type", 2, Mode::PRIVATE_TABLE, -1000, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GameEndRewards prize = BoardHelper::getGameReward(c.mode, Variant::CLASSIC, c.room, c.players);
        // Each prize is limited by itself: at a table of four, first place stops at the limit
        // while second place still gets the full fee of 1500000000. A negative fee pays no coins
        // but leaves the crowns as they are.
        EXPECT_EQ(prize.firstCoins, c.firstCoins);
        EXPECT_EQ(prize.secondCoins, c.secondCoins);
        // At a private table the crowns grow with the room type, so an extreme room number has to
        // stop at the limit and a negative one at zero.
        EXPECT_EQ(prize.firstCrowns, c.firstCrowns);
        EXPECT_EQ(prize.secondCrowns, c.secondCrowns);
    }

    // Winning such a match adds coins.
    ActiveGame game(opening(2, Mode::ONLINE, Variant::CLASSIC, 1));
    fill(game, Color::RED);
    game.initGameId();
    game.setRank(Color::RED);
    EXPECT_EQ(game.getPlayerByColor(Color::RED)->getCoinWin(), kMax);
    // The prize is widened before the addition, because 100 more than INT32_MAX does not fit 32
    // bits. The balance itself has to be 64-bit for the same reason.
    EXPECT_EQ(user->getCoins(), 100 + std::int64_t{kMax});
}

// Restores a turn from the server's data: "TL" is the time left, "DR" the dice numbers and "UN"
// tells that a roll was undone. The closing 0 in the list is not taken over as a number.
TEST_F(ActiveGameTest, AResynchronisedTurnRestoresTimeAndNumbers) {
    ActiveGame game(opening(2, 1));
    fill(game, 1);
    ValueMap info;
    info["TL"] = 12;
    info["DR"] = values({6, 3, 6, 6, 2, 0});
    info["UN"] = true;
    game.reconnectPlayer(1, info);  // the user: one more six for the undone roll
    const Player* me = game.getPlayerByColor(1);
    // With "UN" set the five numbers are divided: two sixes stay rolled and 3, 6 and 2 go to the
    // other list. The third six here is the extra one for the user.
    EXPECT_EQ(ints(me->getRolledNumbers()), (std::vector<int>{6, 6, 6}));
    EXPECT_EQ(ints(me->getPreKilledNumbers()), (std::vector<int>{3, 6, 2}));
    EXPECT_FLOAT_EQ(me->getTimeLeft(), 12.f);

    game.reconnectPlayer(3, info);  // a bot seat gets no extra six
    EXPECT_EQ(ints(game.getPlayerByColor(3)->getRolledNumbers()), (std::vector<int>{6, 6}));

    info.erase("UN");
    info.erase("TL");
    game.reconnectPlayer(1, info);
    // Without "UN" the five numbers stay together in their order, and the second list is emptied.
    // The new data replaces the old lists and is not added to them.
    EXPECT_EQ(ints(me->getRolledNumbers()), (std::vector<int>{6, 3, 6, 6, 2}));
    EXPECT_TRUE(me->getPreKilledNumbers().empty());

    // "DR" of another kind leaves the numbers alone.
    info["DR"] = 6;
    // A single number where a list is expected must not clear what an earlier resynchronisation
    // restored.
    game.reconnectPlayer(1, info);
    EXPECT_EQ(ints(me->getRolledNumbers()), (std::vector<int>{6, 3, 6, 6, 2}));
    game.reconnectPlayer(2, info);  // no such seat

    // Moves the turn and sets the state of that seat in one step, without going through the colour
    // order.
    game.setPlayerTurn(3, PLAYER_TOKEN_SELECTION);
    EXPECT_EQ(game.getActivePlayerIndex(), 3);
    EXPECT_EQ(game.getPlayerByColor(3)->getPlayerState(), PLAYER_TOKEN_SELECTION);
}

// The opening is changed after the model is built, both in a plain field and inside the nested
// map, so a model that shared either with the caller would show the new values.
TEST(ActiveGameOpening, TheModelKeepsItsOwnCopyOfEveryField) {
    PageExtra extra = opening(3, 3, 1, 5);
    extra.amount = 1200;
    extra.text = "t";
    extra.extras["type"] = "JOIN";
    ActiveGame game(extra);
    extra.extras["type"] = "CREATE";
    extra.players = 4;
    const PageExtra copy = game.getCurrGameExtra();
    EXPECT_EQ(copy.players, 3);
    EXPECT_EQ(copy.battleMode, 3);
    EXPECT_EQ(copy.variation, 1);
    EXPECT_EQ(copy.amount, 1200);
    EXPECT_EQ(copy.text, "t");
    EXPECT_EQ(copy.extras.at("type").asString(), "JOIN");
    EXPECT_EQ(copy.roomType, 5);
    // The description is reference counted, and a copy must start with a count of its own and not
    // take over that of its source.
    EXPECT_EQ(copy.getReferenceCount(), 1u);
    // A private table counts as live, and pass-and-play as offline.
    EXPECT_TRUE(game.isLive());
    EXPECT_FALSE(game.isOffline());
    EXPECT_TRUE(ActiveGame(opening(2, 4)).isOffline());
}
