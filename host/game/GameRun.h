#pragma once

#include <memory>
#include <string>

#include "HostLoop.h"
#include "HostOptions.h"

namespace host {

// The game's side of a desktop run: what the Android host application would be around it.
//
// - The host application's bridge classes (org/hostshell/app) answer the game's calls in an
//   embedded JVM: the device is connected unless the options say --offline, its id is fixed,
//   dialogs and notices are logged, and there is no social login. The crash-report start
//   callback is called as the activity would.
// - Given no server address (--server), a scripted game server on loopback answers the join and
//   the user-record request with a small record.
// - Between frames it logs each page the game shows, the user's coins, and each match's rolls,
//   moves and result; with --autoplay it taps "play as guest" when the login panel shows, and
//   the offline button once guest play was refused. From the lobby it then plays a fast-Ludo
//   match against bots and a Snakes-and-Ladders match, each from its lobby button and first
//   room to the result's "homeBtn", and ends the run back in the lobby.
class GameRun {
public:
    // Never null.
    static std::unique_ptr<GameRun> start(const HostOptions& options, HostLog& log);
    ~GameRun();

    HostLoop::BetweenFrames betweenFrames();

private:
    struct Parts;
    static void playFromLobby(Parts& parts, double gameSeconds);
    explicit GameRun(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> _parts;
};

}  // namespace host
