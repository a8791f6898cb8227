// Desktop host: plays the Android host's part for the game library on Linux.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Host.h"
#include "game/GameRun.h"
#include "match/MatchHost.h"

int main(int argc, char** argv) {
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
    // A match opened directly (--match) brings its own application; otherwise the game runs from
    // launch inside the host application's part.
    host::HostLoop::BetweenFrames betweenFrames = host::prepareMatchRun(options, log);
    std::unique_ptr<host::GameRun> game;
    if (!betweenFrames) {
        game = host::GameRun::start(options, log);
        betweenFrames = game->betweenFrames();
    }
    return host::runHost(options, log, {}, nullptr, betweenFrames);
}
