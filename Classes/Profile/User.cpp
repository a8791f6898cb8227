/*
 * Holds the player's profile: balances, level, chest countdown, reward notices, settings and
 * identity. deserialize() loads a server record into the fields, after which the update methods
 * change a balance, optionally send the change through GameController and publish an event for
 * listeners. The level is derived from _xp through ConfigController's table. update() runs the
 * chest countdown frame by frame once deserialize() has scheduled it. Ad counters, the profile
 * picture and the tutorial stage live in UserLocalStorage, not here.
 */
#include "Profile/User.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "Bridges/GameServiceInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Match/MatchTypes.h"
#include "Network/GameController.h"
#include "Network/NetworkController.h"
#include "Profile/ConfigController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/Reward.h"
#include "engine/base/Log.h"

using namespace engine;

namespace {

// Pins instead of cutting bits off: 3000000000 becomes 2147483647, where a plain cast would give a
// negative number.
int clampToInt(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

// A balance plus a change, pinned to the ends of its range instead of overflowing.
template <typename T>
T saturatingAdd(T value, T delta) {
    T sum;
    if (!__builtin_add_overflow(value, delta, &sum)) return sum;
    // An addition can overflow only in the direction of the change, so the sign of delta picks the
    // end.
    return delta > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// Seconds from the user record, as a countdown the frame can run: NaN counts as ready (0) and
// anything beyond the 32-bit range is pinned to its ends.
float chestSeconds(double seconds) {
    // NaN is handled before the clamp, whose comparisons are all false for NaN and would let it
    // through.
    if (std::isnan(seconds)) return 0.f;
    return static_cast<float>(std::clamp(seconds, -static_cast<double>(INT32_MAX), static_cast<double>(INT32_MAX)));
}

void publish(const char* name, const Value& value) {
    PWEventPublisher::getInstance()->publishEvent(name, value);
}
void sendDelta(const char* key, std::int64_t delta) {
    GameController::sharedController()->sendDelta(key, delta);
}
void requestHourlyChest() {
    // Without a network controller the request is silently dropped.
    if (NetworkController* network = NetworkController::sharedController()) {
        network->send(ROUTE_HEADER::USER, "DB", ValueMap());
    }
}
UserLocalStorage* store() {
    return UserLocalStorage::getInstance();
}

}  // namespace

User* User::create() {
    return createAutoreleased<User>();
}

// The session id is the second of construction as text, and StatsController sends it as the second
// field of its prefix. The ad network set here holds until a record brings an experiment with
// "adNet" 0, 1 or 2.
User::User()
    : _sessionId(std::to_string(Globals::secondNow())),
      _chestInterval(TimeUnits::ONE_HOUR),
      _adNetwork(ThirdParty::VUNGLE) {}

User::~User() {
    unscheduleUpdate();
}

bool User::init() {
    if (!Node::init()) return false;
    // Enters itself, as StatsController does, so that the frame update can run outside a scene.
    onEnter();
    return true;
}

void User::update(float dt) {
    // Written as a negated comparison so that NaN stops here too. Once the time is 0 this line
    // ends every later frame, so the chest event is published once per countdown.
    if (!(_nextChestTime > 0.f)) return;
    const float left = _nextChestTime - dt;
    // Landing exactly on 0 opens the chest too.
    if (left <= 0.f) {
        _nextChestTime = 0.f;
        publish(Events::EVENT_CHEST_BTN_TOGGLE, Value(true));
    } else {
        _nextChestTime = left;
    }
}

// --- the user record

void User::deserialize(const ValueMap& record) {
    // Keys may come in any order or be absent: an absent key keeps the present value and an
    // unknown one is ignored. A record can therefore be partial.
    for (const auto& entry : record) {
        const std::string& key = entry.first;
        const Value& value = entry.second;
        const Value::Type type = value.getType();
        if (key == "xp") {
            // No balance is below nothing: such a record keeps what the profile has.
            if (value.asLong() < 0) {
                log("profile: xp %s dropped", value.getDescription().c_str());
                // Skips this entry alone; the rest of the record is still read.
                continue;
            }
            _xp = value.asLong();
            // The level is set directly and not through updateLevel(), so loading a record
            // publishes no level-up, unlocks nothing and may also lower the level.
            _level = clampToInt(ConfigController::sharedController()->getLevelForXp(_xp));
        } else if (key == "name") {
            std::string name = value.asString();
            // An empty name keeps the alias the player already has.
            if (!name.empty()) _alias = std::move(name);
        } else if (key == "id") {
            _pid = value.asString();
        } else if (key == "coins") {
            if (value.asLong() < 0) {
                log("profile: coins %s dropped", value.getDescription().c_str());
                continue;
            }
            _coins = value.asLong();
        } else if (key == "payer") {
            _payer = value.asBool();
        } else if (key == "potions") {
            _potions = value.asInt();
        } else if (key == "newapp") {
            _newAppLink = value.asString();
        } else if (key == "box") {
            if (type == Value::Type::VECTOR) _mysteryBoxes = value.asValueVector();
        } else if (key == "stats") {
            if (type == Value::Type::MAP) readStats(value.asValueMap());
        } else if (key == "goalRewards") {
            if (type == Value::Type::VECTOR) _pendingGoalRewards = value.asValueVector();
        } else if (key == "gameCosts") {
            // Replaces the whole fee table. A tier missing from it makes
            // ConfigController::getRoomCost() fall back to the shipped table.
            if (type == Value::Type::MAP) ConfigController::sharedController()->setRoomCosts(value.asValueMap());
        } else if (key == "chest") {
            if (type == Value::Type::MAP) readChest(value.asValueMap());
        } else if (key == "gameCode") {
            _gameCode = value.asString();
            _referralCode = _gameCode;
        } else if (key == "ftueStage") {
            store()->setFTUEStage(value.asInt());
        } else if (key == "userSetting") {
            if (type == Value::Type::MAP) _userSetting = value.asValueMap();
        } else if (key == "userMeta") {
            if (type == Value::Type::MAP) _userMeta = value.asValueMap();
        } else if (key == "rewards") {
            // Adds to the notices still waiting in _specialRewards rather than replacing them.
            if (type == Value::Type::VECTOR) groupSpecialReward(value.asValueVector());
        } else if (key == "installRefClaimed") {
            _installRefClaimed = value.asBool();
        } else if (key == "banInfo") {
            if (type != Value::Type::MAP) continue;
            const ValueMap& ban = value.asValueMap();
            auto banned = ban.find("ban");
            if (banned != ban.end()) _banned = banned->second.asBool();
            auto message = ban.find("message");
            if (message != ban.end()) _banMessage = message->second.asString();
        } else if (key == "experiment") {
            if (type == Value::Type::MAP) readExperiment(value.asValueMap());
        }
    }
    // Starts the chest countdown, also when this record carried no "chest" entry.
    scheduleUpdate();
}

void User::readStats(const ValueMap& stats) {
    // Pairs each key with the counter it fills, so a new counter needs just one more row. Keys
    // missing from the record leave their counters alone.
    const std::pair<const char*, int*> fields[] = {
        {"i1win", &_userStats.oneOfTwoWins}, {"i2win", &_userStats.twoOfThreeWins},
        {"i3win", &_userStats.threeOfFourWins}, {"4lw", &_userStats.fourLudoWins},
        {"5lw", &_userStats.fiveLudoWins},   {"6lw", &_userStats.sixLudoWins},
        {"sentc", &_userStats.sentChallenges}, {"challw", &_userStats.challengesWon},
    };
    for (const auto& field : fields) {
        auto found = stats.find(field.first);
        if (found != stats.end()) *field.second = found->second.asInt();
    }
}

void User::readChest(const ValueMap& chest) {
    auto interval = chest.find("interval");
    if (interval != chest.end()) _chestInterval = interval->second.asInt();
    auto next = chest.find("next");
    // A zero or negative time means the chest is ready: update() does not count it down and
    // getNextChestSeconds() reports 0.
    if (next != chest.end()) _nextChestTime = chestSeconds(next->second.asDouble());
    auto bonus = chest.find("bonus");
    if (bonus != chest.end()) _chestBonus = bonus->second.asInt();
}

void User::readExperiment(const ValueMap& experiment) {
    auto adNet = experiment.find("adNet");
    if (adNet != experiment.end()) {
        switch (adNet->second.asInt()) {
            case 0: _adNetwork = ThirdParty::UNITY; break;
            case 1: _adNetwork = ThirdParty::VUNGLE; break;
            case 2: _adNetwork = ThirdParty::ADMOB; break;
            // Another number keeps the network chosen so far.
            default: break;
        }
    }
    auto fastLudo = experiment.find("FL");
    if (fastLudo != experiment.end()) _realFastLudo = fastLudo->second.asInt() != 0;
    auto byIp = experiment.find("IP");
    if (byIp != experiment.end()) {
        store()->setConnectUsingIP(byIp->second.asBool());
    }
}

// Merges the notices of one record into at most one per type, so the player sees a total. Two
// notices of type 2 with [5, 0, 0] and [10, 0, 0] become one with count 2 and bonus "15 gems ".
void User::groupSpecialReward(const ValueVector& rewards) {
    Reward friendSum;
    Reward ownSum;
    std::string friendName;
    std::string ownName;
    int friendCount = 0;
    for (const Value& element : rewards) {
        if (element.getType() != Value::Type::MAP) continue;
        const ValueMap& notice = element.asValueMap();
        auto bonus = notice.find("bonus");
        auto type = notice.find("type");
        if (bonus == notice.end() || bonus->second.getType() != Value::Type::VECTOR) continue;
        // The type must be a real integer; a text "1" is skipped, not converted.
        if (type == notice.end() || type->second.getType() != Value::Type::INTEGER) continue;
        auto name = notice.find("name");
        if (type->second.asInt() == 1) {
            ownSum.updateReward(bonus->second.asValueVector(), true);
            if (ownName.empty() && name != notice.end()) ownName = name->second.asString();
        } else if (type->second.asInt() == 2) {
            // The merged notice carries the first name that is not empty.
            if (friendName.empty() && name != notice.end()) friendName = name->second.asString();
            friendSum.updateReward(bonus->second.asValueVector(), true);
            ++friendCount;
        }
    }
    // A sum without any amount above 0 queues no notice. The type 2 notice goes in first and is
    // therefore popped first.
    if (friendSum.hasSomething()) {
        _specialRewards.push_back(Value(ValueMap{
            {"type", Value(2)}, {"name", Value(friendName)}, {"count", Value(friendCount)},
            {"bonus", Value(friendSum.asString())}}));
    }
    if (ownSum.hasSomething()) {
        _specialRewards.push_back(Value(ValueMap{
            {"type", Value(1)}, {"name", Value(ownName)}, {"count", Value(1)}, {"bonus", Value(ownSum.asString())}}));
    }
}

ValueMap User::popSpecialReward() {
    if (_specialRewards.empty()) return ValueMap();
    // Copied before the erase, which destroys the element. With nothing waiting the caller gets an
    // empty map.
    ValueMap notice = _specialRewards.front().asValueMap();
    _specialRewards.erase(_specialRewards.begin());
    return notice;
}

// --- economy

void User::updateCoinCount(std::int64_t delta, bool send) {
    if (delta == 0) return;
    _coins = saturatingAdd(_coins, delta);
    // The balance stops at 0: 100 coins and a change of -150 leave 0. The change itself is sent as
    // it was passed in.
    if (_coins < 0) _coins = 0;
    if (send) sendDelta("coins", delta);
    publish(Events::EVENT_USER_COIN_UPDATE, Value::Null);
}

void User::updatePotionCount(int delta, bool send) {
    _potions = saturatingAdd(_potions, delta);
    if (send) sendDelta("potions", delta);
    publish(Events::EVENT_USER_POTION_UPDATE, Value::Null);
}

void User::updateXP(int delta, bool send) {
    if (delta == 0) return;
    // Widened so that both arguments have the 64-bit type of _xp, which the template requires.
    _xp = saturatingAdd(_xp, static_cast<std::int64_t>(delta));
    // Runs before the crown event, so its listeners already read the new level.
    updateLevel();
    if (send) sendDelta("xp", delta);
    publish(Events::EVENT_USER_XP_UPDATE, Value::Null);
}

void User::updateLevel() {
    const int level = clampToInt(ConfigController::sharedController()->getLevelForXp(_xp));
    // The level only rises here; losing crowns never takes one away. A jump from 3 to 6 publishes
    // a single event carrying 6.
    if (level <= _level) return;
    _level = level;
    publish(Events::EVENT_USER_LEVEL_UP, Value(level));
    unlockAchievementOfLevel(level);
}

void User::unlockAchievementOfLevel(int level) {
    // Achievements exist for the even levels 2 to 12, looked up as "LEVEL_2", "LEVEL_4" and so on.
    if (level < 2 || level > 12 || level % 2 != 0) return;
    const std::string id =
        ConfigController::sharedController()->getAchievementKeyForName("LEVEL_" + std::to_string(level));
    // The host must never be asked for an achievement without an id.
    if (!id.empty()) GameServiceInterface::getInstance()->unlockAchievement(id);
}

std::string User::getXPvsMax() {
    ConfigController* config = ConfigController::sharedController();
    const std::int64_t min = config->getMinXpForLevel(_level);
    const std::int64_t max = config->getMaxXpForLevel(_level);
    // Both figures count from the start of the level: with bounds 100 and 200 and 130 crowns they
    // are 30 and 100.
    return Globals::getShortNumber(_xp - min) + " / " + Globals::getShortNumber(max - min);
}

std::string User::nextLevelMessage() {
    const std::int64_t max = ConfigController::sharedController()->getMaxXpForLevel(_level);
    // Past the level table the bound is the table's sum, already behind the player.
    const std::int64_t missing = max > _xp ? max - _xp : 0;
    return "Get " + Globals::getShortNumber(missing) + " more crowns to reach " + " Level " +
           std::to_string(static_cast<std::int64_t>(_level) + 1);
}

int User::getPercentXP() {
    ConfigController* config = ConfigController::sharedController();
    const std::int64_t min = config->getMinXpForLevel(_level);
    const std::int64_t span = config->getMaxXpForLevel(_level) - min;
    // An empty or negative span, as can occur past the level table, counts as full and keeps the
    // division below from dividing by 0.
    if (span <= 0) return 100;
    // Whole percent, rounded down: 50 crowns into a span of 300 give 16. The next line holds the
    // result within 0 to 100 when _xp lies outside the level's bounds.
    const std::int64_t percent = (_xp - min) * 100 / span;
    return percent > 100 ? 100 : (percent < 0 ? 0 : static_cast<int>(percent));
}

// --- chest and ads

std::int64_t User::getNextChestSeconds() const {
    const double seconds = getNextChestTime();
    if (std::isnan(seconds) || seconds <= 0.0) return 0;
    // A float holds 2147483647 as 2147483648, so a pinned countdown reaches this line and is
    // reported as INT32_MAX. Smaller values lose their fraction: 59.9 gives 59.
    if (seconds >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<std::int64_t>(seconds);
}

void User::getHourlyReward() {
    resetNextChestTime();
    requestHourlyChest();
}

bool User::canShowRewardAds(const std::string& kind) {
    UserLocalStorage* local = store();
    std::int64_t begin = local->getLastAdWatchBeginTime();
    // A begin time of 0 means no window has been started. It is read again after the reset because
    // the day check below needs the stored value.
    if (begin == 0) {
        local->resetLastAdWatchBeingTime();
        begin = local->getLastAdWatchBeginTime();
    }
    // The integer quotient stays 0 until a full day has passed since the window began; then a new
    // window starts for both kinds, whichever was asked about.
    if ((Globals::secondNow() - begin) / TimeUnits::ONE_DAY > 0) {
        local->resetLastAdWatchBeingTime();
        local->updateAdsWatched("coin", 0);
        local->updateAdsWatched("gem", 0);
    }
    // The limit is inclusive: a stored count of 50 still allows an ad, 51 does not.
    return local->getAdsWatched(kind) <= 50;
}

bool User::willShowAdAfterGameEnd() const {
    auto noad = _userSetting.find("noad");
    // An entry that is present and reads false rules the ad out. When it is true or absent, the
    // flag, at least 11 crowns and not being a payer decide.
    if (noad != _userSetting.end() && !noad->second.asBool()) return false;
    return _showAdAfterGameEnd && _xp >= 11 && !_payer;
}

// --- referral and name

Reward* User::getReferralReward() {
    // Built once and kept, so a "userSetting" that arrives after the first call does not change
    // it. The User owns the reward; callers get a plain pointer.
    if (_referralReward) return _referralReward.get();
    _referralReward = RefPtr<Reward>::adopt(new (std::nothrow) Reward());
    if (!_referralReward) return nullptr;
    auto invite = _userSetting.find("invite");
    if (invite != _userSetting.end()) {
        // An "invite" of another kind, or a list without exactly three numbers, leaves a reward of
        // zeros. The default of 20 potions applies only when the entry is absent.
        if (invite->second.getType() == Value::Type::VECTOR) {
            _referralReward->initialize(invite->second.asValueVector());
        }
    } else {
        _referralReward->initialize(20, 0, 0);
    }
    return _referralReward.get();
}

bool User::checkPendingReward(const std::string& name) const {
    // Compares each pending entry as text and stops at the first match.
    for (const Value& reward : _pendingGoalRewards) {
        if (reward.asString() == name) return true;
    }
    return false;
}

bool User::canEditUsername() const {
    auto left = _userMeta.find("nameEditLeft");
    // A missing entry means the name cannot be edited.
    return left != _userMeta.end() && left->second.asBool();
}

void User::updateUsername(const std::string& name) {
    _alias = name;
    // Makes canEditUsername() answer false from now on, until a record brings a new "userMeta",
    // which replaces the whole map. The new name is not sent from here.
    _userMeta["nameEditLeft"] = false;
    publish(Events::EVENT_USER_ALIAS_UPDATE, Value::Null);
}

// --- identity

ValueMap User::getValueMapInfo() const {
    // Uses the seat keys "PT", "NM" and "LV" that getSomeBots() also fills, and adds the picture
    // under "PC".
    return ValueMap{{"PT", Value(static_cast<int>(PLAYER_USER))},
                    {"NM", Value(_alias)},
                    {"LV", Value(_level)},
                    {"PC", Value(getProfilePic())}};
}

std::string User::getProfilePic() const {
    return store()->getProfilePic();
}

std::string User::getFollowURL(const std::string& name) const {
    if (name == "fb") return ProfileSettings::getFacebookPageUrl();
    if (name == "twitter") return ProfileSettings::getTwitterPageUrl();
    // Any other name gives an empty address.
    return std::string();
}

std::string User::getInstallOS() const {
    // Client version 42 gives "android42", the last field of the prefix StatsController puts
    // before its records.
    return "android" + std::to_string(Globals::getClientVersion());
}
