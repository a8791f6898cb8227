#pragma once

#include "HostLog.h"

namespace host {

// While it lives, the host log hears what the game shows: scenes entered, sounds played,
// addresses opened and the engine's log lines (which then no longer reach standard error).
class HostObservers {
public:
    explicit HostObservers(HostLog& log);
    ~HostObservers();
    HostObservers(const HostObservers&) = delete;
    HostObservers& operator=(const HostObservers&) = delete;
};

}  // namespace host
