#pragma once

#include "HostLog.h"
#include "HostLoop.h"
#include "HostOptions.h"

namespace host {

// The board page opened directly for a match, until the lobby opens it: for --match, registers
// the application that builds the board page and starts the match on it, logs the rolls,
// moves, captures, goals and the result, and ends the run once the result is shown. Gives the
// between-frames hook of the run (the autoplay with --autoplay and the end of the run), and
// sets the run's length to 2 h of game time when none was given. Nothing without --match.
HostLoop::BetweenFrames prepareMatchRun(HostOptions& options, HostLog& log);

}  // namespace host
