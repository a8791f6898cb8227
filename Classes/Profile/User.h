#pragma once

#include <cstdint>
#include <string>

#include "Profile/Reward.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// The user record's "stats" counters; nothing in the game reads them.
struct UserStats {
    int oneOfTwoWins = 0;      // "i1win"
    int twoOfThreeWins = 0;    // "i2win"
    int threeOfFourWins = 0;   // "i3win"
    int fourLudoWins = 0;      // "4lw"
    int fiveLudoWins = 0;      // "5lw"
    int sixLudoWins = 0;       // "6lw"
    int sentChallenges = 0;    // "sentc"
    int challengesWon = 0;     // "challw"
};

// The signed-in player's profile and economy, filled from the server's user record ("UR") and
// changed locally afterwards; every change of coins, potions (gems) and xp (crowns) is announced
// on the event bus and, when asked, reported to the server as a delta. An engine node outside
// the scene: it enters itself so that its per-frame chest countdown runs once a record has
// been read. UI thread only.
class User : public engine::Node {
public:
    static User* create();

    User();
    ~User() override;
    bool init() override;
    // The hourly-chest countdown.
    void update(float dt) override;

    virtual const std::string& getAlias() const { return _alias; }
    virtual void setAlias(const std::string& alias) { _alias = alias; }
    virtual const std::string& getPid() const { return _pid; }
    virtual void setPid(const std::string& pid) { _pid = pid; }
    virtual const std::string& getGameCode() const { return _gameCode; }
    virtual void setGameCode(const std::string& code) { _gameCode = code; }
    virtual const std::string& getReferralCode() const { return _referralCode; }
    virtual void setReferralCode(const std::string& code) { _referralCode = code; }
    // Seconds until the hourly chest opens: 0 ready, negative before any countdown.
    virtual float getNextChestTime() const { return _nextChestTime; }
    virtual void setNextChestTime(float seconds) { _nextChestTime = seconds; }
    // The countdown in whole seconds, cut toward zero: 0 when the chest is ready or no countdown
    // runs (NaN too), at most the largest 32-bit count.
    std::int64_t getNextChestSeconds() const;
    virtual const std::string& getSessionId() const { return _sessionId; }
    virtual void setSessionId(const std::string& id) { _sessionId = id; }
    virtual std::int64_t getXP() const { return _xp; }
    virtual void setXP(std::int64_t xp) { _xp = xp; }
    virtual std::int64_t getCoins() const { return _coins; }
    virtual void setCoins(std::int64_t coins) { _coins = coins; }
    virtual int getPotions() const { return _potions; }
    virtual void setPotions(int potions) { _potions = potions; }
    virtual bool getInstallRefClaimed() const { return _installRefClaimed; }
    virtual void setInstallRefClaimed(bool claimed) { _installRefClaimed = claimed; }
    virtual bool getUserBanned() const { return _banned; }
    virtual void setUserBanned(bool banned) { _banned = banned; }
    virtual int getLevel() const { return _level; }
    virtual void setLevel(int level) { _level = level; }
    virtual int getCurrSessionGames() const { return _currSessionGames; }
    virtual void setCurrSessionGames(int games) { _currSessionGames = games; }
    virtual engine::ValueVector getMysteryBoxes() const { return _mysteryBoxes; }
    virtual void setMysteryBoxes(const engine::ValueVector& boxes) { _mysteryBoxes = boxes; }
    virtual engine::ValueVector getPendingGoalRewards() const { return _pendingGoalRewards; }
    virtual void setPendingGoalRewards(const engine::ValueVector& rewards) { _pendingGoalRewards = rewards; }
    virtual engine::ValueMap getUserSetting() const { return _userSetting; }
    virtual void setUserSetting(const engine::ValueMap& setting) { _userSetting = setting; }
    virtual engine::ValueMap getUserMeta() const { return _userMeta; }
    virtual void setUserMeta(const engine::ValueMap& meta) { _userMeta = meta; }
    virtual engine::ValueVector getSpecialReward() const { return _specialRewards; }
    virtual void setSpecialReward(const engine::ValueVector& notices) { _specialRewards = notices; }
    virtual const std::string& getBannedMessage() const { return _banMessage; }
    virtual void setBannedMessage(const std::string& message) { _banMessage = message; }
    virtual int getShopVariant() const { return _shopVariant; }
    virtual void setShopVariant(int variant) { _shopVariant = variant; }
    virtual std::string getNewAppLink() const { return _newAppLink; }
    virtual void setNewAppLink(const std::string& link) { _newAppLink = link; }
    virtual bool getRealFastLudo() const { return _realFastLudo; }
    virtual void setRealFastLudo(bool real) { _realFastLudo = real; }

    int getChestInterval() const { return _chestInterval; }
    int getBonusAmount() const { return _chestBonus; }
    bool isPayer() const { return _payer; }
    std::string getAdNetwork() const { return _adNetwork; }
    bool hasNewAppLink() const { return !_newAppLink.empty(); }
    UserStats* getUserStats() { return &_userStats; }

    // Reads a user record (keys of another kind than expected are ignored) and starts the
    // chest countdown.
    void deserialize(const engine::ValueMap& record);

    // Economy. Coins never drop below 0 here; the delta reported is the one given.
    void updateCoinCount(std::int64_t delta, bool send);
    void updatePotionCount(int delta, bool send);
    void updateXP(int delta, bool send);
    // Raises the level to the one of the xp (never lowers it); unlocks the achievement of an
    // exact even level up to 12.
    void updateLevel();
    // The Play Games achievement of an even level from 2 to 12, when the configuration names one.
    static void unlockAchievementOfLevel(int level);

    // "<crowns in level> / <level span>" and "Get <n> more crowns to reach  Level <next>".
    std::string getXPvsMax();
    std::string nextLevelMessage();
    // Progress through the level in per cent, at most 100.
    int getPercentXP();

    // Restarts the chest countdown and asks the server for the chest ("DB").
    void getHourlyReward();
    void resetNextChestTime() { _nextChestTime = static_cast<float>(_chestInterval); }

    // Rewarded ads: kind "coin" or "gem"; a window of a day allows views while the count is at
    // most 50.
    bool canShowRewardAds(const std::string& kind);
    void setShowAdAfterGameEnd(bool show) { _showAdAfterGameEnd = show; }
    bool willShowAdAfterGameEnd() const;

    // The oldest referral notice, or an empty map.
    engine::ValueMap popSpecialReward();
    void clearSpecialRewards() { _specialRewards.clear(); }
    // The reward of a redeemed referral: the user setting "invite", else 20 potions. Owned.
    Reward* getReferralReward();
    bool checkPendingReward(const std::string& name) const;
    bool canEditUsername() const;
    void updateUsername(const std::string& name);

    // {"PT": 3, "NM": alias, "LV": level, "PC": picture address}.
    engine::ValueMap getValueMapInfo() const;
    std::string getProfilePic() const;
    // The product's page for "fb" or "twitter"; empty for other names.
    std::string getFollowURL(const std::string& name) const;
    // "android" followed by the client version.
    std::string getInstallOS() const;

private:
    void groupSpecialReward(const engine::ValueVector& rewards);
    void readChest(const engine::ValueMap& chest);
    void readExperiment(const engine::ValueMap& experiment);
    void readStats(const engine::ValueMap& stats);

    std::string _alias;
    std::string _pid;
    std::string _gameCode;
    std::string _referralCode;
    float _nextChestTime = -1.f;
    std::string _sessionId;
    std::int64_t _xp = 0;
    std::int64_t _coins = 0;
    int _potions = 0;
    bool _installRefClaimed = false;
    bool _banned = false;
    int _level = 1;
    int _currSessionGames = 0;
    engine::ValueVector _mysteryBoxes;
    engine::ValueVector _pendingGoalRewards;
    engine::ValueMap _userSetting;
    engine::ValueMap _userMeta;
    engine::ValueVector _specialRewards;
    std::string _banMessage;
    int _shopVariant = 0;
    std::string _newAppLink;
    bool _realFastLudo = false;
    int _chestInterval;
    int _chestBonus = 1000;
    bool _payer = false;
    bool _showAdAfterGameEnd = false;
    std::string _adNetwork;
    engine::RefPtr<Reward> _referralReward;
    UserStats _userStats;
};
