/*
 * Pins down the envelope text in both directions: what IPacket writes for a route, type, number
 * and payload, and what it makes of received text, sound or broken. The helper written builds,
 * serializes and releases a packet, readEnvelope parses text into an owning pointer, and the
 * round-trip tests chain the two. Other cases fix the precision of numbers, the nesting limit and
 * the reference counts. Received packets are also held by the autorelease pool, so the fixture
 * empties it after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Core/JsonController.h"
#include "Network/IPacket.h"
#include "engine/base/Ref.h"
#include "support/JsonTestText.h"

using namespace engine;

namespace {

// The receiver's reference to an envelope, released when the test is done with it.
struct Releaser {
    // Gives back one reference instead of deleting, since the pool may still hold another. A
    // unique_ptr skips its deleter on null, so refused text needs no check here.
    void operator()(IPacket* packet) const { packet->release(); }
};
using Envelope = std::unique_ptr<IPacket, Releaser>;

// Takes over the receiver's reference without adding one; the result is null when the text is
// refused.
Envelope readEnvelope(const std::string& text) {
    return Envelope(IPacket::createReceivedPacket(text));
}

// Reads text and returns what the reader printed on standard output.
std::string readPrinting(const std::string& text, Envelope& out) {
    // Capturing cannot be nested, so it covers just this one read and ends before the function
    // returns.
    testing::internal::CaptureStdout();
    out = readEnvelope(text);
    return testing::internal::GetCapturedStdout();
}

// A packet made for sending is not in the pool and has a single reference, so the release here
// frees it; the text is taken out first.
std::string written(const std::string& route, const std::string& type, int seq, const ValueMap& payload) {
    IPacket* packet = IPacket::createSendPacket(route, type, seq, payload);
    std::string text = packet->serialize();
    packet->release();
    return text;
}

class EnvelopeTest : public ::testing::Test {
protected:
    // Drops the pool's references. Envelopes local to the test body have given back theirs by now,
    // so the packets are freed here.
    void TearDown() override { AutoreleasePool::getInstance()->clear(); }
};

TEST_F(EnvelopeTest, HeartbeatAnswerIsExactly48Bytes) {
    const std::string text = written("ha", "", 0, ValueMap());
    EXPECT_EQ(text, "{\n    \"RH\": \"ha\",\n    \"PU\": \"\",\n    \"PY\": \"{}\"\n}");
    // 2 bytes for the opening brace and its line feed, 16 for the RH line, 14 for PU, 15 for PY
    // and 1 for the closing brace make 48. Sequence number 0 adds no line.
    EXPECT_EQ(text.size(), 48u);
}

TEST_F(EnvelopeTest, NumberedGameMessageCarriesItsPayloadAsEscapedPrettyText) {
    // PI is listed first but DN is written first, so the output does not follow the order given
    // here. The payload is text inside text: its line feeds and quotes appear as escapes in the
    // envelope.
    const ValueMap payload{{"PI", Value("u1")}, {"DN", Value(5)}};
    EXPECT_EQ(written("ga", "DR", 12, payload), R"({
    "RH": "ga",
    "PU": "DR",
    "SQ": 12,
    "PY": "{\n    \"DN\": 5,\n    \"PI\": \"u1\"\n}"
})");
}

TEST_F(EnvelopeTest, SequenceNumberIsWrittenOnlyAboveZero) {
    const struct {
        int seq;
        const char* line;  // null: no "SQ" line at all
    } cases[] = {
        {1, "    \"SQ\": 1,\n"},
        {INT_MAX, "    \"SQ\": 2147483647,\n"},
        {0, nullptr},
        {-1, nullptr},
        {INT_MIN, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seq);
        const std::string text = written("ga", "DR", c.seq, ValueMap());
        if (c.line) {
            // Searching for the neighbouring lines as well fixes the position of SQ between PU and
            // PY.
            EXPECT_NE(text.find(std::string("    \"PU\": \"DR\",\n") + c.line + "    \"PY\""), std::string::npos) << text;
        } else {
            // Neither the route nor the type contains these letters, so finding them anywhere
            // would mean that the member was written.
            EXPECT_EQ(text.find("SQ"), std::string::npos) << text;
        }
    }
}

TEST_F(EnvelopeTest, TextsAreEscapedAsJsonRequires) {
    const struct {
        // A std::string with an explicit length where needed, since a plain literal would end at
        // the NUL in the middle of the fifth control-character case.
        std::string raw;
        std::string escaped;
    } cases[] = {
        {"\"", "\\\""},
        {"\\", "\\\\"},
        {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        {"\x01", "\\u0001"},
        {"\x1f", "\\u001F"},
        {std::string("a\0b", 3), "a\\u0000b"},
        {"/", "/"},
        {"\x7f", "\x7f"},
        {"\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac"},  // UTF-8 as it is
        {"\xff\x80", "\xff\x80"},                          // so is any other byte from 128 on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        // The raw text goes in as the route because that is escaped once; inside the payload it
        // would be escaped a second time.
        const std::string text = written(c.raw, "", 0, ValueMap());
        // The match runs from the line feed before the key to the comma after the value, so extra
        // characters around the escaped text would fail.
        EXPECT_NE(text.find("\n    \"RH\": \"" + c.escaped + "\",\n"), std::string::npos) << text;
    }
}

TEST_F(EnvelopeTest, ReadingFallsBackOrRefusesAsTheCaseRequires) {
    const ValueMap dn5{{"DN", Value(5)}};
    // Printed when the text is valid JSON but its root is not an object. Text that is not valid
    // JSON is refused without printing.
    const char* kParams = "invalid params packet\n";
    // Printed when the root is an object but RH is absent or not a string.
    const char* kRoute = "invalid route header type\n";
    const struct {
        const char* name;
        // May hold NUL bytes, which count differently by place. One after the root makes the
        // 12-byte text invalid, while an escaped one inside RH or PY merely cuts that value short.
        std::string text;
        // False means the read must give null; the route, type, number and payload of such a row
        // are then not compared.
        bool envelope;
        std::string route, type;
        // Only an integer that fits an int is taken, negative ones included; the rest read as 0.
        // So 2147483648, one above INT_MAX, gives 0 instead of wrapping round, and so does 3.0.
        int seq;
        // Filled from an object, or from text that holds one. Anything else under PY leaves it
        // empty without refusing the envelope.
        ValueMap payload;
        std::string printed;
    } cases[] = {
        {"complete", R"({"RH":"ga","PU":"DR","SQ":7,"PY":"{\"DN\":5}"})", true, "ga", "DR", 7, dn5, ""},
        {"SQ 0", R"({"RH":"ga","SQ":0})", true, "ga", "", 0, {}, ""},
        {"SQ negative", R"({"RH":"ga","SQ":-3})", true, "ga", "", -3, {}, ""},
        {"SQ largest", R"({"RH":"ga","SQ":2147483647})", true, "ga", "", INT_MAX, {}, ""},
        {"SQ 3.0", R"({"RH":"ga","SQ":3.0})", true, "ga", "", 0, {}, ""},
        {"SQ text", R"({"RH":"ga","SQ":"7"})", true, "ga", "", 0, {}, ""},
        {"SQ 2147483648", R"({"RH":"ga","SQ":2147483648})", true, "ga", "", 0, {}, ""},
        {"SQ 4294967296", R"({"RH":"ga","SQ":4294967296})", true, "ga", "", 0, {}, ""},
        {"SQ a zero far below one", R"({"RH":"cr","PU":"","SQ":-0e-320})", true, "cr", "", 0, {}, ""},
        {"PY missing", R"({"RH":"us","PU":"UR"})", true, "us", "UR", 0, {}, ""},
        {"PY null", R"({"RH":"us","PY":null})", true, "us", "", 0, {}, ""},
        {"PY number", R"({"RH":"us","PY":5})", true, "us", "", 0, {}, ""},
        {"PY array", R"({"RH":"us","PY":[{"DN":5}]})", true, "us", "", 0, {}, ""},
        {"PY object", R"({"RH":"us","PY":{"DN":5}})", true, "us", "", 0, dn5, ""},
        {"PY array text", R"({"RH":"us","PY":"[{\"DN\":5}]"})", true, "us", "", 0, {}, ""},
        {"PY bare word", R"({"RH":"us","PY":"hello"})", true, "us", "", 0, {}, ""},
        {"PY broken text", R"({"RH":"us","PY":"{\"DN\":"})", true, "us", "", 0, {}, ""},
        {"PY text cut at NUL", R"({"RH":"us","PY":"{\"DN\":5}\u0000x"})", true, "us", "", 0, dn5, ""},
        {"PU number", R"({"RH":"us","PU":5})", true, "us", "", 0, {}, ""},
        {"RH cut at NUL", R"({"RH":"g\u0000a"})", true, "g", "", 0, {}, ""},
        {"any member order, others ignored", R"({"PY":"{}","XX":[1,{"a":2}],"PU":"UR","RH":"us"})", true, "us",
         "UR", 0, {}, ""},
        {"white space around", " \t\n{\"RH\":\"ga\"}\r\n ", true, "ga", "", 0, {}, ""},
        {"RH missing", R"({"PU":"UR","PY":"{}"})", false, "", "", 0, {}, kRoute},
        {"RH number", R"({"RH":5})", false, "", "", 0, {}, kRoute},
        {"RH null", R"({"RH":null})", false, "", "", 0, {}, kRoute},
        {"array root", R"([{"RH":"ga"}])", false, "", "", 0, {}, kParams},
        {"number root", "5", false, "", "", 0, {}, kParams},
        {"text root", R"("ga")", false, "", "", 0, {}, kParams},
        {"empty text", "", false, "", "", 0, {}, ""},
        {"brace alone", "{", false, "", "", 0, {}, ""},
        {"trailing text", R"({"RH":"ga"} x)", false, "", "", 0, {}, ""},
        {"two roots", R"({"RH":"ga"}{"RH":"ga"})", false, "", "", 0, {}, ""},
        {"NUL after the root", std::string("{\"RH\":\"ga\"}\0", 12), false, "", "", 0, {}, ""},
        {"comment", R"({"RH":"ga"} /* c */)", false, "", "", 0, {}, ""},
        {"trailing comma", R"({"RH":"ga",})", false, "", "", 0, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Envelope packet;
        const std::string printed = readPrinting(c.text, packet);
        // Compared before the fatal check below, so a wrong message is reported even when the
        // envelope is wrong too.
        EXPECT_EQ(printed, c.printed);
        ASSERT_EQ(packet != nullptr, c.envelope);
        if (!packet) continue;
        EXPECT_EQ(packet->getRouterType(), c.route);
        EXPECT_EQ(packet->getPayloadType(), c.type);
        EXPECT_EQ(packet->getSeqId(), c.seq);
        EXPECT_EQ(packet->getPayload(), c.payload);
    }
}

TEST_F(EnvelopeTest, PayloadObjectReadsLikeTheSameObjectAsText) {
    // The member big is 2^53 + 1, the first whole number a double cannot hold, and the last member
    // has an empty key.
    const std::string object =
        R"({"n":-7,"big":9007199254740993,"d":0.1,"t":true,"z":null,"s":"\u00e9\"\\\n","a":[1,"x",[{}]],)"
        R"("m":{"k":{"PI":"u1"}},"":"empty key"})";
    rapidjson::Document doc;
    // Holds the object's text as one JSON string value, so the writer below adds the quotes and
    // escapes needed to put it under PY as text.
    doc.SetString(object.c_str(), static_cast<rapidjson::SizeType>(object.size()), doc.GetAllocator());
    rapidjson::StringBuffer quoted;
    rapidjson::Writer<rapidjson::StringBuffer> writer(quoted);
    doc.Accept(writer);

    const Envelope asObject = readEnvelope(R"({"RH":"ga","PY":)" + object + "}");
    const Envelope asText = readEnvelope(std::string(R"({"RH":"ga","PY":)") + quoted.GetString() + "}");
    ASSERT_TRUE(asObject && asText);
    // Nine members, with the null one and the one with the empty key counted.
    EXPECT_EQ(asObject->getPayload().size(), 9u);
    EXPECT_EQ(asObject->getPayload(), asText->getPayload());
    // Ties both forms to the plain JSON reader, so they cannot agree on the same wrong result.
    EXPECT_EQ(asObject->getPayload(), JsonController::getValueMapFromJson(object));
}

TEST_F(EnvelopeTest, WrittenEnvelopesReadBackTheSame) {
    // One value of each kind. The cast to long long comes before the shift because 1 << 40 does
    // not fit an int; the result is 1099511627776.
    ValueMap record{
        {"name", Value("Ana \"the\" \\ best\n\t/\x01\xc3\xa9")},
        {"coins", Value(static_cast<long long>(1) << 40)},
        {"neg", Value(-500)},
        {"ratio", Value(0.1)},
        {"ok", Value(false)},
        {"none", Value()},
        {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueVector{}), Value(ValueMap{{"x", Value(3)}})})},
        {"nested", Value(ValueMap{{"PP", Value(4)}, {"CF", Value(ValueMap{{"GT", Value(1)}})}})},
    };
    const struct {
        std::string route, type;
        int seq;
        ValueMap payload;
        // Differs from seq only for -4: a number below 1 is not written, so it comes back as 0.
        int seqRead;
    } cases[] = {
        {"ha", "", 0, {}, 0},
        {"ga", "DR", 12, {{"DN", Value(5)}}, 12},
        {"ga", "TM", INT_MAX, record, INT_MAX},
        {"us", "UR", -4, record, 0},
        {"q\"\\\n", "\x01/", 1, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route + "/" + c.type);
        const Envelope packet = readEnvelope(written(c.route, c.type, c.seq, c.payload));
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->getRouterType(), c.route);
        EXPECT_EQ(packet->getPayloadType(), c.type);
        EXPECT_EQ(packet->getSeqId(), c.seqRead);
        EXPECT_EQ(packet->getPayload(), c.payload);
        // And writing what was read gives the same text again.
        EXPECT_EQ(packet->serialize(), written(c.route, c.type, c.seqRead, c.payload));
    }
}

// Found by fuzzing: long numbers were read a little off their nearest double, so an envelope
// written again and read back carried another number.
TEST_F(EnvelopeTest, LongNumbersReadAsTheirNearestDoubleAndSurviveARoundTrip) {
    const char* numbers[] = {
        "988888888888888888888888888888888888888800000008888888888888888888888888880001455424560999352321",
        "2.22507385850720113605740979670913197593481954635164564802342610972482222202107694551652952390813508"
        "7914149158913039621106870086438694594645527657207407820621743379988141063267329253552286881372149012"
        "9811224514518898490572223072852551331557550159143974763979834118019993239625482890171070818506906306"
        "6665599493827577257201576306269066333264756530000924588831643303777979186961204949739037782970490505"
        "1080609940730262937128958950003583799967207254304360284078895771796150945516748243471030702609144621"
        "5722898802581825451803257070188608721131280795122334262883686223215037756666225039825343359745688844"
        "2390026549819838548794829220689472168983109969836584681402285424333066033985088644580400103493397042"
        "7567186443383770486037861622771738545623065874679014086723327636718751e-308",
        "0.1000000000000000055511151231257827021181583404541015625",
        "123456789012345678901234567890e-10",
    };
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        // The reference value. The comparisons below allow no tolerance, so being off by the last
        // bit fails.
        const double nearest = std::strtod(number, nullptr);
        // The same number once in a payload object and once in payload text. Its characters need
        // no escaping, so it can be pasted into both.
        const std::string texts[] = {std::string(R"({"RH":"us","PY":{"GL":)") + number + "}}",
                                     std::string(R"({"RH":"us","PY":"{\"GL\":)") + number + R"(}"})"};
        for (const std::string& text : texts) {
            const Envelope packet = readEnvelope(text);
            ASSERT_TRUE(packet);
            EXPECT_EQ(packet->getPayload("GL").asDouble(), nearest);
            // The written digits must be enough to give back the very same double, not just one
            // close to it.
            const Envelope again = readEnvelope(packet->serialize());
            ASSERT_TRUE(again);
            EXPECT_EQ(again->getPayload(), packet->getPayload());
        }
    }
}

TEST_F(EnvelopeTest, AbsentPayloadKeyGivesTheSharedNullAndChangesNothing) {
    // Checked at compile time: a writable reference would let a caller change the null that other
    // lookups share.
    static_assert(std::is_same_v<decltype(std::declval<IPacket&>().getPayload(std::string())), const Value&>,
                  "an absent key's null must not be writable");
    const Envelope packet = readEnvelope(R"({"RH":"ga","PY":{"RI":"4821"}})");
    ASSERT_TRUE(packet);
    EXPECT_TRUE(packet->getPayload("ER").isNull());
    // Comparing addresses shows that the shared object itself is returned and not another null
    // value.
    EXPECT_EQ(&packet->getPayload("ER"), &Value::Null);
    EXPECT_EQ(packet->getPayload("RI").asString(), "4821");
    // Still one member: looking up ER did not insert it, as operator[] of a standard map would.
    EXPECT_EQ(packet->getPayload().size(), 1u);
    EXPECT_TRUE(Value::Null.isNull());
}

TEST_F(EnvelopeTest, ReceivedEnvelopeIsPooledWithOneReferenceForTheReceiver) {
    IPacket* received = IPacket::createReceivedPacket(R"({"RH":"hb"})");
    ASSERT_NE(received, nullptr);
    // One reference belongs to the pool and one to the receiver. The release below gives back the
    // second; clearing the pool in TearDown gives back the first.
    EXPECT_EQ(received->getReferenceCount(), 2u);
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(received));
    received->release();

    IPacket* sent = IPacket::createSendPacket("ha", "", 0, ValueMap());
    ASSERT_NE(sent, nullptr);
    // Only the maker's reference exists, so whoever creates a packet for sending has to release
    // it.
    EXPECT_EQ(sent->getReferenceCount(), 1u);
    EXPECT_FALSE(AutoreleasePool::getInstance()->contains(sent));
    sent->release();
}

std::string nested(int depth) {
    return test_support::nestedJson(depth, "[", "", "]");
}

TEST_F(EnvelopeTest, NestingOfTheEnvelopeTextIsBounded) {
    // The envelope object is the first level.
    const auto withMember = [](int depth) { return R"({"RH":"ga","XX":)" + nested(depth) + "}"; };
    // The object adds one level to the kMaxDepth - 1 inside it, which lands exactly on the limit
    // and is still accepted.
    EXPECT_TRUE(readEnvelope(withMember(JsonController::kMaxDepth - 1)));
    Envelope packet;
    // One level more is refused, and silently, as with text that is not valid JSON.
    EXPECT_EQ(readPrinting(withMember(JsonController::kMaxDepth), packet), "");
    EXPECT_FALSE(packet);
    // Far deeper than any stack would take by recursion.
    EXPECT_FALSE(readEnvelope(std::string(2000000, '[')));
    EXPECT_FALSE(readEnvelope(R"({"RH":"ga","XX":)" + std::string(2000000, '{')));

    // A payload text nested too deep reads as an empty payload, like any payload that is no map.
    const std::string deepPayload = "{\\\"a\\\":" + nested(JsonController::kMaxDepth) + "}";
    // Payload text is measured on its own: its outer object plus kMaxDepth levels is one too many.
    // To the envelope it is just a string, so the envelope itself is accepted.
    const Envelope deep = readEnvelope(R"({"RH":"ga","PY":")" + deepPayload + "\"}");
    ASSERT_TRUE(deep);
    EXPECT_TRUE(deep->getPayload().empty());
}

// Every file of the suite, as the whole text and as the payload object of an envelope that
// is otherwise sound: no crash, and an invalid text never yields an envelope.
TEST_F(EnvelopeTest, ConformanceSuite) {
    int files = 0;
    for (const auto& [name, text] : test_support::jsonParsingSuite()) {
        SCOPED_TRACE(name);
        ++files;
        Envelope whole, wrapped;
        // What the reader prints is dropped; capturing it merely keeps it out of the test log.
        readPrinting(text, whole);
        readPrinting(R"({"RH":"us","PU":"UR","PY":)" + text + "}", wrapped);
        // The first letter of the name gives the verdict: n must be refused in both forms and y
        // must be accepted as a payload. For other letters it is enough that the reads return.
        if (name[0] == 'n') {
            EXPECT_FALSE(whole);
            EXPECT_FALSE(wrapped);
        } else if (name[0] == 'y') {
            // The whole text is not checked here, because valid JSON such as an array or a number
            // is still no envelope.
            EXPECT_TRUE(wrapped);
        }
        // Clears after each file so that packets do not pile up over the suite. The two envelopes
        // above hold their own references until the end of this pass.
        AutoreleasePool::getInstance()->clear();
    }
    // Without this, a suite that could not be found would give an empty loop and a passing test.
    EXPECT_GT(files, 300);
}

}  // namespace
