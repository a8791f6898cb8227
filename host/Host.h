#pragma once

#include <functional>

#include "HostLoop.h"
#include "HostOptions.h"

namespace host {

// What a caller adds to a run; each may be left empty.
struct RunHooks {
    // Taps by node path; empty: the widget layer's input injector.
    HostLoop::NodeTapper tapper;
    // To the loop (the game run's log and autoplay, or the match autoplay).
    HostLoop::BetweenFrames betweenFrames;
    // Answers the script's dialog lines; empty: they are logged and skipped.
    HostLoop::DialogAnswerer dialogs;
    // Ends the threads the game started (its game-server connection), once the application is
    // gone: nothing of the game may still run while the process ends.
    std::function<void()> stopGame;
};

// The whole run of the desktop host: the engine's settings from the options, the Android
// start hook (which makes the game's application when the game registers one; otherwise the
// engine runs alone), the loop, then the engine torn down, the game's threads stopped and the
// temporary folder removed, however the loop ended. Returns the exit status: 0, 1 when the run
// could not start or launch failed, 2 for a script or folder that cannot be used (a writable
// folder that is missing is made). The summary, when given, receives the loop's.
int runHost(const HostOptions& options, HostLog& log, const RunHooks& hooks = {},
            HostLoop::Summary* summary = nullptr);

}  // namespace host
