#pragma once

#include "HostLoop.h"
#include "HostOptions.h"

namespace host {

// The whole run of the desktop host: the engine's settings from the options, the Android
// start hook (which makes the game's application when the game registers one; otherwise the
// engine runs alone), the loop, then the engine torn down and the temporary folder removed.
// Returns the exit status: 0, 1 when the run could not start or launch failed, 2 for a
// script or folder that cannot be used (a writable folder that is missing is made). The
// summary, when given, receives the loop's.
//
// A between-frames hook, when given, goes to the loop (the game run's log and autoplay, or the
// match autoplay).
int runHost(const HostOptions& options, HostLog& log, const HostLoop::NodeTapper& tapper = {},
            HostLoop::Summary* summary = nullptr, const HostLoop::BetweenFrames& betweenFrames = {});

}  // namespace host
