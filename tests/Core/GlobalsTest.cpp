/*
 * Pins down the exact results of the Globals helpers: clock, random numbers, text, value maps,
 * number and time formats, and device queries. Most tests run a table of inputs and expected
 * outputs through one function, with the boundary rows carrying the rules. Several helpers read
 * process-wide state such as the engine clock, the lrand48 sequence, the cached currency symbol,
 * the director's window and the target platform. Tests that touch such state set it first, and
 * guards or explicit resets keep much of it from leaking into the next test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Core/Globals.h"
#include "engine/2d/Director.h"
#include "engine/base/Clock.h"
#include "engine/base/Window.h"
#include "engine/platform/TargetPlatform.h"
#include "support/ClockGuard.h"

using namespace engine;

namespace {

using test_support::ClockGuard;

// The currency cache is process-wide: each test starts and ends with it empty.
class CurrencyGuard {
public:
    CurrencyGuard() { Globals::currencySymbol.clear(); }
    ~CurrencyGuard() { Globals::currencySymbol.clear(); }
};

}  // namespace

TEST(GlobalsClock, FollowsTheEngineClockWithSixtyFourBits) {
    ClockGuard guard;
    // 2100-01-01T00:00:00.123Z: beyond 32-bit seconds.
    engine::Clock::setVirtual(4102444800123LL);
    EXPECT_EQ(Globals::millisecondNow(), 4102444800123LL);
    EXPECT_EQ(Globals::secondNow(), 4102444800LL);
    // 123 + 1877 = 2000 ms, so the clock lands on a whole second, two seconds after the one read
    // before.
    engine::Clock::advance(1877);
    EXPECT_EQ(Globals::millisecondNow(), 4102444802000LL);
    EXPECT_EQ(Globals::secondNow(), 4102444802LL);
    // Two separate reads can be compared for equality because the virtual clock moves only when
    // told to.
    EXPECT_EQ(Globals::serverMillisecondNow(), Globals::millisecondNow());
}

TEST(GlobalsRandom, GetRandUsesTheProcessGeneratorAndExcludesTheUpperBound) {
    // Equal bounds give lo without drawing: the generator's sequence is untouched.
    srand48(99);
    const long first = lrand48();
    srand48(99);
    EXPECT_EQ(Globals::getRand(4, 4), 4);
    EXPECT_EQ(lrand48(), first);

    // A seeded sequence replays: lo + r mod (hi - lo) with r from lrand48.
    srand48(7);
    const long r = lrand48();
    // Seeding again rewinds the sequence, so getRand draws the same r that was just read.
    srand48(7);
    EXPECT_EQ(Globals::getRand(10, 15), 10 + r % 5);

    std::set<long> seen;
    // The seed above still drives these draws, so the loop sees the same numbers on each run.
    for (int i = 0; i < 500; ++i) {
        const long v = Globals::getRand(0, 2);
        ASSERT_TRUE(v == 0 || v == 1) << v;
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 2u);
    // lrand48 is never negative, so r mod 6 is 0 to 5 and the results run from -3 to 2.
    for (int i = 0; i < 200; ++i) {
        const long v = Globals::getRand(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
    }
}

TEST(GlobalsRandom, UniformRandCoversBothBounds) {
    std::set<int> seen;
    // With 2000 draws over seven values, missing one by chance is practically impossible, so the
    // size check below is not flaky.
    for (int i = 0; i < 2000; ++i) {
        const int v = Globals::getUniformRand(0, 6);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(Globals::getUniformRand(3, 3), 3);
}

TEST(GlobalsRandom, UniformDrawIsTheSameOnEveryStandardLibrary) {
    // The default-seeded MT19937 starts 3499211612, 581869302, 3890346734, 3586334585,
    // 545404204; each draw divided by floor((2^32 - 1) / range).
    std::mt19937 dice;
    int faces[5];
    for (int& f : faces) f = Globals::drawUniform(dice, 0, 6);
    EXPECT_EQ(std::vector<int>(faces, faces + 5), (std::vector<int>{5, 0, 6, 5, 0}));

    // Now the range is 6 and the divisor 715827882, with the lower bound 1 added: 3499211612 gives
    // 4 + 1 = 5, and 3586334585 gives 5 + 1 = 6.
    std::mt19937 oneToSix;
    for (int& f : faces) f = Globals::drawUniform(oneToSix, 1, 6);
    EXPECT_EQ(std::vector<int>(faces, faces + 5), (std::vector<int>{5, 1, 6, 6, 1}));

    // The whole int range has no room for a rejection: every draw maps to one number.
    std::mt19937 full;
    // The sum is taken in 64 bits because the draw does not fit an int; the result, 1351727964,
    // does.
    EXPECT_EQ(Globals::drawUniform(full, INT32_MIN, INT32_MAX), INT32_MIN + static_cast<std::int64_t>(3499211612u));
}

TEST(GlobalsText, ReplaceTokens) {
    struct Case {
        const char* text;
        std::map<std::string, std::string> tokens;
        const char* expected;
    };
    // With A to B and B to C, "A" becomes "B" and then "C". With A to B and B to A, "B" has no A
    // to replace at first, so only the second key acts and gives "A". An empty key is ignored; it
    // would otherwise match everywhere.
    const Case cases[] = {
        {"Join %CODE% now, code %CODE%!", {{"%CODE%", "AB12"}}, "Join AB12 now, code AB12!"},
        {"%COUNT% of %COUNT_ALL%", {{"%COUNT%", "3"}, {"%COUNT_ALL%", "9"}}, "3 of 9"},
        // A value holding its own key is inserted once per occurrence and the search moves on.
        {"CODE and CODE", {{"CODE", "xCODEx"}}, "xCODEx and xCODEx"},
        {"%X%", {{"%X%", "%X%%X%"}}, "%X%%X%"},
        // Keys apply in ascending order, each to the text the earlier ones left.
        {"A", {{"A", "B"}, {"B", "C"}}, "C"},
        {"B", {{"A", "B"}, {"B", "A"}}, "A"},
        {"left alone", {{"", "boom"}, {"XXXX", "y"}}, "left alone"},
        {"", {{"a", "b"}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Globals::replaceTokens(c.text, c.tokens), c.expected) << c.text;
}

TEST(GlobalsText, SplitStringAndShortName) {
    // Checks that each field is a string Value, then unwraps it so the lists can be compared
    // directly.
    auto fields = [](const std::string& text, char delimiter) {
        std::vector<std::string> out;
        for (const Value& v : Globals::splitString(text, delimiter)) {
            EXPECT_EQ(v.getType(), Value::Type::STRING);
            out.push_back(v.asString());
        }
        return out;
    };
    using Fields = std::vector<std::string>;
    // A delimiter ends a field, and nothing is added after the last one. So "a," has one field and
    // "a,," has two, while a leading or doubled delimiter does yield an empty field.
    EXPECT_EQ(fields("a,,b", ','), (Fields{"a", "", "b"}));
    EXPECT_EQ(fields("a,", ','), (Fields{"a"}));
    EXPECT_EQ(fields(",a", ','), (Fields{"", "a"}));
    EXPECT_EQ(fields("", ','), Fields{});
    EXPECT_EQ(fields(",", ','), (Fields{""}));
    EXPECT_EQ(fields("a,,", ','), (Fields{"a", ""}));
    EXPECT_EQ(fields("no delimiter", ','), (Fields{"no delimiter"}));

    EXPECT_EQ(Globals::getShortName("Ravi Kumar Sharma"), "Ravi");
    EXPECT_EQ(Globals::getShortName("Ravi"), "Ravi");
    // The name is cut at the first space, even when nothing stands before it. A name whose only
    // space is at the end comes back whole, space included.
    EXPECT_EQ(Globals::getShortName(" Ravi"), "");
    EXPECT_EQ(Globals::getShortName("Ravi "), "Ravi ");
    EXPECT_EQ(Globals::char_to_string('x'), "x");
}

TEST(GlobalsText, StartsWith) {
    EXPECT_TRUE(Globals::startsWith("KD:user:pid", "KD:user:"));
    EXPECT_TRUE(Globals::startsWith("abc", "abc"));
    EXPECT_TRUE(Globals::startsWith("abc", ""));
    EXPECT_FALSE(Globals::startsWith("ab", "abc"));
    EXPECT_FALSE(Globals::startsWith("KD:User:pid", "KD:user:"));
}

TEST(GlobalsValues, KeyChecks) {
    ValueMap map{{"null", Value::Null}, {"map", Value(ValueMap{})}, {"n", Value(5)}};
    // A key that holds null still counts as present.
    EXPECT_TRUE(Globals::checkInValueMap(map, "null"));
    EXPECT_TRUE(Globals::checkInValueMap(map, "n"));
    EXPECT_FALSE(Globals::checkInValueMap(map, "N"));
    EXPECT_FALSE(Globals::checkInValueMap(map, ""));

    // The comparison is against the stored type, so this holds only while a map's type number is
    // 10.
    EXPECT_TRUE(Globals::checkInValueMapWithType(map, "map", static_cast<Value::Type>(10)));
    EXPECT_TRUE(Globals::checkInValueMapWithType(map, "null", Value::Type::NONE));
    // The literal 5 is stored as a plain int, and the check does not treat a wider integer type as
    // a match.
    EXPECT_FALSE(Globals::checkInValueMapWithType(map, "n", Value::Type::INT64));
    // A missing key is not the same as a null value, even when the type asked for is NONE.
    EXPECT_FALSE(Globals::checkInValueMapWithType(map, "missing", Value::Type::NONE));
    EXPECT_EQ(map.size(), 3u);  // the checks add nothing
}

TEST(GlobalsFormat, ShortNumber) {
    struct Case {
        std::int64_t n;
        const char* text;
    };
    // Digits are cut, not rounded: 99999 is 99.99 K. There are two decimals below 100 units and
    // one from there on. An exact multiple shows none, and otherwise a final zero of the two is
    // dropped, so 12005 goes from 12.00 to "12.0 K". Negative numbers and those under 10000 stay
    // plain.
    const Case cases[] = {
        {9999, "9999"},           {10000, "10 K"},          {12345, "12.34 K"},     {12300, "12.3 K"},
        {12005, "12.0 K"},        {150000, "1.5 L"},        {1234567, "12.34 L"},   {12345678, "1.23 Cr"},
        {1000000001, "100.0 Cr"}, {1500000000, "150 Cr"},   {-123456, "-123456"},   {99999, "99.99 K"},
        {100000, "1 L"},          {10000000, "1 Cr"},       {0, "0"},               {9999999, "99.99 L"},
        {999999999, "99.99 Cr"},  {1234567890, "123.4 Cr"}, {100500, "1.0 L"},
        {INT64_MAX, "922337203685.4 Cr"},
    };
    for (const Case& c : cases) EXPECT_EQ(Globals::getShortNumber(c.n), c.text) << c.n;
}

TEST(GlobalsFormat, LocaleNumber) {
    // The row with the currency prefix needs an empty cache, or a symbol left by an earlier call
    // would be printed.
    CurrencyGuard currency;
    struct Case {
        std::int64_t n;
        // The flags are passed by position in this same order, so a swapped pair would still
        // compile.
        bool abbreviate, currencyPrefix, forceDecimals, thousands, longSuffix, trimZero;
        const char* text;
    };
    const bool T = true, F = false;
    // Grouping is Indian: three digits, then pairs, as in 1,23,456. In the first block 99998 is
    // still shortened while 99999 is grouped, and the thousands flag turns the latter into 99.99
    // K. Forced decimals make 200 Cr read "200.0 Cr". Trimming takes one zero from two decimals,
    // so 1.00 becomes 1.0, but leaves 150.0 alone.
    const Case cases[] = {
        // The flags every caller passes.
        {5000, T, F, T, F, F, F, "5000"},
        {12345, T, F, T, F, F, F, "12.34 K"},
        {99998, T, F, T, F, F, F, "99.99 K"},
        {99999, T, F, T, F, F, F, "99,999"},
        {100000, T, F, T, F, F, F, "1.00 L"},
        {150000, T, F, T, F, F, F, "1.50 L"},
        {9999999, T, F, T, F, F, F, "99.99 L"},
        {10000000, T, F, T, F, F, F, "1.00 Cr"},
        {12345678, T, F, T, F, F, F, "1.23 Cr"},
        {1234567890, T, F, T, F, F, F, "123.4 Cr"},
        {2000000000, T, F, T, F, F, F, "200.0 Cr"},
        {12345678901LL, T, F, T, F, F, F, "1,234.5 Cr"},
        {-5000000, T, F, T, F, F, F, "-5000000"},
        // All flags clear: grouped, abbreviated only above ten million.
        {123456, F, F, F, F, F, F, "1,23,456"},
        {1234567, F, F, F, F, F, F, "12,34,567"},
        {10000000, F, F, F, F, F, F, "1,00,00,000"},
        {10000001, F, F, F, F, F, F, "1.00 Cr"},
        {20000000, F, F, F, F, F, F, "2 Cr"},
        // The other flags.
        {99999, T, F, T, T, F, F, "99.99 K"},
        {99999, T, F, F, T, T, F, "99 Thousand"},
        {150000, T, F, F, F, F, F, "1.50 L"},
        {200000, T, F, F, F, T, F, "2 Lakh"},
        {150000, T, F, F, F, F, T, "1.5 L"},
        {100000, T, F, T, F, F, T, "1.0 L"},
        {1500000000, T, F, T, F, T, T, "150.0 Crore"},
        {123456, F, T, F, F, F, F, "Rs1,23,456"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Globals::getLocaleNumber(c.n, c.abbreviate, c.currencyPrefix, c.forceDecimals, c.thousands,
                                           c.longSuffix, c.trimZero),
                  c.text)
            << c.n;
    }
}

TEST(GlobalsFormat, CurrencySymbolIsFixedByTheFirstCall) {
    const std::pair<const char*, const char*> symbols[] = {
        {"INR", "Rs"}, {"GBP", "\xC2\xA3"}, {"EUR", "\xE2\x82\xAC"}, {"JPY", "\xEF\xBF\xA5"}, {"USD", "$"}, {"", "$"},
    };
    for (const auto& [code, symbol] : symbols) {
        // A fresh guard for each row empties the cache; without it every row would get the first
        // row's "Rs".
        CurrencyGuard currency;
        EXPECT_EQ(Globals::getCurrencySymbol(code), symbol) << code;
    }
    CurrencyGuard currency;
    EXPECT_EQ(Globals::getCurrencySymbol("INR"), "Rs");
    // The code is ignored once a symbol is cached, so EUR still gives "Rs".
    EXPECT_EQ(Globals::getCurrencySymbol("EUR"), "Rs");
}

TEST(GlobalsFormat, Durations) {
    // Parts are not padded: 3725 = 3600 + 2 * 60 + 5 gives "1:2:5". From one day on the seconds
    // are dropped, so 90061 shows days, hours and minutes only.
    const std::pair<std::int64_t, const char*> easy[] = {
        {5, "5"},       {65, "1:5"},        {3725, "1:2:5"}, {90061, "1d 1:1"}, {86400, "1d 0:0"},
        {0, "0"},       {60, "1:0"},        {3600, "1:0:0"}, {59, "59"},        {172799, "1d 23:59"},
        {8640000000LL, "100000d 0:0"},
    };
    for (const auto& [seconds, text] : easy) EXPECT_EQ(Globals::formatTimeEasy(seconds), text) << seconds;

    // Fractions are cut, so 75.9 becomes 01:15. Minutes are not folded into hours, as 6000 shows,
    // and a huge or not-a-number input falls back to 00:00.
    const std::pair<double, const char*> zeroZero[] = {
        {75.9, "01:15"}, {6000, "100:00"}, {0, "00:00"}, {9.99, "00:09"}, {600, "10:00"},
        {1e300, "00:00"}, {std::nan(""), "00:00"},
    };
    for (const auto& [seconds, text] : zeroZero) EXPECT_EQ(Globals::getTimeZeroZeroFormat(seconds), text) << seconds;
}

TEST(GlobalsFormat, ScaleWithThousandUnits) {
    EXPECT_STREQ(sscale(999, 0), "999");
    // The second argument is the number of decimals. Values under ten thousand stay unscaled, yet
    // 2500000 goes on to 2.50 M rather than stopping at 2500 K.
    EXPECT_STREQ(sscale(9999.5, 1), "9999.5");
    EXPECT_STREQ(sscale(12345, 1), "12.3 K");
    EXPECT_STREQ(sscale(2500000, 2), "2.50 M");
    EXPECT_STREQ(sscale(-12345, 0), "-12 K");
    EXPECT_STREQ(scale(5e6, 0, {"", "k"}), "5000 k");  // stops at the last unit
}

TEST(GlobalsDevice, ScreenShapeFromTheVisibleArea) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    EXPECT_FALSE(Globals::isTablet());  // no window yet
    EXPECT_FALSE(Globals::isLowerDimension());

    struct Case {
        float frameWidth, frameHeight;
        bool designed;  // the game's 300 x 450 fixed-width design, else the frame itself is seen
        bool tablet, lowerDimension;
    };
    // The tests turn on width divided by height. Above 0.67 is a tablet, strictly between 0.6 and
    // 0.67 is the lower dimension, and both exact limits are neither. A zero height must also
    // answer neither.
    const Case cases[] = {
        {67, 100, false, false, false},  // exactly 0.67
        {60, 100, false, false, false},  // exactly 0.6
        {671, 1000, false, true, false},
        {669, 1000, false, false, true},
        {601, 1000, false, false, true},
        {1536, 2048, true, true, false},   // 4:3 tablet
        {600, 900, true, false, true},     // 2:3
        {1080, 1920, true, false, false},  // 16:9 phone
        {100, 0, false, false, false},
    };
    for (const Case& c : cases) {
        // Drops the previous row's window and design size, so rows without a design really see
        // their own frame.
        director->reset();
        director->setWindow(engine::Window::create("LudoMarsh", engine::Size(c.frameWidth, c.frameHeight)));
        // The width stays 300 and the visible height follows the frame: 1536 x 2048 gives 300 x
        // 400, or 0.75, and 600 x 900 gives 300 x 450, about 0.667.
        if (c.designed) director->setDesignResolutionSize(300.f, 450.f, engine::ResolutionPolicy::FIXED_WIDTH);
        EXPECT_EQ(Globals::isTablet(), c.tablet) << c.frameWidth << "x" << c.frameHeight;
        EXPECT_EQ(Globals::isLowerDimension(), c.lowerDimension) << c.frameWidth << "x" << c.frameHeight;
    }
    director->reset();
}

TEST(GlobalsDevice, ClientVersion) {
    // A fixed number, so raising the client version means changing this line too.
    EXPECT_EQ(Globals::getClientVersion(), 43);
}

// The platform code and the install-OS text the server gets, for every target platform.
TEST(GlobalsDevice, DevicePlatformAndInstallOsPerTargetPlatform) {
    using engine::TargetPlatform;
    struct Case {
        TargetPlatform platform;
        int code;
        const char* installOs;
    } cases[] = {
        {TargetPlatform::OS_ANDROID, 1, "gplay"},   {TargetPlatform::OS_IPHONE, 2, "iOS"},
        {TargetPlatform::OS_IPAD, 2, "iOS"},        {TargetPlatform::OS_WINRT, 3, "windows"},
        {TargetPlatform::OS_WP8, 3, "windows"},     {TargetPlatform::OS_MAC, 0, "unknown"},
        {TargetPlatform::OS_WINDOWS, 0, "unknown"}, {TargetPlatform::OS_LINUX, 0, "unknown"},
        {TargetPlatform::OS_UNKNOWN, 0, "unknown"},
    };
    // The target platform is process-wide. The checks below are EXPECTs, which do not leave the
    // test, so a mismatch still reaches the restore at the end.
    const TargetPlatform saved = engine::getTargetPlatform();
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::targetPlatformName(c.platform));
        engine::setTargetPlatform(c.platform);
        EXPECT_EQ(Globals::getDevicePlatform(), c.code);
        EXPECT_EQ(Globals::getInstallOS(), c.installOs);
    }
    engine::setTargetPlatform(saved);
}
