/*
 * Runs the start-up flow as a map from state to object, where each object carries its own next and
 * fallback. next, jumpToState and fallback all go through enter, which makes the target current
 * and then initializes it. A state may finish inside its own initialize, so these calls can nest
 * several states deep before the first returns. reloadGame tears down the old run and sends the
 * same state objects round again.
 */
#include "Shell/StateMachineController.h"

#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/ViewUtils.h"
#include "Match/BoardController.h"
#include "Network/NetworkController.h"
#include "Network/Packet.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/StatsController.h"
#include "Profile/UserController.h"
#include "Shell/HudController.h"
#include "Shell/LobbyController.h"
#include "Shell/SceneController.h"
#include "Shell/StateConfigLoad.h"
#include "Shell/StateLogin.h"
#include "Shell/StateNoNetwork.h"
#include "Shell/StatePlayerLoad.h"
#include "Shell/StateReloadStart.h"
#include "Shell/StateRoomCheck.h"
#include "Shell/StateStart.h"
#include "Shell/StateSteady.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/base/Scheduler.h"

using namespace engine;

namespace {
std::int32_t entrySeconds() {
    return static_cast<std::int32_t>(Globals::secondNow() & 0xffffffff);
}
}  // namespace

StateMachineController::~StateMachineController() {
    // Listeners are registered per state object and must be gone before the map lets the objects
    // go.
    for (auto& entry : _states) PWEventListener::removeAllListenerForTarget(entry.second.get());
}

BaseState* StateMachineController::getCurrentStateObject() const {
    auto it = _states.find(_currentState);
    return it == _states.end() ? nullptr : it->second.get();
}

bool StateMachineController::initializeStateMachines() {
    if (_initialized) return false;
    // Each state is made with the one reference the machine keeps.
    auto add = [this](State state, BaseState* object) {
        if (object) _states[state] = engine::RefPtr<BaseState>::adopt(object);
    };
    // AppState::NONE has no object, so a fallback to it does nothing. Steady names itself as next,
    // so next() there enters it again.
    add(AppState::START, new StateStart(AppState::LOGIN, AppState::NONE));
    add(AppState::LOGIN, new StateLogin(AppState::PLAYER_LOAD, AppState::START));
    add(AppState::PLAYER_LOAD, new StatePlayerLoad(AppState::CONFIG_LOAD, AppState::LOGIN));
    add(AppState::CONFIG_LOAD, new StateConfigLoad(AppState::ROOM_CHECK, AppState::LOGIN));
    add(AppState::ROOM_CHECK, new StateRoomCheck(AppState::STEADY, AppState::LOGIN));
    add(AppState::STEADY, new StateSteady(AppState::STEADY, AppState::LOGIN));
    add(AppState::NO_NETWORK, new StateNoNetwork(AppState::START, AppState::NONE));
    add(AppState::RELOAD_START, new StateReloadStart(AppState::START, AppState::NONE));
    _currentState = AppState::START;
    _initialized = true;
    // Kept in a local, as initialize may already have moved the flow on; the entry time still
    // belongs to the start state.
    BaseState* start = getCurrentStateObject();
    start->initialize(nullptr);
    start->setEntryTime(entrySeconds());
    return true;
}

void StateMachineController::enter(State target) {
    auto it = _states.find(target);
    if (it == _states.end()) return;
    // Current before initialize: config load finishes at once, and its next() is heeded only from
    // the current state. The nested enter returns first, so room check gets its entry time before
    // config load does.
    _currentState = target;
    BaseState* object = it->second.get();
    object->initialize(nullptr);
    object->setEntryTime(entrySeconds());
}

void StateMachineController::next(BaseState* from) {
    if (!from || from != getCurrentStateObject()) return;
    enter(from->getNextState());
}

void StateMachineController::jumpToState(BaseState* from, State target) {
    if (!from || from != getCurrentStateObject()) return;
    enter(target);
}

void StateMachineController::fallback() {
    BaseState* current = getCurrentStateObject();
    if (current) enter(current->getFallbackState());
}

bool StateMachineController::verifyStateValidity(State state) const {
    return _states.count(state) != 0;
}

bool StateMachineController::validateCurrentState(State state) const {
    // NO_NETWORK and NONE never pass, even when current.
    return state == _currentState && _currentState != AppState::NO_NETWORK && _currentState != AppState::NONE;
}

void StateMachineController::addPendingConnectRoomPkt(Packet* packet) {
    _pendingConnectRoomPkt = packet;
    if (_currentState == AppState::ROOM_CHECK) reconnectRoom();
}

void StateMachineController::reconnectRoom() {
    // The request carries an empty map; the pending packet is not sent with it.
    NetworkController::sharedController()->send(ROUTE_HEADER::GAME, GAME_URI::RECONNECT, ValueMap());
}

void StateMachineController::reloadGame() {
    if (!_initialized) return;
    NetworkController::reset();
    BoardController::reset();
    UserController::reset();
    SceneController::reset();
    SoundController::reset();
    LobbyController::reset();
    ViewUtils::reset();
    AnalyticsController::reset();
    PopupController::reset();
    HudController::reset();

    engine::Director* director = engine::Director::getInstance();
    director->getScheduler()->unscheduleAll();
    // unscheduleAll stops the action manager's updates too, hence the new registration; without it
    // no action would run.
    director->reregisterActionManager();
    director->getEventDispatcher()->removeAllEventListeners();
    PWEventListener::removeAllListener();
    PWEventPublisher::reset();
    // The stats queue survives the restart; its upload check must too.
    StatsController::sharedController()->armFrameCheck();

    // Last, since this runs the reload state and the start-up states after it: the listeners they
    // add must not be caught by the clearing above.
    jumpToState(getCurrentStateObject(), AppState::RELOAD_START);
}
