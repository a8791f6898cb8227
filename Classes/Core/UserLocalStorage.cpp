/*
 * Keeps the player's switches, identity, counters and match markers both in memory and in the
 * engine's key-value store. The first getInstance() runs init(), which either fills the members
 * from the store or, on a new store, writes their starting values into it. From then on a setter
 * changes the store and, for a cached value, the member too, and ends in wrote(), which marks the
 * data dirty and may flush it. Many getters answer from the members, while a few go back to the
 * store. A change left unflushed goes out with the next flushing setter or with save().
 */
#include "Core/UserLocalStorage.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "Core/Constants.h"
#include "Core/Globals.h"
#include "engine/platform/UserDefault.h"

using namespace engine;

namespace {

// Tells a new store from a used one: init() looks at nothing else to choose between writing the
// defaults and loading.
constexpr const char* kFirstRunMarker = "PW:lastWrittenTime";
// The match ids live in two separate slots, so the two steps of one match are marked independently
// of each other.
constexpr const char* kDeltaMarker = "PW:game:delta";
constexpr const char* kRewardMarker = "PW:game:reward";
constexpr const char* kCoinKind = "coin";
constexpr const char* kTwoPlayerKind = "2ludo";
constexpr const char* kFourPlayerKind = "4ludo";

UserDefault* store() { return UserDefault::getInstance(); }

// Stored seconds back to whole seconds, truncated toward zero; out-of-range values read as 0.
std::int64_t wholeSeconds(double stored) {
    // Checked first because converting NaN or an infinity to an integer is undefined in C++.
    if (!std::isfinite(stored)) return 0;
    // 12.9 gives 12 and -1.5 gives -1.
    const double t = std::trunc(stored);
    // The largest int64 has no exact double and rounds up to 2^63, so >= is needed to keep that
    // value out of the cast. The lower bound, -2^63, is refused as well.
    if (t <= static_cast<double>(std::numeric_limits<std::int64_t>::min()) ||
        t >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return 0;
    }
    return static_cast<std::int64_t>(t);
}

// Only unreserved letters and digits stand as they are: the id stays one path segment and
// cannot add a path, a query or a fragment. A numeric id is unchanged.
std::string asPathSegment(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // unsigned char keeps bytes above 127 positive, so c >> 4 stays within 0 to 15 as an index
    // into hex.
    for (unsigned char c : text) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high half of the byte comes first: "/" is 0x2F, so 2 and 15 give "%2F". A
            // multi-byte character is escaped one byte at a time.
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

// Static, so a base set through setProfilePicBaseUrl() outlives reset() and can be set before an
// instance exists.
std::string UserLocalStorage::_profilePicBaseUrl = "https://graph.facebook.com/";

void UserLocalStorage::setProfilePicBaseUrl(const std::string& url) { _profilePicBaseUrl = url; }

const std::string& UserLocalStorage::getProfilePicBaseUrl() { return _profilePicBaseUrl; }

// Singleton calls this right after construction and aborts the process on false, so it has to
// return true. Later calls find _loaded set and leave the members alone.
bool UserLocalStorage::init() {
    if (_loaded) return true;
    if (store()->getStringForKey(kFirstRunMarker, "").empty()) {
        // Sets _loaded itself. The members already hold their initial values, so nothing is read
        // back.
        setDefaultValuesForKeys();
        return true;
    }
    loadCachedKeys();
    _loaded = true;
    return true;
}

// The fallback given for each key equals the member's initial value in the class; change the two
// together. Keys that the first run does not write, such as the player id or the connect-by-IP
// switch, then read the same on the second launch as on the first.
void UserLocalStorage::loadCachedKeys() {
    UserDefault* s = store();
    _sound = s->getBoolForKey(LS_KEY_SOUND, true);
    _vibration = s->getBoolForKey(LS_KEY_SFX, true);
    _chatDisabled = s->getBoolForKey(LS_KEY_CHAT, false);
    _ftueStage = s->getIntegerForKey(LS_KEY_FTUE_STAGE, 0);
    _pid = s->getStringForKey(LS_KEY_PID, "");
    _snid = s->getIntegerForKey(LS_KEY_GAME_CENTER_TYPE, 0);
    _snuid = s->getStringForKey(LS_KEY_GAME_CENTER_ID, "");
    _name = s->getStringForKey(LS_KEY_GAME_CENTER_NAME, "");
    _displayName = s->getStringForKey(LS_KEY_GAME_CENTER_USERNAME, "");
    _profilePic = s->getStringForKey(LS_KEY_GAME_CENTER_AVATAR, "");
    _email = s->getStringForKey(LS_KEY_GAME_CENTER_ACCOUNT, "");
    _gameCentreEnabled = s->getBoolForKey(LS_KEY_GAME_CENTRE_ENABLED, false);
    _branchReferralCode = s->getStringForKey(LS_BRANCH_REFERRAL_CODE, "");
    _deviceId = s->getStringForKey(LS_KEY_DEVICE, "");
    // Times pass through wholeSeconds(), so a double that does not fit ends as 0 instead of
    // reaching the cast.
    _lastRateUs = wholeSeconds(s->getDoubleForKey(LS_KEY_LAST_RATE_US_TS, 0.0));
    _rated = s->getBoolForKey(LS_KEY_RATING_DONE, false);
    _visits = s->getIntegerForKey(LS_KEY_VISIT, 0);
    _lastRoomId = s->getStringForKey(LS_KEY_LAST_ROOM_ID, "");
    _gameCount2 = s->getIntegerForKey(LS_GAME_COUNT_2LUDO, 0);
    _gameCount4 = s->getIntegerForKey(LS_GAME_COUNT_4LUDO, 0);
    _adsWatchedCoin = s->getIntegerForKey(LS_KEY_AD_WATCHED_COIN, 0);
    _adsWatchedGem = s->getIntegerForKey(LS_KEY_AD_WATCHED_GEM, 0);
    _lastAdWatchTime = wholeSeconds(s->getDoubleForKey(LS_KEY_LAST_AD_WATCH_TIME, 0.0));
    _pendingAdRewardCoin = s->getIntegerForKey(LS_KEY_PENDING_AD_REWARD_COIN, 0);
    _pendingAdRewardGem = s->getIntegerForKey(LS_KEY_PENDING_AD_REWARD_GEM, 0);
    _appInstallTime = wholeSeconds(s->getDoubleForKey(LS_APP_INSTALL_TIME, 0.0));
    _connectUsingIp = s->getBoolForKey(LS_KEY_CONNECT_USING_IP, true);
}

// Writes what the members hold now, which on a new instance are the initial values from the class.
// A later call would keep the current switches and counters but move the stored install time to
// now.
void UserLocalStorage::setDefaultValuesForKeys() {
    UserDefault* s = store();
    // Only its being non-empty matters to later launches.
    std::ostringstream marker;
    // With the stream's default six digits 1700000000 becomes "1.7e+09", so the text cannot be
    // read back as an exact time.
    marker << static_cast<double>(Globals::secondNow());
    s->setStringForKey(kFirstRunMarker, marker.str());

    s->setBoolForKey(LS_KEY_SFX, _vibration);
    s->setBoolForKey(LS_KEY_CHAT, _chatDisabled);
    s->setBoolForKey(LS_KEY_SOUND, _sound);
    s->setIntegerForKey(LS_KEY_FTUE_STAGE, _ftueStage);
    s->setIntegerForKey(LS_KEY_VISIT, _visits);
    s->setIntegerForKey(LS_KEY_AD_WATCHED_COIN, _adsWatchedCoin);
    s->setIntegerForKey(LS_KEY_AD_WATCHED_GEM, _adsWatchedGem);
    // The member keeps 0 until a later launch loads it.
    s->setDoubleForKey(LS_APP_INSTALL_TIME, static_cast<double>(Globals::secondNow()));
    // The writes above went straight to the store without wrote(), so they did not set _dirty and
    // flush(false) could return early. The forced flush is what gets them out.
    save();
    _loaded = true;
}

void UserLocalStorage::flush(bool force) {
    if (!force && !_dirty) return;
    _dirty = false;
    store()->flush();
}

// The mark must come before the flush, since flush(false) returns at once when nothing is marked.
// One flush covers earlier unflushed writes too: setSnid() and setName() followed by
// markConnected(true) go out together.
void UserLocalStorage::wrote(bool flushNow) {
    _dirty = true;
    if (flushNow) flush(false);
}

void UserLocalStorage::setSound(bool on) {
    _sound = on;
    store()->setBoolForKey(LS_KEY_SOUND, on);
    wrote(false);
}

void UserLocalStorage::setSFX(bool on) {
    _vibration = on;
    store()->setBoolForKey(LS_KEY_SFX, on);
    wrote(false);
}

void UserLocalStorage::setChatDisabled(bool disabled) {
    _chatDisabled = disabled;
    store()->setBoolForKey(LS_KEY_CHAT, disabled);
    wrote(false);
}

void UserLocalStorage::setConnectUsingIP(bool byIp) {
    _connectUsingIp = byIp;
    store()->setBoolForKey(LS_KEY_CONNECT_USING_IP, byIp);
    wrote(true);
}

void UserLocalStorage::setFTUEStage(int stage) {
    _ftueStage = stage;
    store()->setIntegerForKey(LS_KEY_FTUE_STAGE, stage);
    wrote(true);
}

void UserLocalStorage::setPid(const std::string& pid) {
    _pid = pid;
    store()->setStringForKey(LS_KEY_PID, pid);
    wrote(true);
}

void UserLocalStorage::setDeviceIdentifier(const std::string& id) {
    _deviceId = id;
    store()->setStringForKey(LS_KEY_DEVICE, id);
    wrote(false);
}

void UserLocalStorage::setBranchReferralCode(const std::string& code) {
    _branchReferralCode = code;
    store()->setStringForKey(LS_BRANCH_REFERRAL_CODE, code);
    wrote(true);
}

void UserLocalStorage::setSnid(int snid) {
    _snid = snid;
    store()->setIntegerForKey(LS_KEY_GAME_CENTER_TYPE, snid);
    wrote(false);
}

void UserLocalStorage::setSnuid(const std::string& snuid) {
    _snuid = snuid;
    store()->setStringForKey(LS_KEY_GAME_CENTER_ID, snuid);
    wrote(false);
}

void UserLocalStorage::setName(const std::string& name) {
    _name = name;
    store()->setStringForKey(LS_KEY_GAME_CENTER_NAME, name);
    wrote(false);
}

void UserLocalStorage::setDisplayName(const std::string& name) {
    _displayName = name;
    store()->setStringForKey(LS_KEY_GAME_CENTER_USERNAME, name);
    wrote(false);
}

void UserLocalStorage::setEmail(const std::string& email) {
    _email = email;
    store()->setStringForKey(LS_KEY_GAME_CENTER_ACCOUNT, email);
    wrote(false);
}

std::string UserLocalStorage::getEmail() const {
    return store()->getStringForKey(LS_KEY_GAME_CENTER_ACCOUNT, "");
}

void UserLocalStorage::setProfilePic(const std::string& url) {
    _profilePic = url;
    store()->setStringForKey(LS_KEY_GAME_CENTER_AVATAR, url);
    wrote(false);
}

// Built from _snuid rather than from the address saved by setProfilePic(). With the id 12345 the
// result is the base, then 12345, then the fixed query for a 150 by 150 picture.
std::string UserLocalStorage::getProfilePic() const {
    if (_snuid.empty()) return "";
    return _profilePicBaseUrl + asPathSegment(_snuid) + "/picture?width=150&height=150";
}

void UserLocalStorage::markConnected(bool connected) {
    _gameCentreEnabled = connected;
    store()->setBoolForKey(LS_KEY_GAME_CENTRE_ENABLED, connected);
    wrote(true);
}

void UserLocalStorage::setLastRateUsTimestamp(std::int64_t seconds) {
    _lastRateUs = seconds;
    store()->setDoubleForKey(LS_KEY_LAST_RATE_US_TS, static_cast<double>(seconds));
    wrote(false);
}

void UserLocalStorage::setRated(bool rated) {
    _rated = rated;
    store()->setBoolForKey(LS_KEY_RATING_DONE, rated);
    wrote(false);
}

// Loading does not count as a visit: the first run stores 0, and the number grows only when a
// caller reports a launch here.
void UserLocalStorage::incrementVisitNumber() {
    ++_visits;
    store()->setIntegerForKey(LS_KEY_VISIT, _visits);
    wrote(false);
}

void UserLocalStorage::setLastRoomId(const std::string& id) {
    _lastRoomId = id;
    store()->setStringForKey(LS_KEY_LAST_ROOM_ID, id);
    wrote(true);
}

std::string UserLocalStorage::getLastRoomId() const {
    return store()->getStringForKey(LS_KEY_LAST_ROOM_ID, "");
}

void UserLocalStorage::setInviteRoomId(const std::string& code) {
    _inviteRoomId = code;
    store()->setStringForKey(LS_KEY_INVITE_ROOM_ID, code);
    wrote(true);
}

// loadCachedKeys() does not fill _inviteRoomId, so the member would be empty for a code saved in
// an earlier launch. Reading the store finds it.
std::string UserLocalStorage::getInviteRoomId() const {
    return store()->getStringForKey(LS_KEY_INVITE_ROOM_ID, "");
}

// count is the new total, not an amount to add: after one more match the caller passes the old
// total plus one.
void UserLocalStorage::setGameCount(const std::string& kind, int count) {
    if (kind == kTwoPlayerKind) {
        _gameCount2 = count;
        store()->setIntegerForKey(LS_GAME_COUNT_2LUDO, count);
    } else if (kind == kFourPlayerKind) {
        _gameCount4 = count;
        store()->setIntegerForKey(LS_GAME_COUNT_4LUDO, count);
    }
    // Runs for an unknown kind too, so such a call still flushes writes left over from other
    // setters.
    wrote(true);
}

int UserLocalStorage::getGameCount(const std::string& kind) const {
    if (kind == kTwoPlayerKind) return _gameCount2;
    if (kind == kFourPlayerKind) return _gameCount4;
    return 0;
}

// Takes a new total as well. The comparison is case-sensitive, so "Coin" lands in the gem counter.
void UserLocalStorage::updateAdsWatched(const std::string& kind, int count) {
    if (kind == kCoinKind) {
        _adsWatchedCoin = count;
        store()->setIntegerForKey(LS_KEY_AD_WATCHED_COIN, count);
    } else {
        _adsWatchedGem = count;
        store()->setIntegerForKey(LS_KEY_AD_WATCHED_GEM, count);
    }
    wrote(true);
}

int UserLocalStorage::getAdsWatched(const std::string& kind) const {
    return kind == kCoinKind ? _adsWatchedCoin : _adsWatchedGem;
}

// The clock is read once and the member is what gets stored, so both hold the same second.
void UserLocalStorage::resetLastAdWatchBeingTime() {
    _lastAdWatchTime = Globals::secondNow();
    store()->setDoubleForKey(LS_KEY_LAST_AD_WATCH_TIME, static_cast<double>(_lastAdWatchTime));
    wrote(true);
}

// Does not flush, unlike updateAdsWatched(): when both change, calling this one first lets the
// other's flush carry both.
void UserLocalStorage::setPendingAdRewardCount(const std::string& kind, int count) {
    if (kind == kCoinKind) {
        _pendingAdRewardCoin = count;
        store()->setIntegerForKey(LS_KEY_PENDING_AD_REWARD_COIN, count);
    } else {
        _pendingAdRewardGem = count;
        store()->setIntegerForKey(LS_KEY_PENDING_AD_REWARD_GEM, count);
    }
    wrote(false);
}

// Uses the same coin test as the setter, so a count is read from the key it was written to.
int UserLocalStorage::getPendingAdRewardCount(const std::string& kind) const {
    return store()->getIntegerForKey(kind == kCoinKind ? LS_KEY_PENDING_AD_REWARD_COIN : LS_KEY_PENDING_AD_REWARD_GEM,
                                     0);
}

// Flushed at once so that a restart soon afterwards still finds the match marked. The slot holds
// one id: after "a1" and then "b2", isDeltaFlushed("a1") is false again.
void UserLocalStorage::setDeltaFlushed(const std::string& gameId) {
    store()->setStringForKey(kDeltaMarker, gameId);
    wrote(true);
}

bool UserLocalStorage::isDeltaFlushed(const std::string& gameId) const {
    return store()->getStringForKey(kDeltaMarker, "") == gameId;
}

void UserLocalStorage::setRewardFlushed(const std::string& gameId) {
    store()->setStringForKey(kRewardMarker, gameId);
    wrote(true);
}

// Compares with the last marked id alone, so it answers for the latest match and not for a history
// of matches.
bool UserLocalStorage::isRewardFlushed(const std::string& gameId) const {
    return store()->getStringForKey(kRewardMarker, "") == gameId;
}
