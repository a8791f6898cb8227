#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Value.h"

// Still exported for Match/GameBot.cpp, which names engine classes unqualified; goes with it.

// The crash reporter's context record; the application shell defines and fills it.
struct CrashlyticsContext;

// Static helpers shared by the whole game: clocks, random numbers, device and platform, text and
// value-map utilities, and the display formatting of numbers and durations. UI thread only.
class Globals {
public:
    Globals() = delete;

    // Offset subtracted by serverMillisecondNow(); nothing changes it.
    static std::int64_t serverTimeDelta;
    // Decided by the first getCurrencySymbol() call and kept for the life of the process.
    static std::string currencySymbol;
    // Set once when the host has loaded the crash reporter; null means there is none. The loader
    // may run on another thread: it publishes the filled record with a release store, so readers
    // load with acquire.
    static std::atomic<CrashlyticsContext*> crashlytics_global_context;

    // Wall clock (the engine's clock, so tests run on virtual time).
    static std::int64_t millisecondNow();
    static std::int64_t secondNow();
    static std::int64_t serverMillisecondNow();

    // lo + lrand48() mod (hi - lo): lo <= result < hi, and lo when lo == hi. Not seeded here.
    static long getRand(long lo, long hi);
    // Uniform in [a, b], both included, from a fresh Mersenne Twister seeded by the system's
    // random device on every call.
    static int getUniformRand(int a, int b);
    // Tests: from here on getUniformRand draws from one generator seeded with seed (replayable
    // dice); unseedUniformRand() goes back to a fresh random device per call.
    static void seedUniformRand(std::uint32_t seed);
    static void unseedUniformRand();
    // The draw getUniformRand makes, on a caller's generator: rejection sampling that gives the
    // same numbers with every standard library (unlike std::uniform_int_distribution).
    static int drawUniform(std::mt19937& generator, int a, int b);

    // The shape of the engine's visible area: width / height above 0.67 is a tablet; strictly
    // between 0.6 and 0.67 a lower-dimension phone. Both false while there is no window.
    static bool isTablet();
    static bool isLowerDimension();
    // 1 Android, 2 iPhone or iPad, 3 Windows Runtime or Windows Phone 8, 0 anything else.
    static int getDevicePlatform();
    // "gplay", "iOS", "windows" or "unknown", as the server expects it.
    static std::string getInstallOS();
    static int getClientVersion();

    // Every occurrence of each key (in ascending key order) replaced by its value. The search for
    // a key resumes after the value just inserted, so a value that contains its key still ends.
    static std::string replaceTokens(std::string text, const std::map<std::string, std::string>& tokens);
    static bool startsWith(const std::string& text, const std::string& prefix);
    // Fields between delimiters as string Values: empty fields are kept, except that a final
    // delimiter adds none; an empty text gives no field.
    static engine::ValueVector splitString(const std::string& text, char delimiter);
    static std::string getShortName(const std::string& name);
    static std::string char_to_string(char c);
    static bool checkInValueMap(const engine::ValueMap& map, const std::string& key);
    static bool checkInValueMapWithType(const engine::ValueMap& map, const std::string& key, engine::Value::Type type);

    // Compact count in the Indian units: "12.34 K", "1.5 L", "1.23 Cr"; negatives unchanged.
    static std::string getShortNumber(std::int64_t n);
    // An amount in the Indian number system ("1,23,456"), optionally abbreviated to lakh / crore.
    static std::string getLocaleNumber(std::int64_t n, bool abbreviate, bool currencyPrefix, bool forceDecimals,
                                       bool thousands, bool longSuffix, bool trimZero);
    static std::string getCurrencySymbol(const std::string& code);
    // "1d 2:3", "1:2:5", "1:5" or "5": unpadded, seconds dropped when there are days.
    static std::string formatTimeEasy(std::int64_t seconds);
    // "mm:ss", each part at least two digits; the seconds are truncated to whole seconds.
    static std::string getTimeZeroZeroFormat(double seconds);

    static void profileStart(const std::string& name);
    static void profileStop(const std::string& name);
};

// A number with a power-of-thousand unit ("12.3 K") for values of five or more integer digits,
// otherwise the plain number. The text lives in a static buffer until the next call.
const char* scale(double value, int precision, const std::vector<std::string>& units);
// scale() with the units "", "K", "M", "B", "T", "Q", "Q", "S".
const char* sscale(double value, int precision);
