#pragma once

#include <cstdint>
#include <string>

#include "Core/Singleton.h"

// The player's settings and identity kept across launches, cached in memory over the engine's
// key-value store. The only reader and writer of that store. Every setter writes through at
// once; the flushing setters also flush the store, the others leave that to the next flushing
// call. UI thread only.
//
// Times are whole seconds since the epoch; the store keeps them as doubles, which hold them
// exactly (a float would round present-day times to minutes).
class UserLocalStorage {
public:
    // Constructed and loaded on first use; never destroyed while the process runs.
    static UserLocalStorage* getInstance() { return Singleton<UserLocalStorage>::get(); }
    // Deletes the instance; the next getInstance() loads the store again.
    static void reset() { Singleton<UserLocalStorage>::reset(); }

    // The base of the public profile-picture address (a setting; ends in "/").
    static void setProfilePicBaseUrl(const std::string& url);
    static const std::string& getProfilePicBaseUrl();

    // Loads the cached keys, or writes the first-run defaults on a new store; once only.
    // Never fails.
    bool init();
    void setDefaultValuesForKeys();
    // Flushes when forced or when a setter wrote since the last flush.
    void flush(bool force);
    void save() { flush(true); }
    // A setter wrote since the last flush.
    bool isDirty() const { return _dirty; }

    // Switches.
    void setSound(bool on);
    bool getSound() const { return _sound; }
    // The vibration switch (kept under the "sfx" key).
    void setSFX(bool on);
    bool getSFX() const { return _vibration; }
    void setChatDisabled(bool disabled);
    bool getChatDisabled() const { return _chatDisabled; }
    void setConnectUsingIP(bool byIp);
    bool connectUsingIP() const { return _connectUsingIp; }

    void setFTUEStage(int stage);
    int getFTUEStage() const { return _ftueStage; }

    // Identity.
    void setPid(const std::string& pid);
    std::string getPid() const { return _pid; }
    void setDeviceIdentifier(const std::string& id);
    std::string getDeviceIdentifier() const { return _deviceId; }
    void setBranchReferralCode(const std::string& code);
    std::string getBranchReferralCode() const { return _branchReferralCode; }

    // The social login.
    void setSnid(int snid);
    int getSnid() const { return _snid; }
    void setSnuid(const std::string& snuid);
    std::string getSnuid() const { return _snuid; }
    void setName(const std::string& name);
    std::string getName() const { return _name; }
    void setDisplayName(const std::string& name);
    std::string getDisplayName() const { return _displayName; }
    void setEmail(const std::string& email);
    std::string getEmail() const;  // read from the store
    // The picture address the social login delivered (stored, never read back).
    void setProfilePic(const std::string& url);
    // The public picture address of the stored social user id; empty without one.
    std::string getProfilePic() const;
    void markConnected(bool connected);
    bool isGameCentreEnabled() const { return _gameCentreEnabled; }

    // Rating.
    void setLastRateUsTimestamp(std::int64_t seconds);
    std::int64_t getLastRateUsTimestamp() const { return _lastRateUs; }
    void setRated(bool rated);
    bool hasRated() const { return _rated; }

    // Launches.
    void incrementVisitNumber();
    int getVisitNumber() const { return _visits; }
    // The first launch's time; 0 during that launch.
    std::int64_t getAppInstallTime() const { return _appInstallTime; }

    // Rooms: the online room to rejoin and the code of a pending invite; "" clears them.
    void setLastRoomId(const std::string& id);
    std::string getLastRoomId() const;  // read from the store
    void setInviteRoomId(const std::string& code);
    std::string getInviteRoomId() const;  // read from the store

    // Matches counted by kind "2ludo" or "4ludo"; any other kind stores nothing and reads 0.
    void setGameCount(const std::string& kind, int count);
    int getGameCount(const std::string& kind) const;

    // Rewarded ads, by kind: "coin" exactly, every other text means gems.
    void updateAdsWatched(const std::string& kind, int count);
    int getAdsWatched(const std::string& kind) const;
    // The current ad window starts now.
    void resetLastAdWatchBeingTime();
    std::int64_t getLastAdWatchBeginTime() const { return _lastAdWatchTime; }
    void setPendingAdRewardCount(const std::string& kind, int count);
    int getPendingAdRewardCount(const std::string& kind) const;  // read from the store

    // Match markers: the id of the match whose entry fee / reward was already applied.
    void setDeltaFlushed(const std::string& gameId);
    bool isDeltaFlushed(const std::string& gameId) const;
    void setRewardFlushed(const std::string& gameId);
    bool isRewardFlushed(const std::string& gameId) const;

private:
    friend class Singleton<UserLocalStorage>;
    UserLocalStorage() = default;
    void loadCachedKeys();
    // After a write: mark it, and flush when the setter is a flushing one.
    void wrote(bool flushNow);

    static std::string _profilePicBaseUrl;

    bool _loaded = false;
    bool _dirty = false;
    bool _sound = true;
    bool _vibration = true;
    bool _chatDisabled = false;
    int _snid = 0;
    std::string _snuid;
    std::string _pid;
    std::string _name;
    std::string _displayName;
    std::string _email;
    std::string _branchReferralCode;
    std::string _profilePic;
    int _ftueStage = 0;
    std::string _deviceId;
    std::int64_t _lastRateUs = 0;
    int _visits = 0;
    bool _gameCentreEnabled = false;
    bool _rated = false;
    std::string _lastRoomId;
    std::string _inviteRoomId;
    int _adsWatchedCoin = 0;
    int _adsWatchedGem = 0;
    std::int64_t _appInstallTime = 0;
    std::int64_t _lastAdWatchTime = 0;
    int _gameCount2 = 0;
    int _gameCount4 = 0;
    int _pendingAdRewardCoin = 0;
    int _pendingAdRewardGem = 0;
    bool _connectUsingIp = true;
};
