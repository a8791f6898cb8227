/*
 * Serves the game's JSON configuration and the tables derived from it. A lookup goes through
 * getConfig(), which reads "<name>.json" on first use and keeps it; mapIn() and the typed getters
 * then check the kind of the value and fall back to an empty or zero result. Gifts, room costs and
 * counter colours are copied into members of their own, while word lists bypass the cache.
 * References and pointers handed out point into shared storage, so anything to be kept or changed
 * should be copied.
 */
#include "Profile/ConfigController.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <new>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/JsonController.h"
#include "Core/ViewUtils.h"
#include "Match/Gift.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

// getValueVectorFromConfig() returns a reference, so its fallback has to be an object that lives
// as long as the program.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Match-length bands of the chat lines, upper bounds in seconds.
struct ChatBand {
    // Exclusive: 239 seconds is still "under4min", 240 is already "under10min".
    std::int64_t below;
    const char* key;
};
// Must stay in ascending order, because getRandMessage() takes the first band whose bound lies
// above the time.
constexpr ChatBand kChatBands[] = {
    {4 * 60, "under4min"},   {10 * 60, "under10min"}, {20 * 60, "under20min"},
    {30 * 60, "under30min"}, {40 * 60, "under40min"},
};

// The crowns a level of lvlConfig "level" spans; 0 for an entry without a span.
std::int64_t spanOfLevel(const Value& entry) {
    if (entry.getType() != Value::Type::MAP) return 0;
    auto span = entry.asValueMap().find("xp");
    return span == entry.asValueMap().end() ? 0 : span->second.asLong();
}

// A running total of spans; a file with spans near the 64-bit limit saturates instead of
// overflowing.
std::int64_t addSpan(std::int64_t sum, std::int64_t span) {
    std::int64_t total = 0;
    // The builtin returns true on overflow. That takes two operands of the same sign, so the sign
    // of the span tells which limit was passed: the maximum plus 5 stays at the maximum.
    if (!__builtin_add_overflow(sum, span, &total)) return total;
    return span > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// The map under the name in a map of maps; empty when missing or of another kind.
ValueMap innerMap(const ValueMap* maps, const std::string& name) {
    // A null map is accepted, so the result of mapIn() can be passed in unchecked.
    if (!maps) return ValueMap();
    auto found = maps->find(name);
    if (found == maps->end() || found->second.getType() != Value::Type::MAP) return ValueMap();
    return found->second.asValueMap();
}

}  // namespace

bool ConfigController::init() {
    return Node::init();
}

// --- generic access

ValueMap& ConfigController::getConfig(const std::string& name) {
    auto found = _configCache.find(name);
    if (found != _configCache.end()) return found->second;
    // Stores a copy of the scratch map that readConfig() returns. A missing file is stored as an
    // empty map too, so it is not searched for again on each lookup.
    return _configCache[name] = readConfig(name);
}

// Reads the file afresh each time into the one scratch map _lastRead. The returned reference shows
// the contents of the next file after the next call, so callers must copy what they need before
// then.
ValueMap& ConfigController::readConfig(const std::string& name) {
    _lastRead.clear();
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name + ".json");
    if (!path.empty()) _lastRead = JsonController::getValueMapFromJsonFile(path);
    return _lastRead;
}

const Value& ConfigController::getValueForKeyInConfig(const std::string& key, const std::string& name) {
    const ValueMap& config = getConfig(name);
    auto found = config.find(key);
    // Returns a reference to the cached value or to the shared Null, so callers test the type
    // rather than a pointer.
    return found == config.end() ? Value::Null : found->second;
}

const ValueVector& ConfigController::getValueVectorFromConfig(const std::string& key, const std::string& name) {
    const Value& value = getValueForKeyInConfig(key, name);
    return value.getType() == Value::Type::VECTOR ? value.asValueVector() : kEmptyVector;
}

std::string ConfigController::getStringValueFromConfig(const std::string& key, const std::string& name) {
    const Value& value = getValueForKeyInConfig(key, name);
    // Strict about the type: a number in the file gives an empty string and is not converted.
    return value.getType() == Value::Type::STRING ? value.asString() : std::string();
}

int ConfigController::getIntValueFromConfig(const std::string& key, const std::string& name) {
    const Value& value = getValueForKeyInConfig(key, name);
    // Strict as well: the text "5" gives 0. A result of 0 therefore does not tell a configured
    // zero from a missing key.
    return value.getType() == Value::Type::INTEGER ? value.asInt() : 0;
}

Value ConfigController::getValueRecursively(const std::string& path, const std::string& name) {
    const ValueVector segments = Globals::splitString(path, '/');
    if (segments.empty()) return Value::Null;
    // The walk moves a pointer through the cached maps, so nothing is copied until the final value
    // is returned.
    const Value* current = &getValueForKeyInConfig(segments.front().asString(), name);
    for (std::size_t i = 1; i < segments.size(); ++i) {
        if (current->getType() != Value::Type::MAP) continue;
        const ValueMap& map = current->asValueMap();
        auto found = map.find(segments[i].asString());
        if (found != map.end()) current = &found->second;
    }
    return *current;
}

// Null stands for a missing file, a missing key or a value that is not a map. Otherwise the
// pointer leads into the cached config and must not be freed.
const ValueMap* ConfigController::mapIn(const std::string& key, const std::string& name) {
    const Value& value = getValueForKeyInConfig(key, name);
    return value.getType() == Value::Type::MAP ? &value.asValueMap() : nullptr;
}

// --- tables

void ConfigController::initObjectFactory() {
    const ValueMap* gifts = mapIn("gifts", ConfigNames::GiftConfig);
    // Without a gift table the gifts already built stay as they are.
    if (!gifts) return;
    for (const auto& entry : *gifts) {
        RefPtr<Gift> gift = RefPtr<Gift>::adopt(new (std::nothrow) Gift());
        if (!gift) continue;
        // An entry that is not a map reads as an empty one: a gift without a picture.
        gift->initialize(entry.first, entry.second.asValueMap());
        RefPtr<Gift>& slot = _gifts[entry.first];
        // On a repeated run the old gift is kept referenced here, because getGiftById() hands out
        // raw pointers that callers may still hold.
        if (slot) _replacedGifts.push_back(slot);
        slot = gift;
    }
}

Gift* ConfigController::getGiftById(const std::string& giftId) const {
    auto found = _gifts.find(giftId);
    return found == _gifts.end() ? nullptr : found->second.get();
}

std::int64_t ConfigController::getRoomCost(RoomType roomType) {
    const std::string key = std::to_string(roomType);
    auto found = _roomCosts.find(key);
    // Once a type is found in the copy, the config is no longer consulted for it.
    if (found != _roomCosts.end()) return found->second.asLong();
    const ValueMap* configured = mapIn("ROOM_COSTS", ConfigNames::Constants);
    // On a miss the whole table is copied again. A type that is not configured misses on every
    // call and costs 0.
    _roomCosts = configured ? *configured : ValueMap();
    found = _roomCosts.find(key);
    return found == _roomCosts.end() ? 0 : found->second.asLong();
}

int ConfigController::getCrownPerHead(RoomType roomType, Variation variation, BattleMode battleMode) const {
    // In 64 bits and saturated: a room type off the wire may be any integer.
    std::int64_t crowns = 2 * std::int64_t{roomType};
    // The surcharges add up independently: room type 3, fast, at a private table gives 6 + 3 + 15
    // = 24.
    if (variation == Variant::FAST) crowns += 3;
    if (battleMode == Mode::PRIVATE_TABLE) crowns += 15;
    return static_cast<int>(std::clamp<std::int64_t>(crowns, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::int64_t ConfigController::getLevelForXp(std::int64_t xp) {
    const ValueMap* levels = mapIn("level", ConfigNames::LevelConfig);
    if (!levels) return 1;
    std::int64_t level = 1;
    std::int64_t sum = 0;
    // The sum is the crowns needed to finish the levels before the current one. With spans of 100
    // and 200, 99 crowns give level 1 and 100 give level 2, since reaching a bound belongs to the
    // next level.
    for (;;) {
        // Negative crowns already stop in the first round, where level - 1 is 0, and are raised to
        // level 1.
        if (xp < sum) return level - 1 > 0 ? level - 1 : 1;
        auto found = levels->find(std::to_string(level));
        // The first missing number ends the table, so levels must be numbered from 1 without gaps.
        // With spans of 100 and 200, 300 crowns or more return 3, the first number without an
        // entry.
        if (found == levels->end()) return level;
        sum = addSpan(sum, spanOfLevel(found->second));
        ++level;
    }
}

// Adds the spans of levels 1 up to the given one. With spans of 100 and 200, level 2 gives 300,
// which getLevelForXp() already counts as the level after.
std::int64_t ConfigController::getMaxXpForLevel(std::int64_t level) {
    const ValueMap* levels = mapIn("level", ConfigNames::LevelConfig);
    if (!levels) return 0;
    std::int64_t sum = 0;
    for (std::int64_t walked = 1;; ++walked) {
        auto found = levels->find(std::to_string(walked));
        // A level beyond the table gives the total of all spans. So does a level below 1, because
        // the walk starts at 1 and never meets it.
        if (found == levels->end()) return sum;
        sum = addSpan(sum, spanOfLevel(found->second));
        if (walked == level) return sum;
    }
}

std::int64_t ConfigController::getMinXpForLevel(std::int64_t level) {
    // A level starts where the one before it ends: with a first span of 100, level 2 starts at
    // 100. The guard keeps level 1 and below from asking for level 0, which would yield the total
    // of the table.
    return level <= 1 ? 0 : getMaxXpForLevel(level - 1);
}

ValueMap ConfigController::getSomeBots(int count) const {
    ValueMap bots;
    // Keys run from "1" to the count; a count of zero or less gives an empty map.
    for (int i = 1; i <= count; ++i) {
        ValueMap bot;
        bot["PT"] = static_cast<int>(PLAYER_BOT);
        bot["NM"] = "Guest" + std::to_string(Globals::getRand(1000, 50000));
        bot["LV"] = static_cast<int>(Globals::getRand(1, 8));
        bots[std::to_string(i)] = std::move(bot);
    }
    return bots;
}

std::string ConfigController::getAchievementKeyForName(const std::string& name) {
    const ValueMap* ids = mapIn("ACHIEVEMENTS_GPLAY", ConfigNames::Constants);
    if (!ids) return std::string();
    auto found = ids->find(name);
    // An unknown name and an id that is not text both give an empty string, which callers must
    // treat as no achievement.
    if (found == ids->end() || found->second.getType() != Value::Type::STRING) return std::string();
    return found->second.asString();
}

const ValueVector& ConfigController::getRollCosts() {
    return getValueVectorFromConfig("ROLL_COSTS", ConfigNames::Constants);
}

// --- getters nothing in the running game calls

void ConfigController::startConfigCheck() {
    // Nothing is loaded or compared here: the event goes out during this call, and the files are
    // still read at their first lookup.
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(Events::EVENT_CONFIG_LOADED);
}

std::string ConfigController::randomTextOf(const ValueVector& list) const {
    // An empty list has no index to draw, so it is answered before the random number is asked for.
    if (list.empty()) return std::string();
    const Value& picked = list[static_cast<std::size_t>(Globals::getRand(0, static_cast<long>(list.size())))];
    return picked.getType() == Value::Type::STRING ? picked.asString() : std::string();
}

std::string ConfigController::getRandAppreciationMsg() {
    return randomTextOf(getValueVectorFromConfig("APPRECIATION_WORD", ConfigNames::Constants));
}

std::string ConfigController::getRandGiftId() {
    return randomTextOf(getValueVectorFromConfig("ACTIVE_GIFTS", ConfigNames::Constants));
}

std::string ConfigController::getRandMessage(std::int64_t seconds) {
    const ValueMap* bands = mapIn("ACTIVE_CHATS", ConfigNames::ChatConfig);
    if (!bands) return std::string();
    // Stays in force when no band matches, that is from 2400 seconds (40 minutes) on.
    const char* key = "late";
    for (const ChatBand& band : kChatBands) {
        if (seconds < band.below) {
            key = band.key;
            break;
        }
    }
    auto found = bands->find(key);
    if (found == bands->end() || found->second.getType() != Value::Type::VECTOR) return std::string();
    return randomTextOf(found->second.asValueVector());
}

ValueMap ConfigController::getAllBots() {
    const ValueMap* bots = mapIn("bots", "botConfig");
    // Returned as a copy, so callers may change it without touching the cached config.
    return bots ? *bots : ValueMap();
}

ValueMap ConfigController::getShopConfig() {
    const ValueMap* shop = mapIn("shop", ConfigNames::ShopConfig);
    return shop ? *shop : ValueMap();
}

std::int64_t ConfigController::getCoinsOrPotionsForPackage(const std::string& packageId, const std::string& kind) {
    const ValueMap* shop = mapIn("shop", ConfigNames::ShopConfig);
    if (!shop) return 0;
    auto packages = shop->find(kind);
    if (packages == shop->end()) return 0;
    // Returns whether the id matched and hands the amount out separately, so a matching package
    // without a "grant" ends the search with 0 instead of letting a later duplicate answer.
    auto grantOf = [&packageId](const Value& package, std::int64_t& grant) {
        if (package.getType() != Value::Type::MAP) return false;
        const ValueMap& fields = package.asValueMap();
        auto id = fields.find("id");
        if (id == fields.end() || id->second.asString() != packageId) return false;
        auto found = fields.find("grant");
        grant = found == fields.end() ? 0 : found->second.asLong();
        return true;
    };
    std::int64_t grant = 0;
    // The packages of a kind may be written as a map or as a list. Map keys are ignored; only the
    // "id" field inside each package counts.
    if (packages->second.getType() == Value::Type::MAP) {
        for (const auto& entry : packages->second.asValueMap()) {
            if (grantOf(entry.second, grant)) return grant;
        }
    } else if (packages->second.getType() == Value::Type::VECTOR) {
        for (const Value& entry : packages->second.asValueVector()) {
            if (grantOf(entry, grant)) return grant;
        }
    }
    return 0;
}

ValueMap ConfigController::getUIExperimentValue(const std::string& name) {
    return innerMap(mapIn("UI_EXP", ConfigNames::Experiment), name);
}

ValueMap ConfigController::getNewsFormValue(const std::string& name) {
    return innerMap(mapIn("NEWS_FORMS", ConfigNames::NewsForms), name);
}

Color3B ConfigController::getCounterColor(int n) {
    if (!_counterColorsRead) {
        // Set before the lookup, so a config without colours is asked only once and every index
        // then gives white.
        _counterColorsRead = true;
        if (const ValueMap* colors = mapIn("COUNTER_COLOR", ConfigNames::Constants)) {
            for (int i = 0;; ++i) {
                auto found = colors->find(std::to_string(i));
                // Colours are numbered from "0" and reading stops at the first gap: with "0", "1"
                // and "3" only two are kept.
                if (found == colors->end()) break;
                const ValueMap& rgb = found->second.asValueMap();
                auto channel = [&rgb](const char* key) {
                    auto c = rgb.find(key);
                    int v = c == rgb.end() ? 0 : c->second.asInt();
                    // Clamped before the narrowing cast, which would otherwise wrap: 300 becomes
                    // 255 rather than 44, and -5 becomes 0. A missing channel counts as 0.
                    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
                };
                _counterColors.push_back(Color3B{channel("r"), channel("g"), channel("b")});
            }
        }
    }
    // The sign is tested first, since a negative index cast to size_t would become a huge number.
    if (n < 0 || static_cast<std::size_t>(n) >= _counterColors.size()) return Color3B::WHITE;
    return _counterColors[static_cast<std::size_t>(n)];
}

Reward* ConfigController::getRewardForLeveling(int level) {
    const ValueMap* levels = mapIn("level", ConfigNames::LevelConfig);
    if (!levels) return nullptr;
    auto entry = levels->find(std::to_string(level));
    if (entry == levels->end() || entry->second.getType() != Value::Type::MAP) return nullptr;
    auto reward = entry->second.asValueMap().find("reward");
    if (reward == entry->second.asValueMap().end()) return nullptr;
    return getRewardById(reward->second.asString());
}

Reward* ConfigController::getRewardById(const std::string&) const {
    // No reward table is ever read, so no id names a reward.
    return nullptr;
}

float ConfigController::floatFromNumberedMap(const std::string& key, int n) {
    const ValueMap* table = mapIn(key, ConfigNames::Constants);
    if (!table) return 0.f;
    auto found = table->find(std::to_string(n));
    // A missing number gives 0, the same as a configured zero.
    return found == table->end() ? 0.f : found->second.asFloat();
}

float ConfigController::getTimeIncreasePerWord(int n) {
    return floatFromNumberedMap("TIME_REDUCE_PER_WORD", n);
}

float ConfigController::getPointsPerWord(int n) {
    return floatFromNumberedMap("POINT_PER_WORD", n);
}

ValueVector ConfigController::getAllWordList(int islandType) {
    // Reads past the cache, so a word list is parsed on each call and not kept in _configCache. A
    // word length of 5 opens "5letter.json".
    const ValueMap& words = readConfig(std::to_string(ViewUtils::getIslandWordLength(islandType)) + "letter");
    auto found = words.find("words");
    if (found == words.end() || found->second.getType() != Value::Type::VECTOR) return kEmptyVector;
    // The return by value matters: the list lives in _lastRead, which the next readConfig()
    // clears.
    return found->second.asValueVector();
}

std::string ConfigController::getRandFourLetterWord() {
    const ValueVector words = getAllWordList(1);
    if (words.empty()) return std::string();
    srand48(static_cast<long>(std::time(nullptr)));
    // The last word is left out of the draw; a list of one word still gives that word
    // instead of dividing by zero.
    const std::size_t drawable = words.size() > 1 ? words.size() - 1 : 1;
    // lrand48() is never negative, so the cast keeps its value. With 5 words the remainder is
    // taken by 4 and the index runs from 0 to 3.
    std::string word = words[static_cast<std::size_t>(lrand48()) % drawable].asString();
    for (char& c : word) {
        // Only the ASCII letters a to z are raised, whatever the locale; other bytes, such as
        // those of accented UTF-8 letters, stay unchanged.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return word;
}
