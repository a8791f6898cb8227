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

UserController* UserController::_instance = nullptr;

namespace {

void publish(const char* name, const Value& value) {
    if (PWEventPublisher* bus = PWEventPublisher::getInstance()) bus->publishEvent(name, value);
}

UserLocalStorage* store() {
    return UserLocalStorage::getInstance();
}

}  // namespace

UserController* UserController::sharedController() {
    if (!_instance) {
        auto* controller = new (std::nothrow) UserController();
        if (!controller) return nullptr;
        if (!controller->init()) {
            delete controller;
            return nullptr;
        }
        _instance = controller;
    }
    return _instance;
}

void UserController::reset() {
    delete _instance;
    _instance = nullptr;
}

bool UserController::init() {
    if (!Node::init()) return false;
    onEnter();
    return true;
}

UserController::~UserController() {
    PWEventListener::removeAllListenerForTarget(this);
    unscheduleAllCallbacks();
    if (_currentUser) _currentUser->release();
    _currentUser = nullptr;
    // Nobody else holds the rewards that never reached the top bar.
    for (Reward* reward : _pendingHudChanges) reward->release();
    _pendingHudChanges.clear();
}

User* UserController::getCurrentUser() {
    if (!_currentUser) {
        auto* user = new (std::nothrow) User();
        if (user && user->init()) {
            _currentUser = user;
        } else {
            delete user;
        }
    }
    return _currentUser;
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
    if (!packet || packet->getType() != PKT_ID::USER_GET_RESPONSE_PACKET) return;
    User* user = getCurrentUser();
    if (!user) return;
    user->deserialize(static_cast<UserGetResponsePkt*>(packet)->getUserRecord());
    const std::string pid = user->getPid();
    if (UserLocalStorage* local = store()) local->setPid(pid);
    if (AnalyticsController* analytics = AnalyticsController::sharedController()) analytics->gaSetUser(pid);
    if (CrashlyticsContext* crash = Globals::crashlytics_global_context.load(std::memory_order_acquire)) {
        if (crash->set_user_identifier) crash->set_user_identifier(crash, pid.c_str());
    }
    publish(Events::EVENT_PLAYER_LOADED, Value::Null);
    // Ten seconds after the latest record.
    unschedule(kUnlockInitialKey);
    scheduleOnce([this](float) { unlockInitialAchievements(); }, kUnlockInitialDelay, kUnlockInitialKey);
}

void UserController::unlockInitialAchievements() {
    unschedule(kUnlockInitialKey);
    User* user = getCurrentUser();
    if (!user) return;
    for (int level = 2; level <= 12 && level <= user->getLevel(); level += 2) User::unlockAchievementOfLevel(level);
}

void UserController::sendUserGet() {
    UserLocalStorage* local = store();
    if (!local) return;
    ValueMap request{
        {"snid", Value(local->getSnid())},
        {"snuid", Value(local->getSnuid())},
        {"name", Value(local->getName())},
        {"displayName", Value(local->getDisplayName())},
        {"profilePic", Value(local->getProfilePic())},
        {"os", Value(Globals::getInstallOS())},
        {"cv", Value(Globals::getClientVersion())},
    };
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
        if (UserLocalStorage* local = store()) local->markConnected(false);
        publish(Events::EVENT_FACEBOOK_LOGIN_FAILED, Value("fail"));
        return;
    }
    if (AnalyticsController* analytics = AnalyticsController::sharedController()) {
        analytics->count("register", 1, "facebook", "success", "", "", "");
    }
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
    UserLocalStorage* local = store();
    return local && local->getSound();
}

bool UserController::isVibrationOn() const {
    UserLocalStorage* local = store();
    return local && local->getSFX();
}

bool UserController::isChatOn() const {
    UserLocalStorage* local = store();
    return local && !local->getChatDisabled();
}

void UserController::toggleSound(bool on) {
    if (UserLocalStorage* local = store()) local->setSound(on);
}

void UserController::toggleVibration(bool on) {
    if (UserLocalStorage* local = store()) local->setSFX(on);
}

void UserController::toggleChat(bool on) {
    if (UserLocalStorage* local = store()) local->setChatDisabled(!on);
    publish(Events::EVENT_CHAT_TOGGLED, Value::Null);
}

// --- top-bar queue

void UserController::addToPendingHudChange(Reward* reward) {
    if (reward) _pendingHudChanges.push_back(reward);
}

Reward* UserController::popPendingHudChange() {
    if (_pendingHudChanges.empty()) return nullptr;
    Reward* reward = _pendingHudChanges.front();
    _pendingHudChanges.pop_front();
    return reward;
}

// --- not used by the running game

bool UserController::isGameCenterConnected() const {
    UserLocalStorage* local = store();
    return local && local->isGameCentreEnabled();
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

void UserController::startLogin() {
    const bool connected = isGameCenterConnected();
    const ValueMap login{{"gameCentre", Value(connected ? 1 : 0)}};
    if (!connected) publish(Events::EVENT_GAME_CENTRE_LOGIN_FAIL, Value("fail"));
    if (AnalyticsController* analytics = AnalyticsController::sharedController()) {
        analytics->fbLogEvent("loginStart", login);
    }
}
