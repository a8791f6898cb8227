/*
 * Pins down JsonController in both directions: the exact text it writes for engine Value trees,
 * and the Value trees or empty results it reads back from text and from files. The writing tests
 * compare against literal layouts and also hand the output to rapidjson, so the expected text is
 * itself checked to be legal JSON. The reading tests check the Value type as well as the content,
 * because the type a number gets depends on its range and spelling. Several tests chain the two
 * halves, feeding written text to the reader and comparing the result with the start. The file
 * test changes the search paths of the shared FileUtils instance and puts them back at its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Core/JsonController.h"
#include "engine/platform/FileUtils.h"
#include "support/JsonTestText.h"

using namespace engine;

using test_support::nestedJson;

// The layout is four spaces per level, one element per line, a space after the colon and no
// newline at the end. Empty containers close on the same line.
TEST(JsonWrite, PrettyLayout) {
    EXPECT_EQ(JsonController::getJsonStringFromValueMap({}), "{}");
    EXPECT_EQ(JsonController::getJsonStringFromValueMap({{"a", Value(1)}}), "{\n    \"a\": 1\n}");
    EXPECT_EQ(JsonController::getJsonStringFromValueVector({}), "[]");

    // The keys are given as k, then e, yet the expected text below has e first: members come out
    // in key order, not in the order they were listed.
    ValueMap inner{{"k", Value("v")}, {"e", Value(ValueMap{})}};
    ValueMap map{
        {"list", Value(ValueVector{Value(1), Value(true), Value(ValueVector{})})},
        {"name", Value("Pl\xC3\xA4yer")},  // UTF-8 stays as it is
        {"obj", Value(inner)},
    };
    EXPECT_EQ(JsonController::getJsonStringFromValueMap(map),
              "{\n"
              "    \"list\": [\n"
              "        1,\n"
              "        true,\n"
              "        []\n"
              "    ],\n"
              "    \"name\": \"Pl\xC3\xA4yer\",\n"
              "    \"obj\": {\n"
              "        \"e\": {},\n"
              "        \"k\": \"v\"\n"
              "    }\n"
              "}");
    EXPECT_EQ(JsonController::getJsonStringFromValueVector({Value(1), Value("x")}), "[\n    1,\n    \"x\"\n]");
}

TEST(JsonWrite, EveryValueKindGivesValidJson) {
    const double inf = std::numeric_limits<double>::infinity();
    // The text is that of the value alone; the loop adds the surrounding object.
    struct Case {
        Value value;
        const char* text;
    };
    // Each value is written as member "v" of a map, which is why the nested map's lines are
    // expected at eight spaces. The float 0.1f is widened first, so its text shows the digits of
    // the widened double, not 0.1. A whole double keeps its ".0", without which it would read back
    // as an integer. 4000000000 lies above the largest int, 2147483647, so a detour through int
    // would print a negative number. Integer keys become quoted strings.
    const Case cases[] = {
        {Value(-7), "-7"},
        {Value(static_cast<long long>(1) << 40), "1099511627776"},
        {Value(static_cast<long long>(INT64_MIN)), "-9223372036854775808"},
        {Value(0.1f), "0.10000000149011612"},
        {Value(5.0), "5.0"},
        {Value(-2.5), "-2.5"},
        {Value(false), "false"},
        {Value(std::string("a\0b", 3)), "\"a\""},  // up to the first NUL
        // Kinds JSON has no direct form for.
        {Value::Null, "null"},
        {Value(std::nan("")), "null"},
        {Value(inf), "null"},
        {Value(-inf), "null"},
        {Value(std::numeric_limits<float>::infinity()), "null"},
        {Value(static_cast<unsigned char>(200)), "200"},
        {Value(4000000000u), "4000000000"},
        {Value(ValueMapIntKey{{3, Value("x")}, {-2, Value(1)}}), "{\n        \"-2\": 1,\n        \"3\": \"x\"\n    }"},
    };
    for (const Case& c : cases) {
        const std::string text = JsonController::getJsonStringFromValueMap({{"v", c.value}});
        EXPECT_EQ(text, std::string("{\n    \"v\": ") + c.text + "\n}") << c.value.getDescription();
        rapidjson::Document check;
        // A second judgement from rapidjson: equal text alone would not show that the expected
        // literal is valid JSON.
        check.Parse(text.c_str());
        EXPECT_FALSE(check.HasParseError()) << text;
    }
    // Inside an array a null stays in its place.
    EXPECT_EQ(JsonController::getJsonStringFromValueVector({Value(1), Value::Null, Value(2)}),
              "[\n    1,\n    null,\n    2\n]");
}

TEST(JsonWrite, EscapedStringsReadBackUnchanged) {
    // Covers the characters JSON must escape, a control byte without a short escape, a slash that
    // needs none, and multi-byte UTF-8.
    const std::string texts[] = {"say \"hi\"", "back\\slash", "two\nlines", "tab\there", "bell\x01", "/slash",
                                 "\xE0\xA4\xB2\xE0\xA5\x82\xE0\xA4\xA1\xE0\xA5\x8B"};
    for (const std::string& t : texts) {
        // The text serves as key and as value, since both have to be escaped.
        const std::string json = JsonController::getJsonStringFromValueMap({{t, Value(t)}});
        const ValueMap back = JsonController::getValueMapFromJson(json);
        // Has to stop the test on failure: begin() of an empty map must not be dereferenced below.
        ASSERT_EQ(back.size(), 1u) << json;
        EXPECT_EQ(back.begin()->first, t);
        EXPECT_EQ(back.begin()->second.asString(), t);
    }
    EXPECT_EQ(JsonController::getJsonStringFromValueMap({{"q", Value("\"\\\n\x01")}}),
              "{\n    \"q\": \"\\\"\\\\\\n\\u0001\"\n}");
}

// Whatever bytes a text holds, the message stays one a validating reader accepts: each byte
// of a malformed sequence becomes U+FFFD, well-formed text is written as it is.
TEST(JsonWrite, InvalidUtf8BytesBecomeReplacementCharacters) {
    // U+FFFD, the replacement character, as its three UTF-8 bytes.
    const std::string r = "\xEF\xBF\xBD";
    // "written" is what the text has become once it is written and read again, not the JSON text
    // itself.
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    };
    // The number of replacement characters equals the number of bad bytes, not of bad sequences:
    // E2 82 cut short by "x" gives two, and the x survives; F4 90 80 80, above the last code
    // point, gives four. In "a\x80" "b" the literal is split because a hex escape takes in every
    // hex digit that follows, so b would become part of it.
    const Case cases[] = {
        {"two, three and four bytes", "\xC3\xA4 \xE2\x82\xAC \xF0\x9F\x8E\xB2", "\xC3\xA4 \xE2\x82\xAC \xF0\x9F\x8E\xB2"},
        {"largest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"stray continuation byte", "a\x80" "b", "a" + r + "b"},
        {"lone lead byte at the end", "ok\xC3", "ok" + r},
        {"lead byte before ASCII", "\xE2\x82" "x", r + r + "x"},
        {"overlong slash", "\xC0\xAF", r + r},
        {"overlong three bytes", "\xE0\x80\xAF", r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"bytes that never occur", "\xFE\xFF", r + r},
        {"Latin-1 name", "Pl\xE4yer", "Pl" + r + "yer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = JsonController::getJsonStringFromValueMap({{c.text, Value(c.text)}});
        rapidjson::Document strict;
        // By default rapidjson copies string bytes without checking them; the flag makes a
        // malformed sequence a parse error, so the assertion below really tests the encoding.
        strict.Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str());
        ASSERT_FALSE(strict.HasParseError()) << json;
        const ValueMap back = JsonController::getValueMapFromJson(json);
        ASSERT_EQ(back.size(), 1u);
        // Keys go through the same replacement as values.
        EXPECT_EQ(back.begin()->first, c.written);
        EXPECT_EQ(back.begin()->second.asString(), c.written);
    }
    // Nested texts too.
    const std::string json = JsonController::getJsonStringFromValueVector(
        {Value(ValueVector{Value("\x80")}), Value(ValueMap{{"k", Value("\xFF")}})});
    // The replacement must also reach strings inside nested arrays and objects, not just the top
    // level.
    EXPECT_EQ(json, "[\n    [\n        \"" + r + "\"\n    ],\n    {\n        \"k\": \"" + r + "\"\n    }\n]");
}

TEST(JsonRead, NumberKinds) {
    struct Case {
        const char* text;
        Value::Type type;
        Value value;
    };
    using T = Value::Type;
    // The smallest fitting integer type is chosen: INTEGER up to 2147483647, then INT64 up to
    // 9223372036854775807. From 9223372036854775808 to 18446744073709551615 a number fits only an
    // unsigned 64-bit integer and reads as null. Beyond that, or below the INT64 minimum, it
    // becomes a DOUBLE. A fraction or an exponent gives DOUBLE even for a whole value, as with 1e3
    // and 5.0.
    const Case cases[] = {
        {"0", T::INTEGER, Value(0)},
        {"2147483647", T::INTEGER, Value(2147483647)},
        {"-2147483648", T::INTEGER, Value(static_cast<int>(INT32_MIN))},
        {"2147483648", T::INT64, Value(2147483648LL)},
        {"4294967295", T::INT64, Value(4294967295LL)},
        {"4294967296", T::INT64, Value(4294967296LL)},
        {"-2147483649", T::INT64, Value(-2147483649LL)},
        {"9223372036854775807", T::INT64, Value(static_cast<long long>(INT64_MAX))},
        {"-9223372036854775808", T::INT64, Value(static_cast<long long>(INT64_MIN))},
        {"9223372036854775808", T::NONE, Value::Null},
        {"18446744073709551615", T::NONE, Value::Null},
        {"18446744073709551616", T::DOUBLE, Value(18446744073709551616.0)},
        {"-9223372036854775809", T::DOUBLE, Value(-9223372036854775809.0)},
        {"1e3", T::DOUBLE, Value(1000.0)},
        {"5.0", T::DOUBLE, Value(5.0)},
        {"-0.25", T::DOUBLE, Value(-0.25)},
    };
    for (const Case& c : cases) {
        const Value v = JsonController::getValueFromJson(c.text);
        EXPECT_EQ(v.getType(), c.type) << c.text;
        EXPECT_TRUE(v == c.value) << c.text << " read as " << v.getDescription();
        // The same inside an object.
        const ValueMap map = JsonController::getValueMapFromJson(std::string("{\"n\": ") + c.text + "}");
        // Holds for the two null cases as well: the member stays in the map with a null value and
        // is not dropped.
        ASSERT_EQ(map.count("n"), 1u) << c.text;
        EXPECT_EQ(map.at("n").getType(), c.type) << c.text;
    }
}

TEST(JsonRead, SixtyFourBitAndDoubleRoundTrip) {
    // Four numbers whose type may or may not survive the text: JSON has one number syntax, so the
    // reader has to choose the type from the spelling alone.
    const ValueMap written{{"big", Value(static_cast<long long>(1) << 32)},
                           {"small", Value(5LL)},
                           {"whole", Value(5.0)},
                           {"float", Value(0.1f)}};
    const ValueMap back = JsonController::getValueMapFromJson(JsonController::getJsonStringFromValueMap(written));
    EXPECT_EQ(back.at("big").getType(), Value::Type::INT64);
    EXPECT_EQ(back.at("big").asLong(), 4294967296LL);
    // Written from a long long, but the text is just 5, which fits an int; the original width is
    // not kept.
    EXPECT_EQ(back.at("small").getType(), Value::Type::INTEGER);
    // Stays a double because it was written as 5.0.
    EXPECT_EQ(back.at("whole").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(back.at("float").getType(), Value::Type::DOUBLE);
    // The float comes back as a double equal to the widened 0.1f, which is not the double 0.1.
    EXPECT_EQ(back.at("float").asDouble(), static_cast<double>(0.1f));
}

// Every number reads as its nearest double, so a double written and read again comes back the
// same (rapidjson's own conversion was a unit in the last place off for about a third of all
// doubles), and the zeros and extremes that tripped its full-precision conversion read soundly.
TEST(JsonRead, NumbersReadAsTheirNearestDouble) {
    // Among these are numbers with far more digits than a double holds, zeros with exponents far
    // below its range, 1e-400, which underflows to zero, the smallest subnormal and largest finite
    // double, and integers just outside the 64-bit ranges, which read as doubles.
    const char* numbers[] = {
        "988888888888888888888888888888888888888800000008888888888888888888888888880001455424560999352321",
        "123456789012345678901234567890e-10",
        "0.1000000000000000055511151231257827021181583404541015625",
        "0.30000000000000004",
        "1.3927926388013963e-143",
        "0e-320",
        "-0.000e-400",
        "1e-400",
        "4.9e-324",
        "1.7976931348623157e308",
        "18446744073709551616",
        "-9223372036854775809",
    };
    for (const char* number : numbers) {
        SCOPED_TRACE(number);
        const ValueMap read = JsonController::getValueMapFromJson(std::string("{\"n\":") + number + "}");
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read.at("n").getType(), Value::Type::DOUBLE);
        // strtod on the same text supplies the expected nearest double, so no bit patterns have to
        // be listed here.
        EXPECT_EQ(read.at("n").asDouble(), std::strtod(number, nullptr));
        // The comparison above takes -0.0 and 0.0 as equal, so the sign is checked by itself:
        // "-0.000e-400" must read as negative zero.
        EXPECT_EQ(std::signbit(read.at("n").asDouble()), number[0] == '-');
        // What was read must also survive being written and read once more.
        EXPECT_EQ(JsonController::getValueMapFromJson(JsonController::getJsonStringFromValueMap(read)), read);
    }
    // Too large for a double: no number, so no text.
    EXPECT_TRUE(JsonController::getValueFromJson("[1e400]").isNull());
    // Just past the largest finite double, far enough to round to infinity. The whole array is
    // refused; a null element inside it would leave the root non-null.
    EXPECT_TRUE(JsonController::getValueFromJson("[-1.7976931348623159e308]").isNull());

    // A fixed seed gives the same sequence of doubles on every run, so a failure can be repeated.
    std::mt19937_64 bits(7);
    int checked = 0;
    while (checked < 5000) {
        double d;
        const std::uint64_t word = bits();
        // Copies the random bits straight into the double, so exponents over the whole range turn
        // up, which an even spread of values would hardly reach. memcpy does this without breaking
        // the aliasing rules.
        std::memcpy(&d, &word, sizeof d);
        // About one pattern in 2048 has all exponent bits set and is an infinity or NaN. Those are
        // written as null and cannot round-trip, so they are skipped without being counted.
        if (!std::isfinite(d)) continue;
        ++checked;
        const ValueVector back = JsonController::getValueVectorFromJson(
            JsonController::getJsonStringFromValueVector(ValueVector{Value(d)}));
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(back[0].asDouble(), d) << JsonController::getJsonStringFromValueVector(ValueVector{Value(d)});
    }
}

TEST(JsonRead, MalformedOrWrongRootGivesEmpty) {
    // Wrong roots, text after the root, and extensions that parsers often tolerate: trailing
    // comma, single quotes, comments, NaN. The two std::string entries carry their length, 15 and
    // 8, so the NUL stays part of the text; a reader stopping there would see a valid object and
    // accept it. The last entry starts with a UTF-8 byte order mark.
    const std::string texts[] = {
        "", "   ", "[1,2]", "{}{}", "{", "{\"a\":1} x", "null", "\"text\"", "12", "{\"a\":1,}", "{'a':1}",
        "{\"a\":1} // note", "{\"a\":NaN}", std::string("{\"a\":1}\0{\"b\":2}", 15), std::string("{\"a\":1}\0", 8),
        "\xEF\xBB\xBF{\"a\":1}",
    };
    for (const std::string& t : texts) EXPECT_TRUE(JsonController::getValueMapFromJson(t).empty()) << t;
    // "5" alone reads as a number; the NUL behind it counts as trailing content and spoils the
    // document.
    EXPECT_TRUE(JsonController::getValueFromJson(std::string("5\0", 2)).isNull());

    const ValueVector two = JsonController::getValueVectorFromJson("[1, 2]");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].getType(), Value::Type::INTEGER);
    EXPECT_EQ(two[1].asInt(), 2);
    // A well-formed text with the wrong kind of root gives the same empty result as a broken one,
    // so callers cannot tell the two apart.
    EXPECT_TRUE(JsonController::getValueVectorFromJson("{\"a\": 1}").empty());
    EXPECT_TRUE(JsonController::getValueVectorFromJson("[1, 2").empty());
    // Whitespace around the root is allowed, unlike the byte order mark and NUL above.
    EXPECT_EQ(JsonController::getValueMapFromJson(" \n\t{\"a\": 1}\r\n ").size(), 1u);
}

TEST(JsonRead, ObjectsStringsAndRepeatedKeys) {
    const ValueMap map = JsonController::getValueMapFromJson(
        "{\"a\": 1, \"b\": {\"x\": [null, \"s\", {\"y\": false}]}, \"a\": 2,"
        " \"c\": {\"d\": 1}, \"c\": [3], \"nul\": \"ab\\u0000cd\", \"u\": \"\\u00e9\\ud83d\\ude00\"}");
    EXPECT_EQ(map.at("a").getType(), Value::Type::INTEGER);
    EXPECT_EQ(map.at("a").asInt(), 2);
    // The last occurrence replaces the earlier one entirely; nothing of {"d": 1} is merged in.
    ASSERT_EQ(map.at("c").getType(), Value::Type::VECTOR);
    EXPECT_EQ(map.at("c").asValueVector().at(0).asInt(), 3);
    const ValueVector& x = map.at("b").asValueMap().at("x").asValueVector();
    ASSERT_EQ(x.size(), 3u);
    EXPECT_TRUE(x[0].isNull());
    EXPECT_EQ(x[1].asString(), "s");
    EXPECT_EQ(x[2].asValueMap().at("y").getType(), Value::Type::BOOLEAN);
    // The escaped NUL ends the string: "cd" is lost, matching the writer, which also stops at the
    // first NUL.
    EXPECT_EQ(map.at("nul").asString(), "ab");
    EXPECT_EQ(map.at("u").asString(), "\xC3\xA9\xF0\x9F\x98\x80");
    // Seven members in the text, two of them repeats, leave five keys.
    EXPECT_EQ(map.size(), 5u);
}

TEST(JsonRead, NestingIsBoundedWithoutRecursion) {
    // Far deeper than any stack would take recursively: read as malformed, no crash.
    EXPECT_TRUE(JsonController::getValueFromJson(nestedJson(100000, "[", "", "]")).isNull());
    // Objects are bounded as well as arrays, and the next line puts the depth below an object
    // root.
    EXPECT_TRUE(JsonController::getValueMapFromJson(nestedJson(100000, "{\"a\":", "1", "}")).empty());
    EXPECT_TRUE(JsonController::getValueMapFromJson("{\"a\":" + nestedJson(100000, "[", "", "]") + "}").empty());
    // Unbalanced deep texts are plain parse errors.
    EXPECT_TRUE(JsonController::getValueFromJson(std::string(100000, '[')).isNull());

    // The limit is inclusive: kMaxDepth levels are accepted and one more makes the whole text
    // malformed.
    const int limit = JsonController::kMaxDepth;
    EXPECT_TRUE(JsonController::getValueFromJson(nestedJson(limit + 1, "[", "", "]")).isNull());
    Value deepest = JsonController::getValueFromJson(nestedJson(limit, "[", "7", "]"));
    int depth = 0;
    // Walks down inside the tree that deepest owns, so deepest must stay alive and unchanged until
    // the last check.
    const Value* v = &deepest;
    while (v->getType() == Value::Type::VECTOR) {
        ++depth;
        // Every level must hold exactly one element; this also keeps front() from being called on
        // an empty vector.
        ASSERT_EQ(v->asValueVector().size(), 1u);
        v = &v->asValueVector().front();
    }
    EXPECT_EQ(depth, limit);
    EXPECT_EQ(v->asInt(), 7);

    // 500 objects around an inner {} make 501 levels, which must still lie within the limit.
    const ValueMap objects = JsonController::getValueMapFromJson(nestedJson(500, "{\"k\":", "{}", "}"));
    EXPECT_EQ(objects.size(), 1u);
}

TEST(JsonRead, ConformanceSuite) {
    int accepted = 0, rejected = 0, other = 0;
    for (const auto& [name, text] : test_support::jsonParsingSuite()) {
        SCOPED_TRACE(name);
        // Every file, i_ included, must read without crashing or tripping the sanitizers.
        const Value value = JsonController::getValueFromJson(text);
        const ValueMap map = JsonController::getValueMapFromJson(text);
        const ValueVector vector = JsonController::getValueVectorFromJson(text);

        // The first letter of the name gives the expected outcome: n must be rejected, y must be
        // accepted, and for other names either outcome will do.
        if (name[0] == 'n') {
            ++rejected;
            EXPECT_TRUE(value.isNull());
            EXPECT_TRUE(map.empty());
            EXPECT_TRUE(vector.empty());
        } else if (name[0] == 'y') {
            ++accepted;
            // An independent parse of the same text tells what the root holds.
            rapidjson::Document reference;
            // The length is passed so that the parse covers the whole text and does not depend on
            // a terminator.
            reference.Parse(text.c_str(), text.size());
            ASSERT_FALSE(reference.HasParseError());
            if (reference.IsObject()) {
                // rapidjson keeps repeated members, whereas the map holds one entry per key, so
                // the distinct names are counted and not the members.
                std::set<std::string> keys;
                for (const auto& m : reference.GetObject()) keys.insert(m.name.GetString());
                EXPECT_EQ(map.size(), keys.size());
                // Written and read again, the map comes back the same.
                EXPECT_TRUE(JsonController::getValueMapFromJson(JsonController::getJsonStringFromValueMap(map)) == map);
            } else {
                EXPECT_TRUE(map.empty());
            }
            if (reference.IsArray()) {
                EXPECT_EQ(vector.size(), reference.Size());
                EXPECT_TRUE(
                    JsonController::getValueVectorFromJson(JsonController::getJsonStringFromValueVector(vector)) ==
                    vector);
            }
            // A null result is right for two kinds of valid root: a literal null, and an integer
            // that fits only an unsigned 64-bit type, which this reader gives as null (see
            // NumberKinds).
            const bool nullRoot = reference.IsNull() || (reference.IsUint64() && !reference.IsInt64());
            EXPECT_EQ(value.isNull(), nullRoot);
        } else {
            ++other;
        }
    }
    // Guards against a suite that loads empty or in part: the loop would then check little or
    // nothing and still pass.
    EXPECT_GT(accepted, 90);
    EXPECT_GT(rejected, 150);
    EXPECT_GT(other, 20);
}

TEST(JsonRead, FilesOnTheSearchPaths) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Files are written under the writable path by full name, but read below by bare name through
    // the search paths.
    const std::string folder = files->getWritablePath() + "json-config/";
    ASSERT_TRUE(files->createDirectory(folder));
    ASSERT_TRUE(files->writeStringToFile("{\"ROOM_COSTS\": [100, 500]}", folder + "baseConfig.json"));
    ASSERT_TRUE(files->writeStringToFile("[1, {\"a\": 2}]", folder + "list.json"));
    // Cut off after the colon, so the file can be read but its text cannot be parsed.
    ASSERT_TRUE(files->writeStringToFile("{\"broken\": ", folder + "broken.json"));

    // The search paths belong to a shared instance and would stay changed for later tests; this
    // copy is what gets put back at the end.
    const std::vector<std::string> saved = files->getSearchPaths();
    files->addSearchPath(folder, true);
    const ValueMap config = JsonController::getValueMapFromJsonFile("baseConfig.json", true);
    ASSERT_EQ(config.count("ROOM_COSTS"), 1u);
    EXPECT_EQ(config.at("ROOM_COSTS").asValueVector().at(1).asInt(), 500);
    EXPECT_EQ(JsonController::getValueVectorFromJsonFile("list.json").size(), 2u);
    // A broken text, a missing file and a root of the wrong kind all end in the same empty
    // container.
    EXPECT_TRUE(JsonController::getValueMapFromJsonFile("broken.json").empty());
    EXPECT_TRUE(JsonController::getValueMapFromJsonFile("missing.json").empty());
    EXPECT_TRUE(JsonController::getValueVectorFromJsonFile("baseConfig.json").empty());
    files->setSearchPaths(saved);
}
