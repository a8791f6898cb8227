// Desktop host: plays the Android host's part for the game library on Linux.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Host.h"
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
    const host::HostLoop::BetweenFrames betweenFrames = host::prepareMatchRun(options, log);
    const int status = host::runHost(options, log, {}, nullptr, betweenFrames);
    // Cleaned up: now end the way the signal asked, so the caller sees it.
    if (const int signal = host::stopSignal()) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    return status;
}
