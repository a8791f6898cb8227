// Desktop host: plays the Android host's part for the game library on Linux.
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/Globals.h"
#include "Host.h"
#include "game/GameRun.h"
#include "HostSignals.h"
#include "match/MatchHost.h"

int main(int argc, char** argv) {
    // Before anything is made that a signal could leave behind.
    host::installStopSignals();
    std::vector<std::string> args(argv + 1, argv + argc);
    host::HostOptions options;
    std::string error;
    if (!host::parseOptions(args, &options, &error)) {
        std::fprintf(stderr, "ludo_host: %s\n\n%s", error.c_str(), host::usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(host::usageText(), stdout);
        return 0;
    }
    host::HostLog log(stdout, stderr);
    if (options.seed >= 0) Globals::seedUniformRand(static_cast<std::uint32_t>(options.seed));
    // A match opened directly (--match) brings its own application; otherwise the game runs from
    // launch inside the host application's part. Either way the game's side of the run gives the
    // game server and stops the game's threads at the end.
    const host::HostLoop::BetweenFrames match = host::prepareMatchRun(options, log);
    std::unique_ptr<host::GameRun> game = host::GameRun::start(options, log);
    host::RunHooks hooks = game->hooks();
    if (match) hooks.betweenFrames = match;
    const int status = host::runHost(options, log, hooks);
    // The scripted server's thread goes too.
    game.reset();
    // Cleaned up: now end the way the signal asked, so the caller sees it.
    if (const int signal = host::stopSignal()) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    return status;
}
