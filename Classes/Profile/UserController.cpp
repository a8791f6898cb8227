#include "Profile/UserController.h"

#include <new>

#include "Profile/Reward.h"
#include "Profile/User.h"

UserController* UserController::_instance = nullptr;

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
    unscheduleAllCallbacks();
    if (_currentUser) _currentUser->release();
    _currentUser = nullptr;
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

void UserController::addToPendingHudChange(Reward* reward) {
    if (reward) _pendingHudChanges.push_back(reward);
}

Reward* UserController::popPendingHudChange() {
    if (_pendingHudChanges.empty()) return nullptr;
    Reward* reward = _pendingHudChanges.front();
    _pendingHudChanges.pop_front();
    return reward;
}
