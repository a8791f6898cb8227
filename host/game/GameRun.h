#pragma once

#include <memory>
#include <string>

#include "Host.h"
#include "HostOptions.h"

namespace host {

// The game's side of a desktop run: what the Android host application and the game server
// would be around it.
//
// - The game server: given no address (--server), a scripted game server on loopback answers the
//   join and the user-record request with a small record, and stats uploads are off. A --match
//   run has it too, so no run reaches a server that was not named.
// - At the end of the run, however it ends, the game-server connection is closed and its thread
//   joined before the process goes on to exit.
// For a run from launch (no --match):
// - The host application's bridge classes (org/hostshell/app) answer the game's calls in an
//   embedded JVM: the device is connected unless the options say --offline, its id is fixed,
//   notices are logged, and there is no social login. A dialog is logged with its buttons and
//   stays open until the script (a dialog line) or the autoplay presses one. The crash-report
//   start callback is called as the activity would.
// - Between frames it logs each page the game shows, the user's coins, and each match's rolls,
//   moves and result; with --autoplay it taps "play as guest" when the login panel shows,
//   answers a returning guest's "fbAlert" with "CONTINUE AS GUEST", and taps the offline
//   button once guest play was refused. From the lobby it then plays a fast-Ludo match against
//   bots and a Snakes-and-Ladders match, each from its lobby button and first room to the
//   result's "homeBtn", and ends the run back in the lobby.
class GameRun {
public:
    // Never null.
    static std::unique_ptr<GameRun> start(const HostOptions& options, HostLog& log);
    ~GameRun();

    // The run's hooks: the dialogs' answers and the end of the game's threads; for a run from
    // launch also the between-frames log and autoplay.
    RunHooks hooks();

private:
    struct Parts;
    static void playFromLobby(Parts& parts, double gameSeconds);
    static void playLogin(Parts& parts);
    explicit GameRun(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> _parts;
};

}  // namespace host
