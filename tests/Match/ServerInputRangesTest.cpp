// Numbers from the game server are held to their ranges where they enter: what is out of range
// is dropped with a log line and the match goes on as if it had not been sent.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "Match/ActiveGame.h"
#include "Match/GameBot.h"
#include "Match/Player.h"
#include "MatchTestSupport.h"
#include "Network/IPacket.h"
#include "engine/base/Log.h"
#include "support/GameTestServer.h"

using engine::LogCapture;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using match_test::ints;
using match_test::values;

namespace {

ValueMap tokensAt(std::initializer_list<std::pair<const char*, Value>> fields) {
    ValueMap tokens;
    for (const auto& field : fields) tokens[field.first] = ValueMap{{"GI", field.second}};
    return ValueMap{{"TKS", Value(tokens)}};
}

TEST(ServerInputRanges, TokenFieldsOffTheColoursRoadAreDropped) {
    // Green's road: its yard, the shared track, its own column 58 to 62 and the goal.
    struct Case {
        Value field;
        bool taken;
    };
    const Case cases[] = {
        {Value(0), true},         {Value(1), true},       {Value(52), true},         {Value(58), true},
        {Value(62), true},        {Value(99), true},      {Value(53), false},        {Value(57), false},
        {Value(63), false},       {Value(72), false},     {Value(98), false},        {Value(100), false},
        {Value(-1), false},       {Value(INT_MAX), false}, {Value(INT_MIN), false},  {Value(1e300), false},
        {Value(static_cast<std::int64_t>(1) << 40), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.getDescription());
        Player seat(Color::GREEN, Game::LUDO);
        seat.initInfo(tokensAt({{"0", Value(20)}}));
        LogCapture capture;
        seat.initInfo(tokensAt({{"0", c.field}, {"1", Value(27)}}));
        EXPECT_EQ(seat.getPieceByIndex(1)->getGlobalBoxIndex(), c.taken ? c.field.asInt() : 20);
        EXPECT_EQ(seat.getPieceByIndex(2)->getGlobalBoxIndex(), 27);  // its neighbour is read as ever
        EXPECT_EQ(capture.lines().size(), c.taken ? 0u : 1u);
        // Whatever the server said, the token walks on its road.
        seat.updateRolledNumbers(DiceNumber::SIX, true);
        for (const Value& field : seat.getPath(1, DiceNumber::SIX, Variant::CLASSIC)) {
            EXPECT_TRUE(field.asInt() >= 1 && (field.asInt() <= 52 || (field.asInt() >= 58 && field.asInt() <= 62) ||
                                                field.asInt() == 99))
                << field.asInt();
        }
    }
}

TEST(ServerInputRanges, MissedTurnsOutsideZeroToThreeAreDropped) {
    const std::pair<int, bool> cases[] = {{0, true},  {1, true},      {3, true},      {-1, false},
                                          {4, false}, {INT_MAX, false}, {INT_MIN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Player seat(Color::RED, Game::LUDO);
        seat.setTurnsMissed(1);
        LogCapture capture;
        seat.initInfo(ValueMap{{"TM", Value(c.first)}});
        EXPECT_EQ(seat.getTurnsMissed(), c.second ? c.first : 1);
        EXPECT_EQ(capture.lines().size(), c.second ? 0u : 1u);
    }
}

TEST(ServerInputRanges, RolledNumbersOutsideOneToSixAreDropped) {
    PageExtra extra;
    extra.players = 4;
    extra.battleMode = Mode::ONLINE;
    ActiveGame game(extra);
    Player* red = game.getPlayerByColor(Color::RED);
    const ValueVector rolled = values({7, INT_MAX, 3, -1, 0, 6, INT_MIN, 2});
    LogCapture capture;
    game.reconnectPlayer(Color::RED, ValueMap{{"DR", Value(rolled)}});
    EXPECT_EQ(ints(red->getRolledNumbers()), (std::vector<int>{3, 6, 2}));
    EXPECT_EQ(capture.lines().size(), 2u);  // the two past six; below one means none
    // With the third six waiting for its undo, the others go to the kept numbers, checked alike.
    game.reconnectPlayer(Color::RED, ValueMap{{"DR", Value(rolled)}, {"UN", Value(true)}});
    EXPECT_EQ(ints(red->getRolledNumbers()), (std::vector<int>{6}));
    EXPECT_EQ(ints(red->getPreKilledNumbers()), (std::vector<int>{3, 2}));
    // A huge number from anywhere else is no die either.
    red->updateRolledNumbers(1000000, false);
    red->updatePrekilledNumber(INT_MAX);
    EXPECT_EQ(ints(red->getAllRolledNumbers()), (std::vector<int>{6, 3, 2}));
}

TEST(ServerInputRanges, TimeLeftBeyondTheTurnIsDropped) {
    PageExtra extra;
    extra.players = 2;
    extra.battleMode = Mode::ONLINE;
    ActiveGame game(extra);
    Player* red = game.getPlayerByColor(Color::RED);
    const std::pair<int, bool> cases[] = {{0, true}, {20, true}, {30, true}, {31, false},
                                          {-1, false}, {INT_MAX, false}, {INT_MIN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        red->setStateTime(4.f);
        LogCapture capture;
        game.reconnectPlayer(Color::RED, ValueMap{{"TL", Value(c.first)}});
        EXPECT_FLOAT_EQ(red->getTimeLeft(), c.second ? static_cast<float>(c.first) : 26.f);
        EXPECT_EQ(capture.lines().size(), c.second ? 0u : 1u);
        red->setPlayerState(PLAYER_DICE_ROLL);
        red->update(0.1f);  // the turn timer counts down from a time it can show
    }
}

TEST(ServerInputRanges, RanksOutsideOneToFourAreDropped) {
    struct Case {
        int rank;
        int kept;
        std::size_t logged;
    };
    const Case cases[] = {{1, 1, 0}, {4, 4, 0}, {0, -1, 0}, {-1, -1, 0}, {5, -1, 1}, {INT_MAX, -1, 1}, {-7, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        PageExtra extra;
        extra.players = 4;
        extra.battleMode = Mode::ONLINE;
        ActiveGame game(extra);
        LogCapture capture;
        game.setPlayerInfo(Color::GREEN, ValueMap{{"PT", Value(2)}, {"RK", Value(c.rank)}});
        EXPECT_EQ(game.getPlayerByColor(Color::GREEN)->getRank(), c.kept);
        EXPECT_EQ(capture.lines().size(), c.logged);
        EXPECT_NE(game.getAvailableRank(false), -1);
    }
}

// The bots measure distances between fields; none of them may overflow, whatever the fields.
class BotArithmetic : public match_test::MatchFixture {};

TEST_F(BotArithmetic, DistancesBetweenAnyFieldsCannotOverflow) {
    PageExtra extra;
    extra.players = 4;
    extra.battleMode = Mode::BOTS;
    engine::RefPtr<ActiveGame> game = engine::RefPtr<ActiveGame>::adopt(new ActiveGame(extra));
    for (LudoColor c : {Color::RED, Color::GREEN, Color::YELLOW, Color::BLUE}) {
        game->setPlayerInfo(c, ValueMap{{"PT", Value(static_cast<int>(PLAYER_BOT))}});
    }
    Player* red = game->getPlayerByColor(Color::RED);
    auto* bot = new GameBot();
    bot->init(red, game.get(), nullptr);
    bot->setType(BOT_SMART);
    red->setGameBot(bot);
    for (const int field : {INT_MAX, INT_MIN, INT_MAX - 3}) {
        SCOPED_TRACE(field);
        // Fields no message can give any more, set by hand: out on the track at the extremes.
        for (int t = 1; t <= 4; ++t) {
            red->getPieceByIndex(t)->setState(PIECE_OUT);
            red->getPieceByIndex(t)->setGlobalBoxIndex(t % 2 ? field : ~field);
        }
        Piece* opponent = game->getPlayerByColor(Color::GREEN)->getPieceByIndex(1);
        opponent->setState(PIECE_OUT);
        opponent->setGlobalBoxIndex(field == INT_MIN ? INT_MAX : INT_MIN);
        red->updateRolledNumbers(DiceNumber::SIX, true);
        red->updateRolledNumbers(DiceNumber::THREE, false);
        const int token = bot->chooseToken(values({1, 2, 3, 4}));
        EXPECT_GE(token, 1);
        EXPECT_LE(token, 4);
        const int number = bot->chooseNumber(values({3, 6}), token);
        EXPECT_TRUE(number == 3 || number == 6) << number;
        (void)red->getPieceByIndex(1)->getValuePoint(Color::RED);
    }
}

// A live match on the board page, its messages handed to the controller as the connection does.
class ServerInputInMatch : public match_test::ControllerFixture {
protected:
    static void deliver(const std::string& uri, const std::string& payloadJson, int seq) {
        IPacket* packet =
            IPacket::createReceivedPacket(test_support::GameTestServer::envelopeText("ga", uri, payloadJson, seq));
        ASSERT_NE(packet, nullptr);
        controller()->onPacketReceive(packet);
        packet->release();
    }
    static void deliverNext(const std::string& uri, const std::string& payloadJson) {
        deliver(uri, payloadJson, controller()->getLastReceivedSeq() + 1);
    }
    static PageExtra online(int players) {
        PageExtra extra;
        extra.battleMode = Mode::ONLINE;
        extra.players = players;
        extra.roomType = Room::FIRST;
        extra.amount = 100;
        return extra;
    }
    // The user on red in a room of four whose other seats are taken; the first turn begun.
    void runningRoom(const std::string& greenExtra = "") {
        open(online(4));
        deliver("RJA",
                R"({"IN": 0, "CF": {"PP": 4}, "RI": "R-1", "PL": {"1": {"NM": "G", "PT": 2)" + greenExtra +
                    R"(}, "2": {"NM": "Y", "PT": 2}, "3": {"NM": "B", "PT": 2}}})",
                1);
        ASSERT_NE(game(), nullptr);
        ASSERT_TRUE(toFirstTurn()) << describe();
    }
};

TEST_F(ServerInputInMatch, MissedTurnsBeyondThreeAreDroppedSoTheSeatStillLeaves) {
    runningRoom(R"(, "TM": 2147483647)");
    EXPECT_EQ(seat(Color::GREEN)->getTurnsMissed(), 0);
    for (int miss = 1; miss <= 3; ++miss) deliverNext("LF", R"({"TU": 1})");
    EXPECT_TRUE(seat(Color::GREEN)->hasGameLeft()) << describe();
    EXPECT_EQ(seat(Color::GREEN)->getRank(), 4);
}

TEST_F(ServerInputInMatch, APopulationOutsideTwoToFourMakesTheAnswerIgnored) {
    open(online(4));
    for (const char* population : {"0", "1", "5", "2147483647", "-3", "3.5", "\"4\"", "1e300"}) {
        SCOPED_TRACE(population);
        LogCapture capture;
        deliver("RJA", std::string(R"({"IN": 0, "CF": {"PP": )") + population + R"(}, "RI": "bad"})", 1);
        EXPECT_EQ(game(), nullptr);
        EXPECT_TRUE(capture.contains("join answer")) << population;
        // Nor can a resynchronisation answer build a match of that size.
        deliver("REA", std::string(R"({"RI": "bad", "RD": 0, "SI": 0, "CF": {"PP": )") + population + "}}", 0);
        EXPECT_EQ(game(), nullptr);
    }
    // The join still waits: a good answer is taken.
    deliver("RJA", R"({"IN": 0, "CF": {"PP": 2}, "RI": "good", "PL": {"2": {"NM": "Y", "PT": 2}}})", 1);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->getPlayerPopulation(), 2);
    ASSERT_TRUE(toFirstTurn()) << describe();

    // In the running match an answer of no population is ignored whole: no seat changes.
    deliver("REA", R"({"RI": "good", "SI": 0, "CF": {"PP": 0}, "RS": 0, "PL": {"2": {"NM": "Z", "PT": 2, "RK": 1}}})", 0);
    EXPECT_EQ(game()->getPlayerPopulation(), 2);
    EXPECT_EQ(seat(Color::YELLOW)->getName(), "Y");
    EXPECT_EQ(seat(Color::YELLOW)->getRank(), -1);
    EXPECT_EQ(game()->getAvailableRank(false), 1);
}

TEST_F(ServerInputInMatch, ARoundBelowZeroIsDroppedAndTheCountStopsAtItsEnd) {
    struct Case {
        const char* round;
        int kept;
        bool logged;
    };
    const Case cases[] = {{"-5", 0, true}, {"-2147483648", 0, true}, {"7", 7, false}, {"2147483647", INT_MAX, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.round);
        BoardController::reset();
        if (page) page->removeFromParent();
        open(online(2));
        LogCapture capture;
        deliver("REA", std::string(R"({"RI": "R-2", "RD": )") + c.round +
                           R"(, "CF": {"PP": 2}, "SI": 0, "RS": 2, "PL": {"0": {"NM": "Me"}, "2": {"NM": "Y", "PT": 2}}})",
                0);
        ASSERT_NE(game(), nullptr);
        EXPECT_EQ(game()->getRound(), c.kept);
        EXPECT_EQ(capture.contains("round"), c.logged);
        // Red's turn counts a round on; at the end of the count it stays there.
        ASSERT_TRUE(toFirstTurn()) << describe();
        EXPECT_EQ(activeColor(), Color::RED);
        EXPECT_EQ(game()->getRound(), c.kept == INT_MAX ? INT_MAX : c.kept + 1);
    }
}

TEST_F(ServerInputInMatch, ANegativeEntryAmountIsDroppedSoTheFeeCreditsNothing) {
    open(online(2));
    LogCapture capture;
    deliver("REA",
            R"({"RI": "R-3", "RD": 0, "CF": {"PP": 2, "CS": -500}, "SI": 0, "RS": 2, "PL": {"0": {"NM": "Me"}, "2": {"NM": "Y", "PT": 2}}})",
            0);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->getCurrGameExtra().amount, 100);  // the page's own amount stays
    EXPECT_TRUE(capture.contains("entry amount"));
    ASSERT_TRUE(toFirstTurn()) << describe();
    EXPECT_EQ(user->getCoins(), 5000 - 100);
}

}  // namespace
