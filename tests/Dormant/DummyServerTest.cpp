// The word-game emulator through its one road in, GameController::sendPacketToDummy, with the
// configuration of the test's own or the shipped one; the generator seeded per case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include "DormantFixture.h"
#include "Dormant/BoxOpenPopup.h"
#include "Dormant/DummyServer.h"
#include "Dormant/PuzzleSolver.h"
#include "Network/GameController.h"
#include "Network/GameJoinPkt.h"
#include "Network/GenericGetPkt.h"
#include "Network/OppScoredPkt.h"
#include "Network/UserGetPkt.h"
#include "Network/WordSolvedPkt.h"
#include "support/ConfigFolder.h"

namespace dormant_test {
namespace {

class Emulator : public DormantFixture {
protected:
    void TearDown() override {
        // The emulator is a singleton that keeps points and scrambles from one join to the next,
        // so without this a case would start with the previous one's score.
        DummyServer::reset();
        DormantFixture::TearDown();
    }
    static DummyServer* server() { return DummyServer::getInstance(); }
    static void send(Packet* packet) { GameController::sharedController()->sendPacketToDummy(packet); }
    // Packets start from an empty map, and only the fields the emulator is to read are set. Mode 1
    // is the default because most cases depend on the island alone.
    static void join(int island, int mode = 1) {
        GameJoinPkt* join = GameJoinPkt::createPacket(engine::ValueMap());
        join->setGameType(island);
        join->setGameMode(mode);
        send(join);
    }
    static void ask(const std::string& query) {
        GenericGetPkt* get = GenericGetPkt::createPacket(engine::ValueMap());
        get->setQuery(query);
        send(get);
    }
    static void solved() { send(WordSolvedPkt::createPacket(engine::ValueMap())); }
    // Both strings are copies, so sorting leaves the caller's words alone. Sorting also counts
    // repeated letters: "AAB" and "ABB" do not match.
    static bool isPermutation(std::string a, std::string b) {
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b;
    }
    // "ISLAND1_MATCH" of n words W0, W1, ...
    void islandOf(int n, const std::string& perWord = R"("POINT_PER_WORD": {"1": 2.5})") {
        std::string words;
        // The comma goes before each word but the first, so two words give "W0","W1" and none
        // gives an empty, still valid array.
        for (int i = 0; i < n; ++i) words += (i ? ",\"W" : "\"W") + std::to_string(i) + "\"";
        // The perWord text is pasted in as it stands, so it has to be a complete JSON member, key
        // included.
        folder.write(ConfigNames::Constants, "{\"ISLAND1_MATCH\": [" + words + "], " + perWord + "}");
    }
    test_support::ConfigFolder folder;
};

TEST_F(Emulator, IslandTable) {
    struct Row {
        int island;
        int length;
        const char* name;
    };
    // Islands 1 to 3 have words of island + 3 letters. Numbers on either side of that range give
    // length 0 and an empty name.
    for (const Row& row : {Row{1, 4, "4 Letter Island"}, Row{2, 5, "5 Letter Island"}, Row{3, 6, "6 Letter Island"},
                           Row{0, 0, ""}, Row{4, 0, ""}, Row{-1, 0, ""}}) {
        EXPECT_EQ(ViewUtils::getIslandWordLength(row.island), row.length) << row.island;
        EXPECT_EQ(ViewUtils::getIslandName(row.island), row.name) << row.island;
    }
    // The match is exact, capitals included, so "Island2" counts as unknown and gives 0, as the
    // empty string does.
    EXPECT_EQ(ViewUtils::getIslandType("island1"), 1);
    EXPECT_EQ(ViewUtils::getIslandType("island3"), 3);
    EXPECT_EQ(ViewUtils::getIslandType("Island2"), 0);
    EXPECT_EQ(ViewUtils::getIslandType(""), 0);
}

TEST_F(Emulator, AJoinScramblesTheIslandsWordsAndStartsTheClock) {
    folder.write(ConfigNames::Constants, R"({"ISLAND1_MATCH": ["GAME", "WORD"],
                                             "TIME_REDUCE_PER_WORD": {"1": 4, "2": 3.5}})");
    // A fixed seed makes a failure repeatable. The checks below hold for any scramble, so they do
    // not depend on this number.
    srand48(7);
    // Idle until a game starts.
    runFrames(3);
    EXPECT_FLOAT_EQ(server()->getElapsed(), 0.f);

    join(1, 2);
    EXPECT_EQ(server()->getGameType(), 1);
    EXPECT_EQ(server()->getGameMode(), 2);
    ASSERT_EQ(server()->getScrambledWords().size(), 2u);
    for (const auto& [word, scrambled] : server()->getScrambledWords()) {
        EXPECT_TRUE(isPermutation(word, scrambled.asString())) << word << " " << scrambled.asString();
    }
    EXPECT_FLOAT_EQ(server()->getUserTime(), 30.f);
    EXPECT_FLOAT_EQ(server()->getOppTime(), 30.f);
    // Island 1 is joined in mode 2, and the value is 4, not 3.5: the table is keyed by island and
    // not by mode.
    EXPECT_FLOAT_EQ(server()->getTimePerWord(), 4.f);
    // The constants written above have no POINT_PER_WORD, and the value then falls back to zero.
    EXPECT_FLOAT_EQ(server()->getPointsPerWord(), 0.f);
    runFrames(3);
    // Three frames of 1/30 s make 0.1 s. The tolerance is there because 1/30 has no exact binary
    // form and the sum drifts a little.
    EXPECT_NEAR(server()->getElapsed(), 0.1f, 1e-4);
    EXPECT_NEAR(server()->getOppIdleTime(), 0.1f, 1e-4);

    // Only words with a scramble are mapped.
    const engine::ValueMap map = server()->getWordMap({engine::Value("GAME"), engine::Value("NONE")});
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.count("GAME"), 1u);

    // This stops the clock but keeps the object and its figures, so the elapsed time stays at 0.1.
    // The static reset used in other cases replaces the object instead.
    server()->resetServer();
    runFrames(3);
    EXPECT_NEAR(server()->getElapsed(), 0.1f, 1e-4);
}

TEST_F(Emulator, AFourLetterWordIsScrambledOnceAndTheSolverPassesOnlyFourBytes) {
    // A 4-letter word passes at once: one scramble, n draws.
    srand48(11);
    // The expected scramble is drawn first, then the same seed is set again for the join. The two
    // agree only if the join takes no draw before this word's and accepts its first scramble.
    const std::string once = DummyServer::scrambleString("GAME");
    srand48(11);
    folder.write(ConfigNames::Constants, R"({"ISLAND1_MATCH": ["GAME"]})");
    join(1);
    EXPECT_EQ(server()->getScrambledWords().at("GAME").asString(), once);
    EXPECT_EQ(DummyServer::scrambleString(""), "");
    EXPECT_TRUE(PuzzleSolver::isSolvable("ABCD", "x"));
    EXPECT_FALSE(PuzzleSolver::isSolvable("ABCDE", "x"));
    EXPECT_TRUE(PuzzleSolver::isSolvable("", "x"));
    EXPECT_TRUE(PuzzleSolver::allCombinations("GAME").empty());
    EXPECT_TRUE(PuzzleSolver::allCombinations("").empty());
}

TEST_F(Emulator, LongerIslandsOfTheShippedConfigurationEndWithEveryWordScrambled) {
    // No constants are written in this case, so the joins read the shipped ones.
    srand48(3);
    for (int island : {2, 3}) {
        join(island);
        const engine::ValueVector& words = server()->getWords();
        // With an empty list the loop below would pass without checking anything.
        ASSERT_FALSE(words.empty()) << island;
        for (const engine::Value& word : words) {
            auto found = server()->getScrambledWords().find(word.asString());
            ASSERT_NE(found, server()->getScrambledWords().end());
            EXPECT_TRUE(isPermutation(word.asString(), found->second.asString()));
        }
    }
    // The map keeps the earlier game's words.
    EXPECT_GE(server()->getScrambledWords().size(), server()->getWords().size());
}

// The fraction is dropped, not rounded: 3 + 2.5 = 5.5 is held as 5, and 3 + 0.9 = 3.9 as 3 where
// rounding would give 4.
TEST_F(Emulator, SolvedWordsScoreInFloatingPointAndASecondJoinKeepsThePoints) {
    struct Case {
        const char* perWord;
        int expected;
    };
    for (const Case& c : {Case{"2.5", 5}, Case{"0.9", 3}}) {
        DummyServer::reset();
        ConfigController::reset();
        // One point per word brings the score to exactly 3 before the fractional value comes in.
        folder.write(ConfigNames::Constants, R"({"ISLAND1_MATCH": ["GAME"], "POINT_PER_WORD": {"1": 1}})");
        join(1);
        for (int i = 0; i < 3; ++i) solved();
        ASSERT_EQ(server()->getUserPoints(), 3);
        // Only the configuration is dropped here, so the next join reads the rewritten constants
        // while the emulator keeps its 3 points.
        ConfigController::reset();
        folder.write(ConfigNames::Constants, std::string(R"({"ISLAND1_MATCH": ["GAME"], "POINT_PER_WORD": {"1": )") +
                                                 c.perWord + R"(}, "TIME_REDUCE_PER_WORD": {"1": 3}})");
        join(1);  // a second join: points kept, clocks back to 30
        EXPECT_EQ(server()->getUserPoints(), 3) << c.perWord;
        solved();
        EXPECT_EQ(server()->getUserPoints(), c.expected) << c.perWord;
        // The join put the clock back to 30 and the solved word added the 3 of
        // TIME_REDUCE_PER_WORD.
        EXPECT_FLOAT_EQ(server()->getUserTime(), 33.f);
    }
    // A per-word value beyond int leaves the points where they were.
    DummyServer::reset();
    ConfigController::reset();
    // An int commonly ends at 2147483647, and converting a floating value beyond its range is
    // undefined in C++, so the expected zero cannot be left to the cast.
    folder.write(ConfigNames::Constants, R"({"ISLAND1_MATCH": ["GAME"], "POINT_PER_WORD": {"1": 1e30}})");
    join(1);
    solved();
    EXPECT_EQ(server()->getUserPoints(), 0);
}

TEST_F(Emulator, WordListAnswersHoldTheEleventhToTwentiethWord) {
    for (int n : {15, 10, 25}) {
        DummyServer::reset();
        ConfigController::reset();
        islandOf(n);
        join(1);
        // Both bounds count from zero and are inclusive. With 15 words the answer is W10 to W14,
        // with 10 it is empty, and with 25 it stops at W19.
        const engine::ValueVector list = server()->getWordList(10, 19);
        const std::size_t expected = n > 10 ? std::min(n, 20) - 10 : 0;
        ASSERT_EQ(list.size(), expected) << n;
        if (!list.empty()) {
            EXPECT_EQ(list.front().asString(), "W10");
        }
        ask("words");  // GameController does nothing with the answer
    }
    // The last round left 25 words. A range past the end or with its bounds reversed is empty, and
    // a negative start is raised to zero, so -3 to 0 holds just the first word.
    EXPECT_TRUE(server()->getWordList(30, 40).empty());
    EXPECT_TRUE(server()->getWordList(5, 2).empty());
    EXPECT_EQ(server()->getWordList(-3, 0).size(), 1u);
}

TEST_F(Emulator, OpenBoxAnswersReachAShownBoxOpenPopupInRangeAndDrawnInTurn) {
    // The popup has to be open before the queries, since the answers are read back from it.
    popups()->openBoxOpenPopup();
    wait(0.3f);
    auto* popup = top<BoxOpenPopup>();
    ASSERT_NE(popup, nullptr);
    for (long seed = 1; seed <= 200; ++seed) {
        // The test makes the three draws itself, then sets the seed again so that the emulator
        // repeats them. This pins the order as well as the ranges: swapping two draws or adding
        // one in between would change the values.
        srand48(seed);
        const long coins = Globals::getRand(10, 100);
        const long potions = Globals::getRand(1, 5);
        const long xp = Globals::getRand(0, 20);
        srand48(seed);
        ask("openbox");
        ASSERT_EQ(popup->getCoins(), coins) << seed;
        ASSERT_EQ(popup->getPotions(), potions) << seed;
        ASSERT_EQ(popup->getXp(), xp) << seed;
        // The upper bound of getRand is exclusive, so a call with 10 and 100 gives 10 to 99.
        ASSERT_TRUE(coins >= 10 && coins <= 99 && potions >= 1 && potions <= 4 && xp >= 0 && xp <= 19);
    }
}

TEST_F(Emulator, AUserGetLoadsTheDummyRecordAsTheSignedInPlayer) {
    folder.write(ConfigNames::DummyUser, R"({"id": "LOCAL7", "name": "Dummy", "coins": 4321})");
    send(UserGetPkt::createPacket(engine::ValueMap()));
    // No frame runs between the send and this check, so the record has to be applied within the
    // call.
    EXPECT_EQ(user()->getPid(), "LOCAL7");
    EXPECT_EQ(user()->getCoins(), 4321);
}

TEST_F(Emulator, UnknownKindsAndNoPacketAreIgnored) {
    join(1);
    const int points = server()->getUserPoints();
    // A kind the emulator does not handle, and then null, must both leave score and clock as the
    // join set them.
    send(OppScoredPkt::createPacket(engine::ValueMap()));
    send(nullptr);
    EXPECT_EQ(server()->getUserPoints(), points);
    EXPECT_FLOAT_EQ(server()->getUserTime(), 30.f);
}

TEST_F(Emulator, TheOpponentMaySolveOnlyAfterSixIdleSecondsOnADrawOfOne) {
    folder.write(ConfigNames::Constants, R"({"ISLAND1_MATCH": ["GAME"], "POINT_PER_WORD": {"1": 2.5},
                                             "TIME_REDUCE_PER_WORD": {"1": 3}})");
    join(1);
    runFrames(150);  // 5 s
    // After 150 frames, or 5 s, the idle time is still too short. A draw hits once in 20, so
    // without that condition 100 calls would all miss with a chance of only about 0.6 percent.
    for (int i = 0; i < 100; ++i) server()->checkOppSolvedAPuzzle();
    EXPECT_EQ(server()->getOppPoints(), 0);
    // In total 190 frames have run, about 6.33 s.
    runFrames(40);  // past 6 s
    // Find seeds whose first draw is 1 and one that is not.
    long hit = -1, miss = -1;
    // -1 marks a seed not yet found, and the search goes on until both are. The conditional picks
    // which variable is assigned, so a later seed may replace an earlier one of the same sort.
    for (long seed = 1; seed < 2000 && (hit < 0 || miss < 0); ++seed) {
        srand48(seed);
        (Globals::getRand(0, 20) == 1 ? hit : miss) = seed;
    }
    ASSERT_GE(hit, 0);
    srand48(miss);
    server()->checkOppSolvedAPuzzle();
    EXPECT_EQ(server()->getOppPoints(), 0);
    srand48(hit);
    server()->checkOppSolvedAPuzzle();
    // 2.5 points are held as 2 here too, and the clock goes from 30 to 33. The idle time returns
    // to zero, so a new wait begins before the opponent can score again.
    EXPECT_EQ(server()->getOppPoints(), 2);
    EXPECT_FLOAT_EQ(server()->getOppTime(), 33.f);
    EXPECT_FLOAT_EQ(server()->getOppIdleTime(), 0.f);
}

TEST_F(Emulator, AResetMidGameLeavesNoUpdateBehind) {
    join(1);
    runFrames(2);
    DummyServer::reset();
    // These frames run before getInstance is called again, so an update still scheduled could only
    // be the dropped object's.
    runFrames(5);
    EXPECT_FLOAT_EQ(server()->getElapsed(), 0.f);  // a new, idle one
    runFrames(5);
    EXPECT_FLOAT_EQ(server()->getElapsed(), 0.f);
}

TEST_F(Emulator, FourLetterDrawsAreCapitalsAndListsOutliveTheNextRead) {
    folder.write("4letter", R"({"words": ["tree", "lamp", "rose"]})");
    std::string first, second;
    std::time_t before = 0;
    // The loop repeats if the second changed between the two draws, as the words could then
    // differ.
    do {  // two draws within one second: the same seed
        before = std::time(nullptr);
        first = ConfigController::sharedController()->getRandFourLetterWord();
        second = ConfigController::sharedController()->getRandFourLetterWord();
    } while (std::time(nullptr) != before);
    EXPECT_TRUE(first == "TREE" || first == "LAMP") << first;
    EXPECT_EQ(second, first);
    // Only letters have capitals, so the digit and the dash come through unchanged. The file is
    // rewritten without resetting the controller, so each draw has to read it afresh.
    folder.write("4letter", R"({"words": ["a1-z"]})");
    EXPECT_EQ(ConfigController::sharedController()->getRandFourLetterWord(), "A1-Z");
    folder.write("4letter", R"({"words": []})");
    // An empty list gives an empty word.
    EXPECT_EQ(ConfigController::sharedController()->getRandFourLetterWord(), "");

    folder.write("4letter", R"({"words": ["kept"]})");
    // List 1 comes from the 4letter file written just above. Reading another file afterwards must
    // not disturb the list already handed out.
    const engine::ValueVector kept = ConfigController::sharedController()->getAllWordList(1);
    ConfigController::sharedController()->readConfig("5letter");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].asString(), "kept");
}

}  // namespace
}  // namespace dormant_test
