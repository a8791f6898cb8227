#pragma once

#include <map>

#include "Core/Singleton.h"
#include "Shell/BaseState.h"
#include "Network/Packet.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"

// The start-up flow: Start -> Login -> PlayerLoad -> ConfigLoad -> RoomCheck -> Steady, one
// object per state, built once and kept for the life of the process. A state leaves through its
// own cleanup, which calls next() for itself; next() and jumpToState() act only for the current
// state's object, so a finishing event that reaches a state no longer current does nothing.
// Listener callbacks run inside PWEventPublisher::publishEvent, so a cleanup, the next() and
// the next state's initialize all run within the publisher's call.
//
// reloadGame() is the soft restart: it resets the game's restartable controllers and re-enters
// the flow through the reload state, which shows the splash scene again. UI thread only.
class StateMachineController : public engine::Node {
public:
    static StateMachineController* sharedController() { return Singleton<StateMachineController>::get(); }
    // Nothing in the game calls it; it frees the eight states.
    static void reset() { Singleton<StateMachineController>::reset(); }

    bool isInitialized() const { return _initialized; }
    State getCurrentState() const { return _currentState; }
    // Writes the current state only.
    void setCurrentState(State state) { _currentState = state; }
    // Null when the current state has no object (AppState::NONE).
    BaseState* getCurrentStateObject() const;

    // Builds the states and enters Start; false, changing nothing, when already done.
    bool initializeStateMachines();
    void next(BaseState* from);
    void jumpToState(BaseState* from, State target);
    // To the current state's fallback; nothing when it has none.
    void fallback();
    bool verifyStateValidity(State state) const;
    bool validateCurrentState(State state) const;

    // Keeps the packet (one reference); in the room check, asks for the room at once.
    void addPendingConnectRoomPkt(Packet* packet);
    // Asks the server to put the player back into the room stored from an earlier run.
    void reconnectRoom();

    // The soft restart; nothing before the machine is initialised.
    void reloadGame();
    void reloadGame(engine::Ref*) { reloadGame(); }

private:
    friend class Singleton<StateMachineController>;
    StateMachineController() = default;
    ~StateMachineController() override;

    void enter(State target);

    std::map<State, engine::RefPtr<BaseState>> _states;
    State _currentState = AppState::NONE;
    bool _initialized = false;
    engine::RefPtr<Packet> _pendingConnectRoomPkt;
};
