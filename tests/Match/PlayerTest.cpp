/*
 * Exercises one seat of a match without a page or controller: the paths and options of its tokens,
 * its rolled and kept numbers, its turn clock, the maps it is filled from, its bot and its undo
 * prices. Most tests walk a table of cases, place tokens through initInfo, feed in numbers and
 * compare the answers. Fields are plain numbers: 0 is the yard, 1 to 52 the track, 53 to 72 the
 * four goal columns and 99 the goal, while colours 1 to 4 are red, green, yellow and blue. The
 * constructor's second argument is 0 for Ludo and 1 for Snakes and Ladders. Tests that listen for
 * events, count sounds or look at the scheduler use the fixture, and time passes for a seat when a
 * test calls update.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Match/GameBot.h"
#include "Match/Player.h"
#include "MatchTestSupport.h"
#include "SnakesLadders/SaanpSeedhiBot.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"
#include "support/ConfigFolder.h"

using namespace engine;

using match_test::ints;
using match_test::values;

namespace {

// Token n of the seat placed on the given field (0: the yard).
ValueMap tokensAt(const std::vector<int>& fields) {
    ValueMap tokens;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        ValueMap token;
        token["GI"] = fields[i];
        // Keys count from 0 and tokens from 1, so {99, 67} puts token 1 on 99 under "0" and token
        // 2 on 67 under "1".
        tokens[std::to_string(i)] = Value(token);
    }
    // With "TKS" as the one key, the seat keeps the colour and name it was built with.
    ValueMap info;
    info["TKS"] = Value(tokens);
    return info;
}

// The list may be shorter than four: on a new seat the tokens it leaves out wait in the yard.
void place(Player& seat, const std::vector<int>& fields) { seat.initInfo(tokensAt(fields)); }

class PlayerTest : public match_test::MatchFixture {};

}  // namespace

TEST(PlayerPath, EveryKindOfPlaceForEachColourAndVariation) {
    constexpr Variation classic = 0;
    constexpr Variation fast = 1;
    struct Case {
        LudoColor color;
        int from;
        int count;
        Variation variation;
        // The fields entered, in order, without the starting field; a walk cut short by the goal
        // gives fewer than count.
        std::vector<int> path;
    };
    // A column has five fields, starting at 53, 58, 63 and 68 for colours 1 to 4, and then comes
    // 99. In the classic variation a token turns off two fields before its origin, at 51, 12, 25
    // and 38; in the fast one it turns off at the origin itself, 1, 14, 27 and 40. So red on 50
    // with a classic 6 enters 51, skips 52 and goes on through 53 to 57.
    const std::vector<Case> cases = {
        // Yard: the one step to the origin, whatever the count.
        {1, 0, 6, classic, {1}},
        {1, 0, 1, fast, {1}},
        {2, 0, 6, fast, {14}},
        {3, 0, 6, classic, {27}},
        {4, 0, 3, classic, {40}},
        // Red: the turn-off at 51 (classic) or at its origin 1 (fast).
        {1, 50, 6, classic, {51, 53, 54, 55, 56, 57}},
        {1, 51, 6, classic, {53, 54, 55, 56, 57, 99}},
        {1, 1, 3, fast, {53, 54, 55}},
        {1, 1, 3, classic, {2, 3, 4}},
        {1, 52, 2, classic, {1, 2}},
        {1, 56, 2, classic, {57, 99}},
        // Green turns off at 12, passing the 52 -> 1 seam on the way.
        {2, 10, 4, classic, {11, 12, 58, 59}},
        {2, 50, 4, classic, {51, 52, 1, 2}},
        {2, 14, 2, fast, {58, 59}},
        {2, 14, 2, classic, {15, 16}},
        {2, 61, 2, classic, {62, 99}},
        // Yellow.
        {3, 23, 4, classic, {24, 25, 63, 64}},
        {3, 51, 3, classic, {52, 1, 2}},
        {3, 27, 6, fast, {63, 64, 65, 66, 67, 99}},
        {3, 66, 1, fast, {67}},
        // Blue: in the fast variation only its origin turns off, not the classic field 38.
        {4, 52, 2, classic, {1, 2}},
        {4, 36, 4, classic, {37, 38, 68, 69}},
        {4, 40, 1, fast, {68}},
        {4, 38, 3, fast, {39, 40, 68}},
        {4, 71, 2, fast, {72, 99}},
        // Overshoot: nothing lies beyond the goal, so the walk ends there.
        {1, 57, 3, classic, {99}},
        {4, 70, 6, fast, {71, 72, 99}},
    };
    for (const Case& c : cases) {
        Player seat(c.color, 0);
        place(seat, {c.from});
        EXPECT_EQ(ints(seat.getPath(1, c.count, c.variation)), c.path)
            << "colour " << c.color << " from " << c.from << " by " << c.count << " variation " << c.variation;
    }
    // A seat has no tokens until initInfo has run, and asking for a path then gives an empty list.
    Player empty(1, 0);
    EXPECT_TRUE(empty.getPath(1, 3, 0).empty());
}

TEST(PlayerMoves, OptionsAndMovableTokensAgreeForEachRoll) {
    struct Case {
        const char* name;
        std::array<int, 4> fields;
        std::vector<int> rolled;
        std::vector<int> preKilled;
        std::vector<int> movable;
        std::array<std::vector<int>, 4> options;
    };
    // A goal needs the exact number: from 56 red has two steps left, 57 and 99, so 1 and 2 are
    // offered and 3 is not. A yard token offers a single 6 however many sixes were rolled, while a
    // token on the track lists both of them.
    const std::vector<Case> cases = {
        {"yard with sixes", {0, 0, 0, 0}, {6, 6, 3}, {}, {1, 2, 3, 4}, {{{6}, {6}, {6}, {6}}}},
        {"yard without a six", {0, 0, 0, 0}, {5, 3}, {}, {}, {{{}, {}, {}, {}}}},
        {"yard, track, column, goal", {0, 20, 56, 99}, {1, 2, 3}, {}, {2, 3}, {{{}, {1, 2, 3}, {1, 2}, {}}}},
        {"last road field takes a 1 only", {57, 0, 30, 53}, {1, 2, 3}, {}, {1, 3, 4}, {{{1}, {}, {1, 2, 3}, {1, 2, 3}}}},
        {"overshoot everywhere", {57, 99, 99, 99}, {2, 3}, {}, {}, {{{}, {}, {}, {}}}},
        {"a kept six brings a token out", {0, 0, 0, 0}, {}, {6}, {1, 2, 3, 4}, {{{6}, {6}, {6}, {6}}}},
        {"kept numbers count in the column", {55, 99, 99, 99}, {3}, {5}, {1}, {{{3}, {}, {}, {}}}},
        {"duplicates stay on the track", {20, 0, 99, 99}, {6, 6}, {}, {1, 2}, {{{6, 6}, {6}, {}, {}}}},
        {"nothing rolled", {0, 20, 56, 30}, {}, {}, {}, {{{}, {}, {}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player seat(1, 0);
        place(seat, {c.fields[0], c.fields[1], c.fields[2], c.fields[3]});
        for (int n : c.rolled) seat.updateRolledNumbers(n, false);
        for (int n : c.preKilled) seat.updatePrekilledNumber(n);
        const std::vector<int> movable = ints(seat.getMovablePieces());
        EXPECT_EQ(movable, c.movable);
        for (int token = 1; token <= 4; ++token) {
            const std::vector<int> options = ints(seat.getOptionsForPiece(token, 0));
            EXPECT_EQ(options, c.options[token - 1]) << "token " << token;
            const bool listed = std::find(movable.begin(), movable.end(), token) != movable.end();
            // The two queries have to agree: a token listed as movable without an option, or the
            // reverse, would leave a player or bot with a choice that leads nowhere.
            EXPECT_EQ(listed, !options.empty()) << "token " << token;
        }
    }
}

TEST_F(PlayerTest, LandingSetsTheStateAndTheFourthGoalFinishesTheSeatBeforeTheEvent) {
    struct Case {
        int index;
        PieceState state;
        // What applyPieceMovement returns: true for an ordinary landing, false when the token
        // reaches the goal.
        bool result;
    } cases[] = {
        {1, PIECE_ON_GLOBE, true}, {27, PIECE_ON_GLOBE, true}, {9, PIECE_ON_STAR, true},
        {53, PIECE_ON_WINNER_ROAD, true}, {63, PIECE_OUT, true}, {30, PIECE_OUT, true},
    };
    for (const auto& c : cases) {
        Player seat(1, 0);
        // An empty map has no "TKS", which gives the seat four tokens in the yard; without this
        // call there would be no token 2 to move.
        seat.initInfo({});
        EXPECT_EQ(seat.applyPieceMovement(2, c.index), c.result) << c.index;
        EXPECT_EQ(seat.getPieceByIndex(2)->getState(), c.state) << c.index;
        EXPECT_EQ(seat.getPieceByIndex(2)->getGlobalBoxIndex(), c.index);
    }

    Player seat(3, 0);
    // Tokens 1 and 3 are home, token 2 stands on the last column field and token 4 one before it,
    // so the next two goals are the third and the fourth.
    place(seat, {99, 67, 99, 66});
    std::vector<bool> finishedWhenHeard;
    PWEventListener* listener = PWEventListener::create(
        Events::EVENT_PIECE_GOAL_REACHED,
        [&](Value v) {
            // The seat is asked at the moment the event arrives. This pins the order: the seat
            // must already be finished when the fourth goal is announced, so that a listener can
            // rely on it.
            finishedWhenHeard.push_back(seat.isGameOver());
            events.emplace_back("goal", v);
        },
        this, false);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    EXPECT_FALSE(seat.applyPieceMovement(2, 99));
    EXPECT_EQ(seat.getPiecesInGoal(), 3);
    // From 66 to 67 is an ordinary landing, so it returns true and adds no event; the two events
    // counted below come from the two goals.
    EXPECT_TRUE(seat.applyPieceMovement(4, 67));
    EXPECT_FALSE(seat.applyPieceMovement(4, 99));
    EXPECT_EQ(seat.getPlayerState(), PLAYER_FINISHED);
    EXPECT_EQ(finishedWhenHeard, (std::vector<bool>{false, true}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].second.asValueMap().at("color").asInt(), 3);
    // The token in the event is counted from 1, like the argument of applyPieceMovement.
    EXPECT_EQ(events[1].second.asValueMap().at("index").asInt(), 4);

    // A seat without tokens lands nothing and publishes nothing.
    Player empty(1, 0);
    // True is also the answer when there is no token to move, so it does not prove that something
    // landed.
    EXPECT_TRUE(empty.applyPieceMovement(1, 99));
    EXPECT_EQ(events.size(), 2u);
}

TEST(PlayerMoves, ACapturedTokenGoesBackToItsYardAndNeedsASixAgain) {
    Player seat(2, 0);
    place(seat, {30, 0, 0, 0});
    seat.updateRolledNumbers(3, true);
    EXPECT_EQ(ints(seat.getMovablePieces()), (std::vector<int>{1}));
    seat.setToRetrival(1);
    EXPECT_TRUE(seat.isPieceAtHome(1));
    EXPECT_EQ(seat.getPieceByIndex(1)->getGlobalBoxIndex(), 0);
    // The 3 is still held, but a token in the yard needs a 6 and the other three are there as
    // well.
    EXPECT_TRUE(seat.getMovablePieces().empty());
    // getPath does not ask whether the number lets a token out. That rule lives in the options and
    // the movable list, so those have to be consulted first.
    EXPECT_EQ(ints(seat.getPath(1, 3, 0)), (std::vector<int>{14}));
    EXPECT_FALSE(seat.isPieceAtHome(5));
    seat.setToRetrival(7);  // no such token: nothing
}

TEST(PlayerNumbers, RolledAndKeptNumbers) {
    Player seat(1, 0);
    seat.updateRolledNumbers(3, false);
    seat.updateRolledNumbers(0, false);  // below 1: never added
    seat.updatePrekilledNumber(5);
    seat.updatePrekilledNumber(-2);
    // The joined list gives rolled numbers first and kept ones after them; 0 and -2 were refused
    // by their lists.
    EXPECT_EQ(ints(seat.getAllRolledNumbers()), (std::vector<int>{3, 5}));
    EXPECT_TRUE(seat.checkHasRolledNumber(5));
    EXPECT_FALSE(seat.checkHasRolledNumber(0));

    seat.removeRolledNumber(4);
    EXPECT_EQ(ints(seat.getAllRolledNumbers()), (std::vector<int>{3, 5}));
    // The rolled list has no 5, so the kept one gives it up.
    seat.removeRolledNumber(5);
    EXPECT_EQ(ints(seat.getRolledNumbers()), (std::vector<int>{3}));
    EXPECT_TRUE(seat.getPreKilledNumbers().empty());

    // The rolled list gives first, one number at a time.
    seat.updateRolledNumbers(5, true);
    // The true in the call above emptied the rolled list before adding, so the earlier 3 is gone
    // and 5 and 2 remain.
    seat.updateRolledNumbers(2, false);
    seat.updatePrekilledNumber(5);
    seat.removeRolledNumber(5);
    EXPECT_EQ(ints(seat.getRolledNumbers()), (std::vector<int>{2}));
    EXPECT_EQ(ints(seat.getPreKilledNumbers()), (std::vector<int>{5}));

    seat.updateRolledNumbers(4, false);
    seat.moveRolledNumbersToPreKill();
    EXPECT_TRUE(seat.getRolledNumbers().empty());
    // The rolled 2 and 4 go behind the kept 5 in their own order.
    EXPECT_EQ(ints(seat.getPreKilledNumbers()), (std::vector<int>{5, 2, 4}));
    // Kept numbers count here too: the seat is empty only when both lists are.
    EXPECT_FALSE(seat.isRolledNumberEmpty());
    seat.clearPreKilledNumbers();
    EXPECT_TRUE(seat.isRolledNumberEmpty());
}

TEST(PlayerNumbers, TripleSixIsFoundAndCutFromTheEnd) {
    // The sixes must stand side by side, anywhere in the list. Only the last three of them are
    // cut: four sixes leave one, and in {6, 6, 6, 1, 6, 6, 6} the first three stay. Without a
    // triple the cut changes nothing.
    struct Case {
        std::vector<int> rolled;
        bool triple;
        std::vector<int> afterCut;
    } cases[] = {
        {{6, 6, 6, 2}, true, {2}},
        {{6, 6, 6, 6}, true, {6}},
        {{2, 6, 6, 6, 3}, true, {2, 3}},
        {{6, 6, 6, 1, 6, 6, 6}, true, {6, 6, 6, 1}},
        {{6, 6, 2, 6}, false, {6, 6, 2, 6}},
        {{6, 6}, false, {6, 6}},
        {{}, false, {}},
    };
    for (const auto& c : cases) {
        Player seat(1, 0);
        for (int n : c.rolled) seat.updateRolledNumbers(n, false);
        seat.updatePrekilledNumber(6);  // kept numbers never count towards three sixes
        EXPECT_EQ(seat.checkTripleSix(), c.triple) << testing::PrintToString(c.rolled);
        seat.truncateTripleSix();
        EXPECT_EQ(ints(seat.getRolledNumbers()), c.afterCut) << testing::PrintToString(c.rolled);
        EXPECT_EQ(ints(seat.getPreKilledNumbers()), (std::vector<int>{6}));
    }
}

TEST_F(PlayerTest, TurnTimerRunsOutOnceAfterItsLimitWithNineWarnings) {
    struct Case {
        PlayerType type;
        // The time has to exceed the limit: 120 frames make exactly 30 s, so the 121st ends the
        // turn. A remote seat has 32 s, that is 128 frames and one more. Steps of 0.25 add up
        // without rounding, which keeps these counts exact.
        int framesToTimeUp;  // frames of 0.25 s until the time exceeds the limit
    } cases[] = {
        {PLAYER_LOCAL_HUMAN, 121},
        {PLAYER_BOT, 121},
        {PLAYER_USER, 121},
        {PLAYER_REMOTE, 129},
    };
    record(Events::EVENT_PLAYER_TIME_UP);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        events.clear();
        sounds.clear();
        Player seat(2, 0);
        seat.setPlayerType(c.type);
        seat.toggleTurn(true);
        int frame = 0;
        // The bound of 400 frames keeps a timer that never fires from hanging the test.
        while (events.empty() && frame < 400) {
            seat.update(0.25f);
            ++frame;
        }
        EXPECT_EQ(frame, c.framesToTimeUp);
        EXPECT_EQ(seat.getPlayerState(), PLAYER_IDLE);
        EXPECT_EQ(seat.getStateTime(), 0.f);
        ASSERT_EQ(events.size(), 1u);
        // The event does not say whose time ran out; a listener has to ask the game for the active
        // player.
        EXPECT_TRUE(events[0].second.isNull());
        // One warning for each whole second lost from 9->8 down to 1->0.
        EXPECT_EQ(countSounds("warning.mp3"), 9);

        // Idle: the clock still runs, but nothing more happens.
        for (int i = 0; i < 200; ++i) seat.update(0.25f);
        EXPECT_EQ(seat.getStateTime(), 50.f);
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(countSounds("warning.mp3"), 9);
    }
}

TEST_F(PlayerTest, NoStrayWarningOpensATurnWhateverResetTheClock) {
    // Ways to set the clock back. Each must also forget the second last seen: after 25 s of a turn
    // that is 5, and comparing it with the new time could sound a warning at once.
    const std::vector<std::pair<const char*, std::function<void(Player&)>>> resets = {
        {"toggleTurn", [](Player& p) { p.toggleTurn(true); }},
        {"reActivate", [](Player& p) { p.reActivate(); }},
        {"tokenSelection", [](Player& p) { p.toggleTurnForTokenSelection(true); }},
        {"rollAgain", [](Player& p) { p.rollAgain(); }},
        {"setTimeLeft", [](Player& p) { p.setTimeLeft(20); }},
        {"setStateTime", [](Player& p) { p.setStateTime(0.f); }},
    };
    for (const auto& reset : resets) {
        SCOPED_TRACE(reset.first);
        Player seat(1, 0);
        seat.toggleTurn(true);
        for (int i = 0; i < 100; ++i) seat.update(0.25f);  // 5 s left
        EXPECT_EQ(countSounds("warning.mp3"), 4);  // 9->8, 8->7, 7->6, 6->5
        sounds.clear();
        reset.second(seat);
        seat.update(0.25f);
        EXPECT_EQ(countSounds("warning.mp3"), 0);
    }

    // Set back to 5 s left, the next second still warns.
    Player seat(1, 0);
    seat.toggleTurn(true);
    sounds.clear();
    // The change from 5 to 4.75 s crosses a whole second inside the warning range, so a reset may
    // not simply silence the next warning.
    seat.setTimeLeft(5);
    seat.update(0.25f);
    EXPECT_EQ(countSounds("warning.mp3"), 1);
    EXPECT_FLOAT_EQ(seat.getTimeLeft(), 4.75f);
}

TEST_F(PlayerTest, TurnStatesAndTheTimeLeftShown) {
    record(Events::EVENT_PLAYER_TURN_DICE_ROLL);
    Player seat(4, 0);
    // Numbers left from before the turn; starting the turn must clear the rolled and the kept ones
    // alike.
    seat.updateRolledNumbers(3, false);
    seat.updatePrekilledNumber(5);
    seat.toggleTurn(false);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(seat.getPlayerState(), PLAYER_IDLE);
    EXPECT_EQ(seat.getTimeLeftPercent(), 0.f);

    seat.toggleTurn(true);
    EXPECT_EQ(seat.getPlayerState(), PLAYER_DICE_ROLL);
    EXPECT_TRUE(seat.isRolledNumberEmpty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second.asValueMap().at("color").asInt(), 4);

    for (int i = 0; i < 30; ++i) seat.update(0.25f);
    // 30 frames make 7.5 s of the 30, so three quarters are left.
    EXPECT_FLOAT_EQ(seat.getTimeLeftPercent(), 75.f);
    seat.updateRolledNumbers(6, false);
    seat.toggleTurnForTokenSelection(false);
    EXPECT_EQ(seat.getPlayerState(), PLAYER_TOKEN_SELECTION);
    // Choosing a token gets a full clock of its own, not the rest of the roll's time.
    EXPECT_FLOAT_EQ(seat.getTimeLeftPercent(), 100.f);
    seat.reActivate();  // an extra roll keeps the numbers
    EXPECT_EQ(seat.getPlayerState(), PLAYER_DICE_ROLL);
    EXPECT_EQ(ints(seat.getAllRolledNumbers()), (std::vector<int>{6}));
    // reActivate returns to the dice state without publishing, so the count stays at the one event
    // from the start of the turn.
    EXPECT_EQ(events.size(), 1u);

    seat.setPlayerType(PLAYER_REMOTE);
    seat.setTimeLeft(8);
    // A remote seat's limit is 32 s: 8 left means 24 used, and 8 of 32 is 25 percent.
    EXPECT_FLOAT_EQ(seat.getStateTime(), 24.f);
    EXPECT_FLOAT_EQ(seat.getTimeLeftPercent(), 25.f);
}

TEST(PlayerInfo, FixturePlayerMapFillsTheSeatAndItsFourTokens) {
    Player seat(1, 0);
    seat.initInfo(match_test::fixturePlayerMap());
    EXPECT_EQ(seat.getName(), "Ravi");
    EXPECT_EQ(seat.getProfilePicPath(), "https://example.com/p.png");
    EXPECT_EQ(seat.getLevel(), 7);
    EXPECT_EQ(seat.getPlayerColor(), 1);
    EXPECT_EQ(seat.getPlayerType(), PLAYER_REMOTE);
    EXPECT_EQ(seat.getTurnsMissed(), 1);
    const std::array<std::pair<int, PieceState>, 4> expected{
        {{0, PIECE_HOME}, {15, PIECE_OUT}, {55, PIECE_ON_WINNER_ROAD}, {99, PIECE_ON_GOAL}}};
    for (int token = 1; token <= 4; ++token) {
        ASSERT_NE(seat.getPieceByIndex(token), nullptr);
        EXPECT_EQ(seat.getPieceByIndex(token)->getGlobalBoxIndex(), expected[token - 1].first);
        EXPECT_EQ(seat.getPieceByIndex(token)->getState(), expected[token - 1].second);
    }
    EXPECT_EQ(seat.getPieceByIndex(0), nullptr);
    EXPECT_EQ(seat.getPieceByIndex(5), nullptr);
    // Each token's field is followed by a colon, the last one included.
    EXPECT_EQ(seat.getStatus(), "0:15:55:99:");
}

TEST(PlayerInfo, TokenKeysOutsideZeroToThreeAreIgnored) {
    Player seat(1, 0);
    seat.initInfo(match_test::fixturePlayerMap());
    ValueMap stray;
    // "00", " 1" and "1.0" would pass for 0 or 1 in a lenient number parser and move a real token,
    // so the keys have to match exactly.
    for (const char* key : {"4", "-1", "00", "x", " 1", "1.0"}) {
        ValueMap token;
        token["GI"] = 30;
        stray[key] = Value(token);
    }
    ValueMap info;
    info["TKS"] = Value(stray);
    seat.initInfo(info);
    // A "TKS" map with no usable key still counts as present: the tokens stay where they were
    // instead of being replaced by new ones.
    EXPECT_EQ(seat.getStatus(), "0:15:55:99:");
    EXPECT_EQ(seat.getPieceByIndex(5), nullptr);
}

TEST(PlayerInfo, PartialAndMissingTokenMaps) {
    // A fresh seat: the listed token is placed, the others wait in the yard.
    Player fresh(2, 0);
    ValueMap only;
    ValueMap token;
    token["GI"] = 40;
    only["2"] = Value(token);
    only["0"] = Value(ValueMap{});  // no "GI": the yard
    ValueMap info;
    info["TKS"] = Value(only);
    fresh.initInfo(info);
    EXPECT_EQ(fresh.getStatus(), "0:0:40:0:");
    // 40 is blue's origin; a globe counts as one for any colour, so green's token is on it too.
    EXPECT_TRUE(fresh.getPieceByIndex(3)->isOnGlobe());
    EXPECT_EQ(fresh.getName(), "Dummy 1");  // keys not present keep their defaults
    EXPECT_EQ(fresh.getLevel(), 1);
    EXPECT_EQ(fresh.getPlayerColor(), 2);

    // A filled seat keeps the tokens a map does not list.
    Player seat(1, 0);
    seat.initInfo(match_test::fixturePlayerMap());
    ValueMap moved;
    token["GI"] = 20;
    moved["1"] = Value(token);
    info["TKS"] = Value(moved);
    seat.initInfo(info);
    // Only token 2 was listed, so 15 becomes 20 and the other three keep their fields.
    EXPECT_EQ(seat.getStatus(), "0:20:55:99:");

    // Without "TKS" the seat gets four new tokens in the yard.
    seat.initInfo(ValueMap{{"NM", Value("Asha")}});
    // Leaving the key out is thus a full reset, unlike sending a short map.
    EXPECT_EQ(seat.getStatus(), "0:0:0:0:");
    EXPECT_EQ(seat.getName(), "Asha");
}

TEST_F(PlayerTest, OnlyABotSeatAsksItsBotToRollAndTheSeatDeletesIt) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();

    auto* ludo = new Player(1, 0);
    auto* ludoBot = new GameBot();
    ludo->setGameBot(ludoBot);
    EXPECT_EQ(ludo->getLogicHandler(), ludoBot);
    // Having a bot is not enough: the seat's type must be PLAYER_BOT before a roll is passed on to
    // it.
    ludo->rollDice();  // a human seat: nothing
    EXPECT_FALSE(scheduler->isScheduled("replyDiceRoll", ludoBot));
    ludo->setPlayerType(PLAYER_BOT);
    ludo->rollAgain();
    EXPECT_TRUE(scheduler->isScheduled("replyDiceRoll", ludoBot));
    delete ludo;
    // The bot no longer exists, and its address serves just as the scheduler's key. A timer left
    // behind would later call into freed memory.
    EXPECT_FALSE(scheduler->isScheduled("replyDiceRoll", ludoBot));

    // A Snakes-and-Ladders seat asks that mode's bot, never the Ludo one.
    auto* snakes = new Player(4, 1);
    snakes->setPlayerType(PLAYER_BOT);
    auto* ssBot = new SaanpSeedhiBot();
    auto* unused = new GameBot();
    snakes->setGameBot(ssBot);
    // The seat holds the two kinds of bot separately, so setting the Ludo bot last does not push
    // out the other one.
    snakes->setGameBot(unused);
    snakes->rollDice();
    EXPECT_TRUE(scheduler->isScheduled("replyDiceRoll", ssBot));
    EXPECT_FALSE(scheduler->isScheduled("replyDiceRoll", unused));
    // A replaced bot is deleted by the seat.
    snakes->setGameBot(new SaanpSeedhiBot());
    EXPECT_FALSE(scheduler->isScheduled("replyDiceRoll", ssBot));
    delete snakes;
}

TEST(PlayerInfo, StatusForSnakesAndLaddersIsTheFirstTokensBox) {
    Player snakes(1, 1);
    EXPECT_EQ(snakes.getStatus(), "");
    place(snakes, {15, 30});
    // Just token 1 is reported, without the colon that Ludo adds; the second token on 30 does not
    // appear.
    EXPECT_EQ(snakes.getStatus(), "15");
    Player ludo(1, 0);
    EXPECT_EQ(ludo.getStatus(), "");
}

TEST(PlayerUndo, ThePriceListIsReadWithinItsBounds) {
    struct Case {
        // The number of undos taken so far picks the price, and past the end the last price
        // repeats: with [10, 20] the third and fourth undo cost 20. An empty list, a plain number
        // or a missing key gives -1.
        const char* config;
        std::vector<int> prices;  // the price of the first, second, ... undo
    } cases[] = {
        {R"({"ROLL_COSTS": [10, 20]})", {10, 20, 20, 20}},
        {R"({"ROLL_COSTS": [7]})", {7, 7}},
        {R"({"ROLL_COSTS": []})", {-1, -1}},  // no price: the paid undo is not offered
        {R"({"ROLL_COSTS": 10})", {-1}},
        {R"({})", {-1, -1}},
    };
    for (const auto& c : cases) {
        test_support::ConfigFolder config;
        config.write("baseConfig", c.config);
        Player seat(1, 0);
        std::vector<int> prices;
        for (std::size_t i = 0; i < c.prices.size(); ++i) {
            // The price is read before the count goes up, so the first entry is what the seat pays
            // with no undo taken yet.
            prices.push_back(seat.getUndoRollCost());
            seat.incrementUndoRolls();
        }
        EXPECT_EQ(prices, c.prices) << c.config;
    }
}
