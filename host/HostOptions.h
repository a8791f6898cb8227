#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/TargetPlatform.h"

namespace host {

struct HostOptions {
    long frames = -1;      // -1: not given
    double seconds = -1.0;  // game time; -1: not given
    bool realtime = false;
    std::string scriptPath;
    std::vector<std::string> eventLines;  // script lines given with --event
    engine::Size frameSize{720.f, 1280.f};
    engine::TargetPlatform platform = engine::TargetPlatform::OS_ANDROID;
    std::string resourceRoot;  // "": the repository's Resources/
    std::string writablePath;  // "": a fresh temporary folder for the run
    bool quiet = false;
    bool autoplay = false;
    std::string server;    // the game server's address; "": the scripted server on loopback
    bool offline = false;  // the host tells the game the device has no network
    // A match opened directly on the board page: "bots" (against bots shown as an online
    // search) or "passplay" (pass-and-play on one device); "" for none.
    std::string match;
    int players = 4;    // seats of that match: 2, 3 or 4
    bool fast = false;  // the fast variant
    long seed = -1;     // the game's random numbers from this seed; -1: unseeded
    bool help = false;
};

// The program's arguments, without the program name. Options take their value as the next
// argument or after "=" ("--frames 90", "--frames=90"). False with a reason on the first
// unknown option or bad value.
bool parseOptions(const std::vector<std::string>& args, HostOptions* options, std::string* error);

const char* usageText();

}  // namespace host
