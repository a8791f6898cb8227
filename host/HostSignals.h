#pragma once

namespace host {

// SIGINT, SIGTERM, SIGHUP (the terminal closed) and SIGPIPE end a run the way running out of
// time does: the loop stops at its next turn and the run tears down and removes its temporary
// folder; the program then ends by the same signal. A closed pipe makes the host's writes fail instead of killing it
// before it has cleaned up.
void installStopSignals();
// The first of those signals received since the last clear; 0 when none.
int stopSignal();
// What the handler does: asks the run to stop as that signal would (tests call it too).
void requestStop(int signal);
void clearStopSignal();

}  // namespace host
