/*
 * Checks how packets are built from key-value maps, how each kind picks and converts its fields,
 * and what it writes back. Received kinds go through the factory, which chooses the class from the
 * type code in the map; sent kinds are made directly with their own createPacket. The autorelease
 * pool owns the packets, so the tests hold plain pointers that stay valid until TearDown clears
 * the pool. One shared map holds entries for many kinds at once, so a packet that reads a wrong
 * key shows up as a wrong value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Core/Constants.h"
#include "Network/BoxOpenResultPkt.h"
#include "Network/EditUsername.h"
#include "Network/GameJoinAckPkt.h"
#include "Network/GameJoinPkt.h"
#include "Network/GameReconnectPkt.h"
#include "Network/GameResultPkt.h"
#include "Network/GameStartAckPkt.h"
#include "Network/GameStartPkt.h"
#include "Network/GenericGetPkt.h"
#include "Network/GetBoxPkt.h"
#include "Network/GetWordPacket.h"
#include "Network/OppScoredPkt.h"
#include "Network/Packet.h"
#include "Network/RedeemRefCode.h"
#include "Network/RedeemRefCodeResult.h"
#include "Network/RoomFind.h"
#include "Network/RoomFindResult.h"
#include "Network/UserGetPkt.h"
#include "Network/UserGetResponsePkt.h"
#include "Network/WordListPkt.h"
#include "Network/WordSolvedPkt.h"

using namespace engine;

namespace {

// About 1.77 trillion, where 32 bits end near 4.29 billion, so a start time squeezed through a
// 32-bit integer would come out different.
constexpr std::int64_t kStart = 1767225600123LL;    // beyond 32 bits
// This is 2^53 + 1. A trip through a double would round it to 9007199254740992, so a reader has to
// take it as an integer from end to end.
constexpr std::int64_t kStamp = 9007199254740993LL;  // beyond a double's exact range

// Every key any kind reads, none at its default; some of a kind the field must convert.
ValueMap fixture() {
    // Several entries serve more than one kind, which may read them differently: po is the number
    // 3 for the opened box and a yes or no for a solved word. GS is a game state here, although
    // the same letters are also a type code.
    return ValueMap{
        {"po", Value(3)},          {"co", Value("250")},          {"xp", Value(7.9)},
        {"ER", Value("bad code")}, {"rw", Value(ValueVector{Value(1), Value(2), Value(3)})},
        {"GT", Value(1)},          {"fc", Value("AB12")},         {"UN", Value("Neo")},
        {"oppPoint", Value(11)},   {"userPoint", Value(12)},      {"userTimeLeft", Value(13)},
        {"oppTimeLeft", Value(14)}, {"oppWordCount", Value(15)}, {"userWordCount", Value(16)},
        {"GL", Value(90)},         {"OT", Value(21)},             {"UT", Value(22)},
        {"WL", Value(ValueVector{Value("cat"), Value("dog")})},  {"ON", Value("Ana")},
        {"OL", Value(7)},          {"ST", Value(kStart)},         {"LT", Value(5)},
        {"BT", Value(10)},         {"BP", Value(3)},              {"RM", Value(true)},
        {"OS", Value(40)},         {"TS", Value(kStamp)},         {"US", Value("42 points")},
        {"NF", Value("true")},     {"GM", Value(2)},              {"GS", Value(3)},
        {"query", Value("openbox")}, {"at", Value(4.5)},          {"pid", Value("p-1")},
    };
}

// The code is set last on the caller's own copy of the map, so it replaces a type entry that the
// map may already hold.
ValueMap typed(const char* type, ValueMap map = ValueMap()) {
    map[PKT_FD::PACKET_TYPE] = type;
    return map;
}

// Integer kinds compare by value; the wire needs the kind itself (32- or 64-bit) to be right.
::testing::AssertionResult sameEntries(const ValueMap& actual, const ValueMap& expected) {
    // Equal maps have the same keys, so the at() in the loop below cannot throw.
    if (actual != expected) return ::testing::AssertionFailure() << Value(actual).getDescription();
    for (const auto& [key, value] : expected) {
        // A 32-bit 42 and a 64-bit 42 pass the comparison above and differ only here. The key in
        // the message tells which entry has the wrong kind.
        if (actual.at(key).getType() != value.getType()) return ::testing::AssertionFailure() << key << " has another kind";
    }
    return ::testing::AssertionSuccess();
}

class PacketTest : public ::testing::Test {
protected:
    // Packets pile up in the pool during a test because no frame loop drains it. Clearing it here
    // gives up the pool's references and keeps one test's packets out of the next.
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }

    // The factory's packet, with the caller's reference handed back to the pool's care.
    template <typename T>
    T* received(const char* type, ValueMap map = ValueMap()) {
        // The factory hands over a reference of its own, which is released three lines below. The
        // pool's reference then keeps the packet alive, so a test may use the pointer without
        // releasing it.
        Packet* packet = Packet::getPacket(typed(type, std::move(map)));
        if (!packet) return nullptr;
        EXPECT_EQ(packet->getType(), type);
        packet->release();
        // The cast is not checked at run time, so T must be the class the factory builds for this
        // code; a mismatch would read fields of the wrong class.
        return static_cast<T*>(packet);
    }
};

TEST_F(PacketTest, FactoryBuildsOnlyTheReceivedKinds) {
    // The ten codes the factory knows. A new received kind needs its code here and a block in the
    // field test below.
    const char* receivedCodes[] = {"GR", "UR", "GS", "OS", "WL", "MR", "ja", "GRN", "RFS", "RCS"};
    for (const char* code : receivedCodes) {
        SCOPED_TRACE(code);
        Packet* packet = Packet::getPacket(typed(code));
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(packet->getType(), code);
        // One reference for the caller on top of the pool's.
        EXPECT_EQ(packet->getReferenceCount(), 2u);
        // The count of 2 and this check together place one reference in the pool, so the release
        // that follows does not destroy the packet.
        EXPECT_TRUE(AutoreleasePool::getInstance()->contains(packet));
        packet->release();
    }

    // Nothing is built for any other map.
    const std::size_t pooled = AutoreleasePool::getInstance()->size();
    // Real codes of sent kinds, such as EU and mb, stand beside near misses: GRNX extends GRN, ur
    // is UR in lower case and one code has a leading space. The match therefore has to be exact,
    // in length and in case.
    const char* others[] = {"EU", "ug", "mb", "RC", "RF", "jp", "GSA", "GG", "gw", "ws", "ur", "GRNX", " UR", ""};
    for (const char* code : others) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Packet::getPacket(typed(code)), nullptr);
    }
    EXPECT_EQ(Packet::getPacket(ValueMap{{"UN", Value("Neo")}}), nullptr);
    EXPECT_EQ(Packet::getPacket(ValueMap()), nullptr);
    // The code is read as text: a number names no kind.
    EXPECT_EQ(Packet::getPacket(ValueMap{{PKT_FD::PACKET_TYPE, Value(5)}}), nullptr);
    // The pool has not grown since the count was taken, so a refused map does not leave a
    // half-built packet behind either.
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), pooled);
}

// This kind has no field for each key. It hands out the received map as it came, including the
// type entry that typed() put in, which is why PTY appears in the expected record.
TEST_F(PacketTest, UserRecordKeepsTheWholeMap) {
    auto* record = received<UserGetResponsePkt>("UR", {{"CO", Value(500)}, {"UN", Value("Neo")}});
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getUserRecord(),
              (ValueMap{{"CO", Value(500)}, {"UN", Value("Neo")}, {"PTY", Value("UR")}}));
    EXPECT_TRUE(record->serialize().empty());
}

// Each block feeds the same crowded map to one received kind and checks the fields it takes from
// it. The trace names the code, since many of the expectations look alike from block to block.
TEST_F(PacketTest, ReceivedKindsReadTheirFields) {
    {
        SCOPED_TRACE("GR");
        auto* p = received<GameResultPkt>("GR", fixture());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getOppPoint(), 11);
        EXPECT_EQ(p->getUserPoint(), 12);
        EXPECT_EQ(p->getUserTimeLeft(), 13);
        EXPECT_EQ(p->getOppTimeLeft(), 14);
        EXPECT_EQ(p->getOppWordCount(), 15);
        EXPECT_EQ(p->getUserWordCount(), 16);
    }
    {
        SCOPED_TRACE("GS");
        auto* p = received<GameStartPkt>("GS", fixture());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getGameLength(), 90);
        EXPECT_EQ(p->getOppLeftTime(), 21);
        EXPECT_EQ(p->getUserLeftTime(), 22);
        EXPECT_EQ(p->getWordList(), (ValueVector{Value("cat"), Value("dog")}));
        EXPECT_EQ(p->getOppName(), "Ana");
        // OL holds the number 7, while the level is kept as text, so the reader converts it.
        EXPECT_EQ(p->getOppLevel(), "7");
        EXPECT_EQ(p->getStartTime(), kStart);
        EXPECT_EQ(p->getOppLeadTime(), 5);
        EXPECT_EQ(p->getBonusTime(), 10);
        EXPECT_EQ(p->getPointsPerWord(), 3);
        EXPECT_TRUE(p->isRematch());
    }
    {
        SCOPED_TRACE("OS");
        auto* p = received<OppScoredPkt>("OS", fixture());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getOppScore(), 40);
        // The last digit is the point: 993 at the end instead of 992 shows that no double was
        // involved.
        EXPECT_EQ(p->getTimeStamp(), kStamp);
    }
    {
        SCOPED_TRACE("WL");
        auto* p = received<WordListPkt>("WL", fixture());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getWordList(), (ValueVector{Value("cat"), Value("dog")}));
    }
    {
        SCOPED_TRACE("MR");
        auto* p = received<BoxOpenResultPkt>("MR", fixture());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getPotions(), 3);
        EXPECT_EQ(p->getCoins(), 250);  // from the text "250"
        EXPECT_EQ(p->getXp(), 7);       // 7.9 truncated
    }
    {
        SCOPED_TRACE("GRN");
        auto* p = received<GameReconnectPkt>("GRN", fixture());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getGameLength(), 90);
        EXPECT_EQ(p->getOppLeftTime(), 21);
        EXPECT_EQ(p->getUserLeftTime(), 22);
        EXPECT_EQ(p->getOppScore(), 40);
        EXPECT_EQ(p->getUserScore(), 42);  // leading number of "42 points"
        // NF arrives as the text "true" and is converted to a bool.
        EXPECT_TRUE(p->isNotFound());
        EXPECT_EQ(p->getWordList().size(), 2u);
        EXPECT_EQ(p->getOppName(), "Ana");
        EXPECT_EQ(p->getOppLevel(), "7");
        EXPECT_EQ(p->getGameType(), 1);
        EXPECT_EQ(p->getGameMode(), 2);
        // The fixture's 3 differs from this field's default of 1, so the check cannot pass on an
        // entry that was left unread.
        EXPECT_EQ(p->getGameState(), 3);
        EXPECT_EQ(p->getOppLeadTime(), 5);
        EXPECT_EQ(p->getPointsPerWord(), 3);
        EXPECT_EQ(p->getBonusTime(), 10);
    }
    {
        SCOPED_TRACE("RFS");
        auto* p = received<RoomFindResult>("RFS", fixture());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getError(), "bad code");
        EXPECT_EQ(p->getGameType(), 1);
        EXPECT_EQ(p->getFriendCode(), "AB12");
    }
    {
        SCOPED_TRACE("RCS");
        auto* p = received<RedeemRefCodeResult>("RCS", fixture());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getError(), "bad code");
        EXPECT_EQ(p->getReward(), (ValueVector{Value(1), Value(2), Value(3)}));
    }
}

// The factory refuses these kinds, so each is built by its own createPacket. Those packets come
// without an extra reference to release, which allows the chained calls on temporary pointers.
TEST_F(PacketTest, SentKindsReadTheirFields) {
    const ValueMap map = fixture();
    EXPECT_EQ(EditUsername::createPacket(map)->getUsername(), "Neo");
    EXPECT_EQ(RedeemRefCode::createPacket(map)->getCode(), "AB12");
    EXPECT_EQ(RoomFind::createPacket(map)->getFriendCode(), "AB12");
    EXPECT_EQ(GenericGetPkt::createPacket(map)->getQuery(), "openbox");

    GameJoinPkt* join = GameJoinPkt::createPacket(map);
    EXPECT_EQ(join->getGameMode(), 2);
    EXPECT_EQ(join->getGameType(), 1);
    EXPECT_EQ(join->getFriendCode(), "AB12");

    WordSolvedPkt* solved = WordSolvedPkt::createPacket(map);
    // Here po is the number 3, and a nonzero number reads as true.
    EXPECT_TRUE(solved->isPotionUsed());
    // From 4.5, cut down to 4 rather than rounded.
    EXPECT_EQ(solved->getAttempts(), 4);
    EXPECT_EQ(solved->getUserScore(), 42);
    EXPECT_EQ(solved->getTimeStamp(), kStamp);

    // Its keys are written only.
    UserGetPkt* userGet = UserGetPkt::createPacket(map);
    // The map does hold a pid of p-1, so the empty result shows that the entry was passed over and
    // not merely absent.
    EXPECT_EQ(userGet->getPid(), "");
    EXPECT_EQ(userGet->getSnuid(), "");
    EXPECT_EQ(userGet->getSnid(), "");
}

// Reading is lenient for single values and strict for lists. Numbers and text are converted into
// each other, whereas an entry that should be a list and is not leaves the field as it was.
TEST_F(PacketTest, AbsentAndMistypedEntriesKeepTheField) {
    // Only its code: every field at its default, and the game state's is 1.
    auto* reconnect = received<GameReconnectPkt>("GRN");
    ASSERT_NE(reconnect, nullptr);
    EXPECT_EQ(reconnect->getGameState(), 1);
    EXPECT_FALSE(reconnect->isNotFound());
    EXPECT_EQ(reconnect->getGameLength(), 0);
    EXPECT_EQ(reconnect->getOppName(), "");
    EXPECT_TRUE(reconnect->getWordList().empty());

    auto* chest = received<BoxOpenResultPkt>("MR", {{"po", Value(3)}, {"co", Value("250")}});
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->getPotions(), 3);
    EXPECT_EQ(chest->getCoins(), 250);
    EXPECT_EQ(chest->getXp(), 0);

    // The 5 is not wrapped into a list of one, so the reward stays empty, while the number 404
    // becomes the text "404".
    auto* redeemed = received<RedeemRefCodeResult>("RCS", {{"rw", Value(5)}, {"ER", Value(404)}});
    ASSERT_NE(redeemed, nullptr);
    EXPECT_TRUE(redeemed->getReward().empty());
    EXPECT_EQ(redeemed->getError(), "404");

    // Text with a comma is not split into words.
    auto* words = received<WordListPkt>("WL", {{"WL", Value("cat,dog")}});
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(words->getWordList().empty());

    // A list already set is not cleared by an entry of another kind.
    words->deserialize({{"WL", Value(ValueVector{Value("cat")})}});
    // A map with the index-like key "0" does not count as a list either, so the earlier "cat"
    // survives.
    words->deserialize({{"WL", Value(ValueMap{{"0", Value("dog")}})}});
    EXPECT_EQ(words->getWordList(), (ValueVector{Value("cat")}));

    // An empty map is not read at all; a later read takes only what it holds.
    EditUsername* edit = EditUsername::createPacket(ValueMap());
    edit->setUsername("Neo");
    // This map is not empty, so it is read, but it has no UN entry and the name set before stays.
    edit->deserialize({{"fc", Value("AB12")}});
    EXPECT_EQ(edit->getUsername(), "Neo");
}

// Fills one packet of each writing kind and compares its serialized map with the exact keys,
// values and value kinds expected. An extra entry fails as surely as a missing one.
TEST_F(PacketTest, WritersGiveTheirKeysAndKinds) {
    EditUsername* edit = EditUsername::createPacket(ValueMap());
    edit->setUsername("Neo");

    // The opened box reads po and co but writes potion and coin, so its expected map below does
    // not mirror the one it is read from.
    BoxOpenResultPkt* chest = BoxOpenResultPkt::createPacket(ValueMap());
    chest->setPotions(3);
    chest->setXp(7);
    chest->setCoins(250);

    RedeemRefCodeResult* redeemed = RedeemRefCodeResult::createPacket(ValueMap());
    redeemed->setError("used");
    redeemed->setReward({Value(1)});

    RoomFindResult* found = RoomFindResult::createPacket(ValueMap());
    found->setError("none");
    found->setGameType(1);
    found->setFriendCode("AB12");

    RedeemRefCode* redeem = RedeemRefCode::createPacket(ValueMap());
    redeem->setCode("REF9");

    RoomFind* find = RoomFind::createPacket(ValueMap());
    find->setFriendCode("AB12");

    UserGetPkt* userGet = UserGetPkt::createPacket(ValueMap());
    userGet->setPid("p-1");
    userGet->setSnuid("fb-2");
    userGet->setSnid("1");

    GameResultPkt* result = GameResultPkt::createPacket(ValueMap());
    result->setOppPoint(1);
    result->setUserPoint(2);
    result->setUserTimeLeft(3);
    result->setOppTimeLeft(4);
    result->setOppWordCount(5);
    result->setUserWordCount(6);

    // Filled from the fixture, so it does hold a start time and a lead time. Their absence from
    // the expected map is then a property of the writer and not of an empty field.
    GameStartPkt* start = GameStartPkt::createPacket(fixture());

    WordListPkt* words = WordListPkt::createPacket(ValueMap());
    words->setWordList({Value("cat")});

    GameJoinPkt* join = GameJoinPkt::createPacket(ValueMap());
    join->setGameMode(2);
    join->setGameType(1);
    join->setFriendCode("AB12");

    GenericGetPkt* query = GenericGetPkt::createPacket(ValueMap());
    query->setQuery("openbox");

    WordSolvedPkt* solved = WordSolvedPkt::createPacket(ValueMap());
    solved->setPotionUsed(true);
    solved->setAttempts(4);
    solved->setUserScore(42);
    // The expected entry is built from the same 64-bit constant, so a writer that stored a 32-bit
    // value or a double would fail the check of kinds.
    solved->setTimeStamp(kStamp);

    const ValueVector wordList{Value("cat"), Value("dog")};
    // The pointers are borrowed from the pool, which keeps the packets until TearDown.
    const struct {
        Packet* packet;
        ValueMap expected;
    } cases[] = {
        {edit, {{"UN", Value("Neo")}}},
        {chest, {{"potion", Value(3)}, {"xp", Value(7)}, {"coin", Value(250)}}},
        {redeemed, {{"ER", Value("used")}, {"rw", Value(ValueVector{Value(1)})}}},
        {found, {{"ER", Value("none")}, {"GT", Value(1)}, {"fc", Value("AB12")}}},
        {redeem, {{"fc", Value("REF9")}}},
        {find, {{"fc", Value("AB12")}}},
        {userGet, {{"pid", Value("p-1")}, {"snuid", Value("fb-2")}, {"snid", Value("1")}}},
        {result,
         {{"oppPoint", Value(1)}, {"userPoint", Value(2)}, {"userTimeLeft", Value(3)}, {"oppTimeLeft", Value(4)},
          {"oppWordCount", Value(5)}, {"userWordCount", Value(6)}}},
        // Long keys of its own, and neither the start nor the lead time.
        {start,
         {{"gameLength", Value(90)}, {"oppLeftTime", Value(21)}, {"userLeftTime", Value(22)},
          {"oppLevel", Value("7")}, {"oppName", Value("Ana")}, {"wordList", Value(wordList)},
          {"pointsPerWord", Value(3)}, {"bonusTime", Value(10)}, {"isRematch", Value(true)}}},
        {words, {{"WL", Value(ValueVector{Value("cat")})}}},
        {join, {{"GM", Value(2)}, {"GT", Value(1)}, {"fc", Value("AB12")}}},
        {query, {{"query", Value("openbox")}}},
        {solved, {{"po", Value(true)}, {"at", Value(4)}, {"US", Value(42)}, {"TS", Value(kStamp)}}},
        // Kinds that write nothing, whatever they hold.
        {UserGetResponsePkt::createPacket(fixture()), {}},
        {OppScoredPkt::createPacket(fixture()), {}},
        {GameReconnectPkt::createPacket(fixture()), {}},
        {GetBoxPkt::createPacket(fixture()), {}},
        {GameJoinAckPkt::createPacket(fixture()), {}},
        {GameStartAckPkt::createPacket(fixture()), {}},
        {GetWordPacket::createPacket(fixture()), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packet->getType());
        EXPECT_TRUE(sameEntries(c.packet->serialize(), c.expected));
    }
    // The factory refuses these four codes, so the round trip through received() cannot confirm
    // them and they are read from the packets directly.
    EXPECT_EQ(std::string(GetBoxPkt::createPacket(ValueMap())->getType()), "mb");
    EXPECT_EQ(std::string(GameStartAckPkt::createPacket(ValueMap())->getType()), "GSA");
    EXPECT_EQ(std::string(GetWordPacket::createPacket(ValueMap())->getType()), "gw");
    EXPECT_EQ(std::string(EditUsername::createPacket(ValueMap())->getType()), "EU");
}

// Possible because this kind reads and writes the same keys. The writer leaves out the type code,
// which received() adds before the factory sees the map.
TEST_F(PacketTest, GameResultReadsBackWhatItWrote) {
    GameResultPkt* sent = GameResultPkt::createPacket(ValueMap());
    sent->setOppPoint(31);
    sent->setUserPoint(-2);
    sent->setUserTimeLeft(45);
    sent->setOppTimeLeft(0);
    sent->setOppWordCount(9);
    // The largest 32-bit signed value; together with the -2 above it shows that both the sign and
    // the full range survive.
    sent->setUserWordCount(2147483647);
    auto* back = received<GameResultPkt>("GR", sent->serialize());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getOppPoint(), 31);
    EXPECT_EQ(back->getUserPoint(), -2);
    EXPECT_EQ(back->getUserTimeLeft(), 45);
    EXPECT_EQ(back->getOppTimeLeft(), 0);
    EXPECT_EQ(back->getOppWordCount(), 9);
    EXPECT_EQ(back->getUserWordCount(), 2147483647);
}

}  // namespace
