#pragma once

#include <deque>
#include <string>

#include "Core/Singleton.h"
#include "Profile/Reward.h"
#include "Profile/User.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"

class LoginData;
class Packet;

// Owns the signed-in player's profile and speaks the user side of the server conversation:
// asks for the user record ("ug") once the connection is joined, loads each record ("UR") and
// announces the loaded player, hands the chest and referral answers to the popups, turns a
// Facebook login result into the start-up flow's login events, fronts the stored sound,
// vibration and chat switches, and keeps the queue of rewards the lobby's top bar shows one
// after another. An engine node outside the scene; it enters itself so that its timers run.
// UI thread only.
class UserController : public engine::Node {
public:
    static constexpr float kUnlockInitialDelay = 10.f;
    static constexpr const char* kUnlockInitialKey = "unlockInitial";

    static UserController* sharedController() { return Singleton<UserController>::get(); }
    // Deletes the controller with its profile (soft restart); rewards still queued are dropped.
    static void reset() { Singleton<UserController>::reset(); }

    bool init() override;

    // Created on first use and kept until reset.
    User* getCurrentUser();

    // Every user-route answer; null and unknown kinds are ignored.
    void onPacketReceive(Packet* packet);
    void onUserGet(Packet* packet);
    void unlockInitialAchievements();
    void sendUserGet();
    void onFacebookConnect(LoginData* data);

    bool isSoundOn() const;
    bool isVibrationOn() const;
    bool isChatOn() const;
    void toggleSound(bool on);
    void toggleVibration(bool on);
    void toggleChat(bool on);

    // The top bar's queue: takes over the caller's reference; null is ignored.
    void addToPendingHudChange(Reward* reward);
    // The oldest queued reward (the caller now holds its reference), or null.
    Reward* popPendingHudChange();
    bool isPendingHudChange() const { return !_pendingHudChanges.empty(); }

    // Not used by the running game.
    bool isFBConnected() const { return false; }
    bool isGameCenterConnected() const;
    bool canPlayIsland(int islandType) const;
    void initListeners();
    void setFTUEStage(int stage);
    void startLogin();

protected:
    UserController() = default;
    ~UserController() override;

private:
    friend class Singleton<UserController>;

    engine::RefPtr<User> _currentUser;
    std::deque<engine::RefPtr<Reward>> _pendingHudChanges;
};
