/*
 * Checks readJson, which parses a text into a rapidjson document and reports success as a bool,
 * with an optional error message. The cases cover the verdicts of a parsing suite, a limit on
 * nesting, exact number values, and the refusal of anything but one complete document.
 * JsonReadOptions loosens or tightens the rules for a single call.
 */
#include "engine/base/JsonReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/JsonTestText.h"

using engine::JsonReadOptions;
using engine::readJson;
using test_support::nestedJson;

namespace {

TEST(JsonReaderTest, TheJsonSuiteIsJudgedAsTheStandardSays) {
    const auto suite = test_support::jsonParsingSuite();
    ASSERT_GT(suite.size(), 300u);
    for (const auto& file : suite) {
        SCOPED_TRACE(file.name);
        rapidjson::Document document;
        const bool read = readJson(file.text, document);
        // The name prefix gives the verdict: y_ must be read and n_ refused. Other files may go
        // either way, but reading them must still return.
        if (file.name.rfind("y_", 0) == 0) {
            EXPECT_TRUE(read);
        } else if (file.name.rfind("n_", 0) == 0) {
            EXPECT_FALSE(read);
        }
    }
}

TEST(JsonReaderTest, NestingIsBoundedWithoutRecursion) {
    struct Case {
        std::string text;
        bool read;
    };
    const int bound = JsonReadOptions::kDefaultMaxDepth;
    const std::vector<Case> cases = {
        {nestedJson(bound, "[", "1", "]"), true},
        {nestedJson(bound + 1, "[", "1", "]"), false},
        {nestedJson(bound, "{\"k\":", "{}", "}"), false},  // the inner {} is one level more
        {nestedJson(bound - 1, "{\"k\":", "{}", "}"), true},
        {std::string(1000000, '['), false},  // a recursive parse overflows the stack here
        {nestedJson(200000, "[", "", "]"), false},
        {nestedJson(1000000, "{\"a\":", "0", "}"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + " bytes)");
        rapidjson::Document document;
        std::string error;
        EXPECT_EQ(readJson(c.text, document, JsonReadOptions(), &error), c.read) << error;
        // Even the million unclosed brackets must fail for depth, not for the missing end, which
        // shows that reading stops at the limit.
        if (!c.read && c.text.size() > 100000) {
            EXPECT_NE(error.find("nested deeper than 1024 levels"), std::string::npos) << error;
        }
    }
    JsonReadOptions shallow;
    shallow.maxDepth = 2;
    rapidjson::Document document;
    EXPECT_TRUE(readJson("[[1]]", document, shallow));
    // The document still holds [[1]] from the call before, so the null check below shows that a
    // failed read clears old content.
    EXPECT_FALSE(readJson("[[[1]]]", document, shallow));
    EXPECT_TRUE(document.IsNull()) << "a refused text leaves nothing behind";
}

TEST(JsonReaderTest, NumbersKeepTheirValue) {
    rapidjson::Document document;
    // Values at the edges of the types: 18446744073709551616 is 2^64, one past the largest
    // unsigned integer, so it turns into a double; 1e-400 is below the smallest double and becomes
    // 0. The comparisons are exact, so a last-digit rounding error fails.
    ASSERT_TRUE(readJson("[-9223372036854775808, 18446744073709551615, 0.1, 1e-400, 1767225600.123456, "
                         "18446744073709551616, 2.2250738585072011e-308]",
                         document));
    EXPECT_EQ(document[0].GetInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(document[1].GetUint64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(document[2].GetDouble(), 0.1);
    EXPECT_EQ(document[3].GetDouble(), 0.0);
    EXPECT_EQ(document[4].GetDouble(), 1767225600.123456);
    EXPECT_TRUE(document[5].IsDouble());
    EXPECT_EQ(document[6].GetDouble(), 2.2250738585072011e-308);

    EXPECT_FALSE(readJson("[1e400]", document)) << "too large for a double";
    EXPECT_FALSE(readJson("[NaN]", document)) << "not JSON unless asked for";
    JsonReadOptions nan;
    nan.nanAndInfinity = true;
    ASSERT_TRUE(readJson("[NaN, Infinity, -Infinity, 1.5]", document, nan));
    EXPECT_TRUE(std::isnan(document[0].GetDouble()));
    EXPECT_EQ(document[1].GetDouble(), HUGE_VAL);
    EXPECT_EQ(document[2].GetDouble(), -HUGE_VAL);
    EXPECT_EQ(document[3].GetDouble(), 1.5);
    EXPECT_FALSE(readJson("[1e400]", document, nan)) << "only the literals are infinite";
    EXPECT_FALSE(readJson("[Nan]", document, nan));
}

TEST(JsonReaderTest, OnlyOneWholeDocumentIsRead) {
    // The explicit lengths 5 and 7 keep the embedded zero bytes, at which a string built from the
    // bare literal would end.
    const std::vector<std::string> refused = {
        "", " ", "{} {}", "{}x", std::string("{}\0{}", 5), std::string("[\"a\0b\"]", 7), "[1,]", "{\"a\" 1}",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        rapidjson::Document document;
        std::string error;
        EXPECT_FALSE(readJson(text, document, JsonReadOptions(), &error));
        EXPECT_FALSE(error.empty());
    }
    rapidjson::Document document;
    EXPECT_TRUE(readJson(" {\"a\": [1, \"\\u0000\"]} \n", document));
    // An escaped zero is allowed where the raw byte is refused, and the length of 1 shows it does
    // not cut the string short.
    EXPECT_EQ(document["a"][1].GetStringLength(), 1u);
    EXPECT_FALSE(readJson(nullptr, 0, document));
}

}  // namespace
