#pragma once

#include <cstdint>
#include <string>

#include "engine/2d/Node.h"
#include "engine/base/Value.h"

// The start-up states. An int, as every caller stores and compares it.
using State = int;
namespace AppState {
inline constexpr State NO_NETWORK = 0;
inline constexpr State START = 1;
inline constexpr State LOGIN = 2;
inline constexpr State PLAYER_LOAD = 3;
inline constexpr State CONFIG_LOAD = 4;
inline constexpr State STEADY = 5;
inline constexpr State RELOAD_START = 6;
inline constexpr State ROOM_CHECK = 7;
// No state yet, or no fallback.
inline constexpr State NONE = 8;
}  // namespace AppState

// One state of the start-up flow: an engine node that never joins a scene. The machine calls
// initialize(null) on entering it; cleanup(value) (with what the finishing event carried) is the
// state's only way out, and calls the machine's next() for itself. The node's name is the
// state's name; its listeners are filed under the state object.
class BaseState : public engine::Node {
public:
    BaseState(std::string name, State next, State fallback);

    virtual void initialize(engine::Ref* data) = 0;
    virtual void cleanup(engine::Value value) = 0;
    using engine::Node::cleanup;

    State getNextState() const { return _next; }
    State getFallbackState() const { return _fallback; }
    // Seconds (low 32 bits of the wall clock) when the state was last entered.
    std::int32_t getEntryTime() const { return _entryTime; }
    void setEntryTime(std::int32_t seconds) { _entryTime = seconds; }

protected:
    // Listens for the event at fixed priority 1; the callback is this state's cleanup.
    void listenFor(const std::string& event);
    void removeListeners();
    // The node's own enter and exit steps, run on the state itself.
    void enterStep() { engine::Node::onEnter(); }
    void leaveStep() { engine::Node::onExit(); }
    static void countFunnel(const std::string& step);

private:
    std::int32_t _entryTime = 0;
    State _next;
    State _fallback;
};
