#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "Match/Gift.h"
#include "Match/MatchTypes.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"

class Reward;

// The one store of the configuration files shipped with the game (name + ".json" on the
// resource search paths). Each file is read at most once per process: a missing, empty or
// malformed file is an empty configuration from then on. Getters take the key first and the
// configuration name last, and answer a default (empty map, empty list, empty text, null, 0)
// for a missing key or a value of another kind. Also owns the gift catalogue and the room-fee
// table. Never placed in a scene; schedules nothing. UI thread only.
class ConfigController : public engine::Node {
public:
    static ConfigController* sharedController() { return Singleton<ConfigController>::get(); }
    // Deletes the store (nothing in the game calls it; tests start afresh with it).
    static void reset() { Singleton<ConfigController>::reset(); }

    bool init() override;

    // --- tables
    // Builds the gift catalogue from giftConfig "gifts"; leaves it unchanged when that entry is
    // missing or not a map.
    void initObjectFactory();
    Gift* getGiftById(const std::string& giftId) const;
    const std::map<std::string, engine::RefPtr<Gift>>& getAllGifts() const { return _gifts; }

    engine::ValueMap& getRoomCosts() { return _roomCosts; }
    void setRoomCosts(const engine::ValueMap& costs) { _roomCosts = costs; }
    // Entry fee of a room tier. A tier the current table lacks replaces the whole table with
    // baseConfig "ROOM_COSTS"; 0 when neither holds it.
    std::int64_t getRoomCost(RoomType roomType);
    // Crowns per opponent: 2 x tier, + 3 for the fast variation, + 15 at a private table.
    int getCrownPerHead(RoomType roomType, Variation variation, BattleMode battleMode) const;

    // Level of a crown total from lvlConfig "level" (cumulative spans); 1 past the start, one
    // above the last level once the table's sum is reached.
    std::int64_t getLevelForXp(std::int64_t xp);
    // Crowns at which the level ends. For a level the table does not hold: the sum of the
    // consecutive levels it does hold.
    std::int64_t getMaxXpForLevel(std::int64_t level);
    std::int64_t getMinXpForLevel(std::int64_t level);

    // n bot seats keyed "1" to "n": {"PT": 1, "NM": "Guest<1000..49999>", "LV": 1..7}.
    engine::ValueMap getSomeBots(int count) const;
    // The id under baseConfig "ACHIEVEMENTS_GPLAY"; empty when missing or not text.
    std::string getAchievementKeyForName(const std::string& name);
    const engine::ValueVector& getRollCosts();

    // --- generic access
    engine::ValueMap& getConfig(const std::string& name);
    engine::ValueMap& getConfigAsValueMap(const std::string& name) { return getConfig(name); }
    // Reads the file again into the scratch map (which it replaces) and returns that map.
    engine::ValueMap& readConfig(const std::string& name);
    const engine::Value& getValueForKeyInConfig(const std::string& key, const std::string& name);
    const engine::ValueVector& getValueVectorFromConfig(const std::string& key, const std::string& name);
    std::string getStringValueFromConfig(const std::string& key, const std::string& name);
    int getIntValueFromConfig(const std::string& key, const std::string& name);
    // Follows a "/"-separated path through nested maps; a deeper segment that is missing
    // leaves the value reached so far. An empty path gives null.
    engine::Value getValueRecursively(const std::string& path, const std::string& name);

    // --- getters nothing in the running game calls
    void startConfigCheck();
    std::string getRandAppreciationMsg();
    std::string getRandGiftId();
    // A chat line for a match that has lasted this many seconds, from chatConfig "ACTIVE_CHATS".
    std::string getRandMessage(std::int64_t seconds);
    engine::ValueMap getAllBots();
    engine::ValueMap getShopConfig();
    // The "grant" of the package with this id among shopConfig "shop"/kind; 0 when none.
    std::int64_t getCoinsOrPotionsForPackage(const std::string& packageId, const std::string& kind);
    engine::ValueMap getUIExperimentValue(const std::string& name);
    engine::ValueMap getNewsFormValue(const std::string& name);
    // Colour n of baseConfig "COUNTER_COLOR" (keys "0", "1", ...); white when missing.
    engine::Color3B getCounterColor(int n);
    Reward* getRewardForLeveling(int level);
    Reward* getRewardById(const std::string& rewardId) const;
    // Dormant word game: baseConfig "TIME_REDUCE_PER_WORD" / "POINT_PER_WORD" by number.
    float getTimeIncreasePerWord(int n);
    float getPointsPerWord(int n);
    // The "words" of "<length>letter" for the island's word length, read afresh; a copy, so it
    // outlives the next readConfig. Empty when there are none.
    engine::ValueVector getAllWordList(int islandType);
    // A word of the four-letter list other than its last, in ASCII capitals; empty when the list
    // is, the one word of a list of one.
    std::string getRandFourLetterWord();

protected:
    ConfigController() = default;
    ~ConfigController() override = default;

private:
    friend class Singleton<ConfigController>;
    // The gift catalogue is built once the slot holds the store.
    void onSingletonCreated() { initObjectFactory(); }

    const engine::ValueMap* mapIn(const std::string& key, const std::string& name);
    float floatFromNumberedMap(const std::string& key, int n);
    std::string randomTextOf(const engine::ValueVector& list) const;

    std::map<std::string, engine::ValueMap> _configCache;
    engine::ValueMap _lastRead;
    std::map<std::string, engine::RefPtr<Gift>> _gifts;
    // Gifts a later catalogue replaced, kept while the store lives: a caller may still hold one.
    std::vector<engine::RefPtr<Gift>> _replacedGifts;
    engine::ValueMap _roomCosts;
    std::vector<engine::Color3B> _counterColors;
    bool _counterColorsRead = false;
};
