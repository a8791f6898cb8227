// Desktop host: plays the Android host's part for the game library on Linux.
#include <cstdio>
#include <string>
#include <vector>

#include "Host.h"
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
    const host::HostLoop::BetweenFrames betweenFrames = host::prepareMatchRun(options, log);
    return host::runHost(options, log, {}, nullptr, betweenFrames);
}
