/*
 * Checks how a dynamically typed value converts, compares, copies and moves. One table sends a
 * value of each tested kind through the five conversions, and the tests after it cover rules a
 * table row cannot show, such as NaN, type numbers and nested containers. Each test builds its own
 * values; the one shared object is Value::Null, which has to stay null whatever is read through
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueMapIntKey;
using engine::ValueVector;

namespace {

// One row of the table: a value and the result expected from each conversion of it. The name
// serves only to identify a failing row.
struct ConversionCase {
    const char* name;
    Value value;
    int asInt;
    std::int64_t asLong;
    double asDouble;
    bool asBool;
    const char* asString;
};

TEST(Value, ConversionsTable) {
    // Above the 32-bit maximum of 2147483647, so asInt has to clamp while asLong returns the
    // number whole.
    const std::int64_t big = 5000000000LL;
    const ConversionCase cases[] = {
        {"null", Value(), 0, 0, 0.0, false, ""},
        {"int", Value(42), 42, 42, 42.0, true, "42"},
        {"negative int", Value(-7), -7, -7, -7.0, true, "-7"},
        {"int64 beyond 32 bits", Value(big), std::numeric_limits<int>::max(), big, 5e9, true, "5000000000"},
        {"unsigned", Value(4000000000u), std::numeric_limits<int>::max(), 4000000000LL, 4e9, true, "4000000000"},
        {"byte", Value(static_cast<unsigned char>(200)), 200, 200, 200.0, true, "200"},
        {"double truncates", Value(3.9), 3, 3, 3.9, true, "3.9"},
        {"negative double truncates", Value(-3.9), -3, -3, -3.9, true, "-3.9"},
        {"whole double", Value(5.0), 5, 5, 5.0, true, "5"},
        {"float", Value(0.5f), 0, 0, 0.5, true, "0.5"},
        {"huge double clamps", Value(1e300), std::numeric_limits<int>::max(), std::numeric_limits<std::int64_t>::max(), 1e300, true, "1e+300"},
        {"bool true", Value(true), 1, 1, 1.0, true, "true"},
        {"bool false", Value(false), 0, 0, 0.0, false, "false"},
        {"text leading digits", Value("12abc"), 12, 12, 12.0, true, "12abc"},
        {"text with spaces and sign", Value("  -34 x"), -34, -34, -34.0, true, "  -34 x"},
        {"text without digits", Value("abc"), 0, 0, 0.0, true, "abc"},
        {"text zero", Value("0"), 0, 0, 0.0, false, "0"},
        {"text false", Value("false"), 0, 0, 0.0, false, "false"},
        {"empty text", Value(""), 0, 0, 0.0, false, ""},
        {"text fraction", Value("2.75"), 2, 2, 2.75, true, "2.75"},
        {"text 64-bit", Value("9000000000"), std::numeric_limits<int>::max(), 9000000000LL, 9e9, true, "9000000000"},
        {"vector", Value(ValueVector{Value(1)}), 0, 0, 0.0, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0, 0.0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asLong(), c.asLong);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, NanConvertsToZeroWithoutUndefinedBehaviour) {
    // Casting NaN to an integer is undefined in C++, so the conversion has to catch it before any
    // cast.
    Value v(std::nan(""));
    EXPECT_EQ(v.asInt(), 0);
    EXPECT_EQ(v.asLong(), 0);
    EXPECT_EQ(v.asUnsignedInt(), 0u);
}

TEST(Value, TypeNumbersAreStable) {
    // The bare number pins the enumerator's value, so reordering or inserting types ahead of it
    // fails here.
    EXPECT_EQ(static_cast<int>(Value(ValueMap{}).getType()), 10);
    EXPECT_EQ(Value(1LL << 40).getType(), Value::Type::INT64);
    // The type follows the argument's C++ type and not its size: 5 would fit an int, yet stays
    // INT64.
    EXPECT_EQ(Value(static_cast<std::int64_t>(5)).getType(), Value::Type::INT64);
    EXPECT_EQ(Value(ValueMapIntKey{}).getType(), Value::Type::INT_KEY_MAP);
    EXPECT_EQ(Value(std::string("x")).getType(), Value::Type::STRING);
    EXPECT_TRUE(Value::Null.isNull());
}

TEST(Value, EqualityComparesNumbersAcrossIntegerKinds) {
    EXPECT_EQ(Value(3), Value(3));
    EXPECT_EQ(Value(3), Value(static_cast<std::int64_t>(3)));
    EXPECT_NE(Value(3), Value(4));
    // Equality does not convert between text and number, although asInt would read "3" as 3.
    EXPECT_NE(Value(3), Value("3"));
    // 1.5 is exact in both float and double, so widening changes nothing; 0.1 and 0.1f would
    // differ.
    EXPECT_EQ(Value(1.5), Value(1.5f));
    EXPECT_EQ(Value(), Value::Null);
    EXPECT_EQ(Value(ValueVector{Value(1), Value("a")}), Value(ValueVector{Value(1), Value("a")}));
    EXPECT_NE(Value(ValueMap{{"a", Value(1)}}), Value(ValueMap{{"a", Value(2)}}));
}

TEST(Value, CopiesAreDeepAndMovesLeaveNull) {
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value(2)})}});
    Value copy = original;
    // Changes a vector two levels down, which a shallow copy would share with the original.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(copy.asValueMap().at("list").asValueVector().size(), 3u);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_EQ(moved.asValueMap().at("list").asValueVector().size(), 3u);

    Value self(7);
    // An assignment that released its own content before copying would lose the 7.
    self = self;
    EXPECT_EQ(self.asInt(), 7);
}

TEST(Value, ReadingAContainerOfTheWrongKindChangesNothing) {
    Value text("keep me");
    // The value is not const, so an accessor could turn it into an empty map here; the text check
    // below shows it does not.
    EXPECT_TRUE(text.asValueMap().empty());
    EXPECT_TRUE(text.asValueVector().empty());
    EXPECT_TRUE(text.asIntKeyMap().empty());
    EXPECT_EQ(text.asString(), "keep me");
    const Value& shared = Value::Null;
    EXPECT_TRUE(shared.asValueMap().empty());
    EXPECT_TRUE(Value::Null.isNull());
}

TEST(Value, MapsIterateInSortedKeyOrder) {
    ValueMap m{{"b", Value(2)}, {"a", Value(1)}, {"c", Value(3)}};
    std::string order;
    for (const auto& entry : m) order += entry.first;
    EXPECT_EQ(order, "abc");
}

}  // namespace
