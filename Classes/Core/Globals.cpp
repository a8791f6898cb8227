/*
 * A set of static helpers for clock readings, random draws, device class, text handling and the
 * display of numbers and times. Most depend on their arguments alone, but some share state:
 * serverTimeDelta shifts the server clock, currencySymbol keeps the first symbol chosen, and a
 * seeded generator, when present, feeds getUniformRand. The number formatters cut digits from the
 * decimal text instead of dividing, so they shorten without rounding.
 */
#include "Core/Globals.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/2d/Director.h"
#include "engine/platform/TargetPlatform.h"

using namespace engine;

// Local time minus server time in milliseconds: with a local clock of 10,000 and a delta of 400
// the server time is 9,600. Until it is set, server time equals local time.
std::int64_t Globals::serverTimeDelta = 0;
std::string Globals::currencySymbol;
std::atomic<CrashlyticsContext*> Globals::crashlytics_global_context{nullptr};

namespace {

// "." and the first `digits` characters of `s` from `from` (fewer when `s` ends first).
std::string decimalsOf(const std::string& s, std::size_t from, std::size_t digits) {
    // The start must not lie past the end of s, or substr throws; callers abbreviate only numbers
    // with more digits than they cut.
    return "." + s.substr(from, digits);
}

// One final "0" goes; a bare "." then gets its "0" back ("12.0 K", never "12. K").
void trimOneZero(std::string& decimals) {
    // ".50" becomes ".5" and ".00" becomes ".0", while ".05" stays as it is.
    if (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    if (!decimals.empty() && decimals.back() == '.') decimals.push_back('0');
}

// Indian grouping: the last three digits, then pairs ("1234567" -> "12,34,567").
std::string groupIndian(const std::string& digits) {
    if (digits.size() <= 3) return digits;
    std::string head = digits.substr(0, digits.size() - 3);
    std::string out;
    // An odd leading digit goes alone so that the rest splits into pairs: "123456" has the head
    // "123", giving "1", "23" and then "1,23,456".
    std::size_t first = head.size() % 2;
    if (first) out = head.substr(0, 1);
    for (std::size_t i = first; i < head.size(); i += 2) {
        if (!out.empty()) out += ',';
        out += head.substr(i, 2);
    }
    return out + "," + digits.substr(digits.size() - 3);
}

// Width / height of the visible area, in double so that a ratio of exactly 0.67 compares equal
// to the literal; 0 without a usable size.
double visibleRatio() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    // Written as a negated comparison so that a NaN height is rejected along with zero and
    // negative ones.
    if (!(size.height > 0.f) || !std::isfinite(size.width) || !std::isfinite(size.height)) return 0.0;
    return static_cast<double>(size.width) / static_cast<double>(size.height);
}

}  // namespace

std::int64_t Globals::millisecondNow() {
    return engine::Clock::nowMilliseconds();
}

std::int64_t Globals::secondNow() {
    return engine::Clock::nowSeconds();
}

std::int64_t Globals::serverMillisecondNow() {
    return millisecondNow() - serverTimeDelta;
}

long Globals::getRand(long lo, long hi) {
    // Equal bounds would make the width 0 and the remainder below a division by zero.
    if (lo == hi) return lo;
    // The width is taken unsigned so that no pair of bounds overflows. For lo > hi the
    // truncating remainder of the plain formula gives the same as the width lo - hi.
    unsigned long width = lo < hi ? static_cast<unsigned long>(hi) - static_cast<unsigned long>(lo)
                                  : static_cast<unsigned long>(lo) - static_cast<unsigned long>(hi);
    // lrand48 yields 0 to 2^31 - 1. The remainder stays below the width, so with lo < hi the upper
    // bound is never returned: bounds 1 and 6 give 1 to 5.
    unsigned long r = static_cast<unsigned long>(lrand48());
    return static_cast<long>(static_cast<unsigned long>(lo) + r % width);
}

int Globals::drawUniform(std::mt19937& generator, int a, int b) {
    if (b < a) std::swap(a, b);
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
    const std::uint64_t draws = std::uint64_t{std::mt19937::max()} + 1;  // 2^32
    std::uint64_t draw = generator();
    // The full 32-bit range needs no scaling, and below its scaling would be 0, which leaves no
    // draw acceptable.
    if (range == draws) return static_cast<int>(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(draw));
    const std::uint64_t scaling = std::uint64_t{4294967295u} / range;
    // Draws at or above the limit are thrown away so that every result has equally many draws
    // behind it. For 1 to 6 the scaling is 715827882 and the limit 4294967292, so only the top
    // four of the 2^32 values are drawn again.
    const std::uint64_t limit = scaling * range;
    while (draw >= limit) draw = generator();
    return static_cast<int>(a + static_cast<std::int64_t>(draw / scaling));
}

namespace {

std::unique_ptr<std::mt19937>& seededUniform() {
    // An empty pointer means unseeded; getUniformRand then builds a fresh generator for each call.
    static std::unique_ptr<std::mt19937> generator;
    return generator;
}

}  // namespace

void Globals::seedUniformRand(std::uint32_t seed) {
    seededUniform() = std::make_unique<std::mt19937>(seed);
}

void Globals::unseedUniformRand() { seededUniform().reset(); }

int Globals::getUniformRand(int a, int b) {
    if (std::mt19937* seeded = seededUniform().get()) return drawUniform(*seeded, a, b);
    std::random_device device;
    std::mt19937 generator(device());
    return drawUniform(generator, a, b);
}

bool Globals::isTablet() {
    // A ratio of exactly 0.67 counts neither as tablet nor as lower dimension. 768 by 1024 gives
    // 0.75, a tablet; 640 by 960 gives about 0.667, a lower dimension.
    return visibleRatio() > 0.67;
}

bool Globals::isLowerDimension() {
    const double ratio = visibleRatio();
    return ratio > 0.6 && ratio < 0.67;
}

int Globals::getDevicePlatform() {
    switch (engine::getTargetPlatform()) {
        case engine::TargetPlatform::OS_ANDROID: return 1;
        case engine::TargetPlatform::OS_IPHONE:
        case engine::TargetPlatform::OS_IPAD: return 2;
        case engine::TargetPlatform::OS_WINRT:
        case engine::TargetPlatform::OS_WP8: return 3;
        default: return 0;
    }
}

std::string Globals::getInstallOS() {
    switch (getDevicePlatform()) {
        case 1: return "gplay";
        case 2: return "iOS";
        case 3: return "windows";
        default: return "unknown";
    }
}

int Globals::getClientVersion() {
    return 43;
}

std::string Globals::replaceTokens(std::string text, const std::map<std::string, std::string>& tokens) {
    // Tokens are applied in key order over the text so far, so a later key can also match what an
    // earlier value inserted: a to b, then b to c, turns "a" into "c".
    for (const auto& [key, value] : tokens) {
        if (key.empty()) continue;  // would match everywhere and never end
        std::size_t pos = text.find(key);
        while (pos != std::string::npos) {
            text.replace(pos, key.size(), value);
            // Resumes behind the inserted value, so a value that contains its own key does not
            // loop forever.
            pos = text.find(key, pos + value.size());
        }
    }
    return text;
}

bool Globals::startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

ValueVector Globals::splitString(const std::string& text, char delimiter) {
    ValueVector fields;
    std::size_t start = 0;
    // Empty fields between delimiters are kept and one after a final delimiter is not: "a,,b"
    // gives three fields, "a," gives one, and an empty text none.
    while (start < text.size()) {
        std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos) end = text.size();
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::string Globals::getShortName(const std::string& name) {
    ValueVector fields = splitString(name, ' ');
    if (fields.size() < 2) return name;
    return fields.front().asString();
}

std::string Globals::char_to_string(char c) {
    return std::string(1, c);
}

bool Globals::checkInValueMap(const ValueMap& map, const std::string& key) {
    return map.find(key) != map.end();
}

bool Globals::checkInValueMapWithType(const ValueMap& map, const std::string& key, Value::Type type) {
    auto it = map.find(key);
    return it != map.end() && it->second.getType() == type;
}

std::string Globals::getShortNumber(std::int64_t n) {
    const std::string s = std::to_string(n);
    const std::size_t length = s.size();
    // Numbers up to 9999 and negative ones are shown in full, so the code below sees at least five
    // digits and no sign.
    if (length <= 4 || n < 0) return s;

    const char* suffix;
    std::size_t cut;
    std::int64_t divisor;
    if (n <= 99999) {
        suffix = " K", cut = 3, divisor = 1000;
    } else if (n <= 9999999) {
        suffix = " L", cut = 5, divisor = 100000;
    } else {
        suffix = " Cr", cut = 7, divisor = 10000000;
    }

    std::string decimals;
    if (n % divisor != 0) {
        // 12345 gives "12.34 K", 12003 gives "12.0 K" and 12000 just "12 K". From 1,000,000,000 on
        // one decimal is kept: 1234567890 gives "123.4 Cr".
        const std::size_t digits = (divisor == 10000000 && n > 999999999) ? 1 : 2;
        decimals = decimalsOf(s, length - cut, digits);
        trimOneZero(decimals);
    }
    return s.substr(0, length - cut) + decimals + suffix;
}

std::string Globals::getLocaleNumber(std::int64_t n, bool abbreviate, bool currencyPrefix, bool forceDecimals,
                                     bool thousands, bool longSuffix, bool trimZero) {
    // The flags have no effect up to here, since getShortNumber takes none of them.
    if (n <= 99998) return getShortNumber(n);

    std::string s = std::to_string(n);
    const std::size_t length = s.size();
    std::string tail;
    // Exactly 10000000 is not forced and, without the flag, shows as "1,00,00,000".
    if (n > 10000000) abbreviate = true;

    if (abbreviate) {
        const char* suffix = nullptr;
        std::size_t cut = 0;
        bool withDecimals = false;
        std::size_t digits = 2;
        // The one value in the thousands that gets this far, as smaller ones have returned above.
        if (n == 99999) {
            if (thousands) {
                suffix = longSuffix ? " Thousand" : " K";
                cut = 3;
                withDecimals = forceDecimals;
            }
        } else if (n <= 9999999) {
            suffix = longSuffix ? " Lakh" : " L";
            cut = 5;
            withDecimals = forceDecimals || n % 100000 != 0;
        } else {
            suffix = longSuffix ? " Crore" : " Cr";
            cut = 7;
            withDecimals = forceDecimals || n % 10000000 != 0;
            digits = n <= 999999999 ? 2 : 1;
        }
        if (suffix) {
            std::string decimals;
            if (withDecimals) {
                decimals = decimalsOf(s, length - cut, digits);
                if (trimZero) trimOneZero(decimals);
            }
            tail = decimals + suffix;
            // Shortened only after the decimals have been read, because they come from the digits
            // removed here.
            s = s.substr(0, length - cut);
        }
    }

    std::string result = groupIndian(s) + tail;
    if (currencyPrefix) result = getCurrencySymbol("INR") + result;
    return result;
}

std::string Globals::getCurrencySymbol(const std::string& code) {
    // A symbol already set wins over the code, so the first call that finds it empty decides for
    // later ones.
    if (currencySymbol.empty()) {
        if (code == "INR") currencySymbol = "Rs";
        else if (code == "GBP") currencySymbol = "\xC2\xA3";       // pound sign
        else if (code == "EUR") currencySymbol = "\xE2\x82\xAC";   // euro sign
        else if (code == "JPY") currencySymbol = "\xEF\xBF\xA5";   // full-width yen sign
        else currencySymbol = "$";
    }
    return currencySymbol;
}

std::string Globals::formatTimeEasy(std::int64_t seconds) {
    const std::int64_t d = seconds / 86400;
    const std::int64_t h = (seconds % 86400) / 3600;
    const std::int64_t m = (seconds % 3600) / 60;
    const std::int64_t s = seconds % 60;
    using std::to_string;
    // Parts are not padded and days drop the seconds: 3661 gives "1:1:1" and 90061 gives "1d 1:1".
    if (d > 0) return to_string(d) + "d " + to_string(h) + ":" + to_string(m);
    if (h > 0) return to_string(h) + ":" + to_string(m) + ":" + to_string(s);
    if (m > 0) return to_string(m) + ":" + to_string(s);
    return to_string(s);
}

std::string Globals::getTimeZeroZeroFormat(double seconds) {
    // Out-of-range values cannot be truncated to an integer: they show as zero.
    std::int64_t t = 0;
    if (std::isfinite(seconds) && std::fabs(seconds) < 9.2e18) t = static_cast<std::int64_t>(seconds);
    auto twoDigits = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // Minutes are not folded into hours: 3725 seconds give "62:05".
    return twoDigits(t / 60) + ":" + twoDigits(t % 60);
}

void Globals::profileStart(const std::string&) {}

void Globals::profileStop(const std::string&) {}

const char* scale(double value, int precision, const std::vector<std::string>& units) {
    // The result points into this one buffer and the next call overwrites it, so copy the text
    // before calling again.
    static char buffer[128];
    if (std::fabs(value) >= 10000 && !units.empty()) {
        std::size_t unit = 0;
        // Stops at the last unit, however large the value still is. Through sscale with precision
        // 1, 12345 becomes "12.3 K", while 9999 is below the threshold and stays "9999.0".
        while (std::fabs(value) >= 1000 && unit + 1 < units.size()) {
            value /= 1000;
            ++unit;
        }
        std::snprintf(buffer, sizeof buffer, "%1.*lf %s", precision, value, units[unit].c_str());
    } else {
        std::snprintf(buffer, sizeof buffer, "%1.*lf", precision, value);
    }
    return buffer;
}

const char* sscale(double value, int precision) {
    static const std::vector<std::string> units{"", "K", "M", "B", "T", "Q", "Q", "S"};
    return scale(value, precision, units);
}
