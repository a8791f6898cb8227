/*
 * Moves user data between the server, the stored settings, the in-memory profile and the event
 * bus. sendUserGet builds its request from local storage; the answer enters through
 * onPacketReceive, which gives a user record to onUserGet and the chest and referral answers to
 * the popups. onUserGet fills the one User object first, and only then passes its pid on,
 * announces the player and arms the delayed achievement pass. The pid it stores also shapes the
 * next request. The switches read and write local storage directly, and the reward queue works
 * independently of the rest.
 */
#include "Profile/UserController.h"

#include <new>

#include "Bridges/LoginData.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Network/NetworkController.h"
#include "Network/Packet.h"
#include "Network/UserGetResponsePkt.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/Reward.h"
#include "Profile/User.h"
#include "Shell/CrashlyticsContext.h"

using namespace engine;

namespace {

void publish(const char* name, const Value& value) {
    PWEventPublisher::getInstance()->publishEvent(name, value);
}

UserLocalStorage* store() {
    return UserLocalStorage::getInstance();
}

}  // namespace

bool UserController::init() {
    if (!Node::init()) return false;
    onEnter();
    return true;
}

// The unlock timer's callback captures this object, so timers and listeners are dropped here,
// before the members they would use are destroyed.
UserController::~UserController() {
    PWEventListener::removeAllListenerForTarget(this);
    unscheduleAllCallbacks();
    // The queue's references go with it: nobody else holds the rewards that never reached the
    // top bar.
}

// The returned pointer is borrowed. If allocation or init fails, the local reference lets go of
// the half-made user, _currentUser stays empty and null is returned; the next call tries again.
User* UserController::getCurrentUser() {
    if (!_currentUser) {
        RefPtr<User> user = RefPtr<User>::adopt(new (std::nothrow) User());
        if (user && user->init()) _currentUser = user;
    }
    return _currentUser.get();
}

// --- user-route answers

void UserController::onPacketReceive(Packet* packet) {
    if (!packet) return;
    const std::string type = packet->getType();
    if (type == PKT_ID::USER_GET_RESPONSE_PACKET) {
        onUserGet(packet);
    } else if (type == PKT_ID::BOX_OPEN_RESULT_PACKET) {
        if (PopupController* popups = PopupController::sharedController()) popups->onBoxOpenPacket(packet);
    } else if (type == PKT_ID::REDEEM_REF_CODE_RESULT_PACKET) {
        if (PopupController* popups = PopupController::sharedController()) popups->onRedeemResponse(packet);
    }
}

void UserController::onUserGet(Packet* packet) {
    // This method can be called without going through onPacketReceive, so the type is tested
    // again: the static_cast below is valid only for a user record packet.
    if (!packet || packet->getType() != PKT_ID::USER_GET_RESPONSE_PACKET) return;
    User* user = getCurrentUser();
    if (!user) return;
    user->deserialize(static_cast<UserGetResponsePkt*>(packet)->getUserRecord());
    // Read after deserialize, so that storage, analytics and the crash context all get the pid of
    // the updated profile. It is a local copy: the c_str pointer handed out below is valid only
    // until this method returns.
    const std::string pid = user->getPid();
    store()->setPid(pid);
    AnalyticsController::sharedController()->gaSetUser(pid);
    if (CrashlyticsContext* crash = Globals::crashlytics_global_context.load(std::memory_order_acquire)) {
        if (crash->set_user_identifier) crash->set_user_identifier(crash, pid.c_str());
    }
    // Comes after the profile is filled and the pid stored, so a listener can read both.
    publish(Events::EVENT_PLAYER_LOADED, Value::Null);
    // Ten seconds after the latest record.
    unschedule(kUnlockInitialKey);
    // Dropping the earlier timer first restarts the delay: records at 0 s and 6 s lead to one pass
    // at 16 s.
    scheduleOnce([this](float) { unlockInitialAchievements(); }, kUnlockInitialDelay, kUnlockInitialKey);
}

// Walks the even levels up to the player's own, stopping at 12: level 7 gives 2, 4 and 6, level 20
// gives 2 to 12, and level 1 gives none. A direct call also cancels the waiting timer, so the pass
// isn't repeated.
void UserController::unlockInitialAchievements() {
    unschedule(kUnlockInitialKey);
    User* user = getCurrentUser();
    if (!user) return;
    for (int level = 2; level <= 12 && level <= user->getLevel(); level += 2) User::unlockAchievementOfLevel(level);
}

void UserController::sendUserGet() {
    UserLocalStorage* local = store();
    ValueMap request{
        {"snid", Value(local->getSnid())},
        {"snuid", Value(local->getSnuid())},
        {"name", Value(local->getName())},
        {"displayName", Value(local->getDisplayName())},
        {"profilePic", Value(local->getProfilePic())},
        {"os", Value(Globals::getInstallOS())},
        {"cv", Value(Globals::getClientVersion())},
    };
    // The email and the branch referral code go along only while no pid is stored. Once onUserGet
    // has stored one, later requests leave them out.
    if (local->getPid().empty()) {
        request["email"] = local->getEmail();
        request["branchRefCode"] = local->getBranchReferralCode();
    }
    if (NetworkController* network = NetworkController::sharedController()) {
        network->send(ROUTE_HEADER::USER, PKT_ID::USER_GET_PACKET, request);
    }
}

void UserController::onFacebookConnect(LoginData* data) {
    if (!data) return;
    if (data->error) {
        // Stored before the event goes out, so a listener that looks at the connection state finds
        // it already cleared.
        store()->markConnected(false);
        publish(Events::EVENT_FACEBOOK_LOGIN_FAILED, Value("fail"));
        return;
    }
    AnalyticsController::sharedController()->count("register", 1, "facebook", "success", "", "", "");
    // A successful Facebook login travels under the game-centre success event, with the account's
    // fields in a map, while a failure has a Facebook event of its own.
    publish(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, Value(ValueMap{
                                                         {"snid", Value(data->snid)},
                                                         {"snuid", Value(data->snuid)},
                                                         {"firstName", Value(data->firstName)},
                                                         {"lastName", Value(data->lastName)},
                                                         {"email", Value(data->email)},
                                                         {"profilePic", Value(data->profilePic)},
                                                         {"accessToken", Value(data->accessToken)},
                                                     }));
}

// --- switches

bool UserController::isSoundOn() const {
    return store()->getSound();
}

// The vibration switch lives in the store's SFX setting; this getter and toggleVibration have to
// use the same one.
bool UserController::isVibrationOn() const {
    return store()->getSFX();
}

// The store keeps the opposite sense, "disabled", so both this getter and toggleChat negate:
// toggleChat(true) stores false, which reads back here as true.
bool UserController::isChatOn() const {
    return !store()->getChatDisabled();
}

void UserController::toggleSound(bool on) {
    store()->setSound(on);
}

void UserController::toggleVibration(bool on) {
    store()->setSFX(on);
}

void UserController::toggleChat(bool on) {
    store()->setChatDisabled(!on);
    // Sent after the store is written, so a listener that calls isChatOn gets the new value. The
    // sound and vibration toggles announce nothing.
    publish(Events::EVENT_CHAT_TOGGLED, Value::Null);
}

// --- top-bar queue

void UserController::addToPendingHudChange(Reward* reward) {
    if (reward) _pendingHudChanges.push_back(RefPtr<Reward>::adopt(reward));
}

Reward* UserController::popPendingHudChange() {
    if (_pendingHudChanges.empty()) return nullptr;
    Reward* reward = _pendingHudChanges.front().get();
    // The queue's reference passes to the caller, who releases it once the reward is shown.
    reward->retain();
    // Destroys the queue's own reference. A reward with a count of 1 went to 2 at the retain and
    // is back to 1 here; popping before the retain could delete it.
    _pendingHudChanges.pop_front();
    return reward;
}

// --- not used by the running game

bool UserController::isGameCenterConnected() const {
    return store()->isGameCentreEnabled();
}

bool UserController::canPlayIsland(int) const {
    return false;
}

void UserController::initListeners() {
    NetworkController::sharedController();
}

void UserController::setFTUEStage(int stage) {
    if (NetworkController* network = NetworkController::sharedController()) {
        network->send(ROUTE_HEADER::USER, "fu", ValueMap{{"ftue", Value(stage)}});
    }
}

// Without a connection the failure event is published, yet the login start is still logged, with
// gameCentre as 0.
void UserController::startLogin() {
    const bool connected = isGameCenterConnected();
    const ValueMap login{{"gameCentre", Value(connected ? 1 : 0)}};
    if (!connected) publish(Events::EVENT_GAME_CENTRE_LOGIN_FAIL, Value("fail"));
    AnalyticsController::sharedController()->fbLogEvent("loginStart", login);
}
