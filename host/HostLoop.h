#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "HostLog.h"
#include "HostScript.h"

namespace engine {
class Application;
}

namespace host {

struct LoopSettings {
    long frames = -1;       // frames to run; -1: by time
    double seconds = -1.0;  // game time to run; -1: by frames
    bool realtime = false;  // sleep to the animation interval instead of running flat out
};

// The host's main loop: runs the application, then frame after frame delivers the scripted
// events that are due and lets the director run one frame while it animates. While the
// animation is stopped (in the background) game time still passes, without frames. Stops
// when the director is asked to end, when a stop signal came (HostSignals.h), or when the
// frames or the time run out; with neither
// set it runs 3 s, or up to 1 s past the last scripted event when that is later.
class HostLoop {
public:
    enum class Stop { NotRun, LaunchFailed, DirectorEnded, FramesRanOut, TimeRanOut, Signalled };
    struct Summary {
        Stop stop = Stop::NotRun;
        long ticks = 0;            // loop turns, with or without a frame
        unsigned int frames = 0;   // frames the director ran
        double gameSeconds = 0.0;
        std::size_t delivered = 0;
        std::size_t undelivered = 0;  // events the run ended before
    };

    // Taps the node at a path of the running scene; false with a problem when it cannot.
    using NodeTapper = std::function<bool(const std::string& path, std::string* problem)>;

    HostLoop(HostLog& log, LoopSettings settings, std::vector<HostEvent> events);

    // Presses a button of the open host dialog of that name, the button given by its number or
    // its text as the log shows them; false with a problem when it cannot.
    using DialogAnswerer =
        std::function<bool(const std::string& name, const std::string& button, std::string* problem)>;

    // Without a tapper, tapnode events are logged and skipped.
    void setNodeTapper(NodeTapper tapper) { _tapper = std::move(tapper); }
    // Without an answerer, dialog events are logged and skipped.
    void setDialogAnswerer(DialogAnswerer answerer) { _answerer = std::move(answerer); }
    // Runs on each turn of the loop before its frame, after the scripted events that are due,
    // with the game time; it may tap like a scripted event.
    using BetweenFrames = std::function<void(double gameSeconds)>;
    void setBetweenFrames(BetweenFrames hook) { _betweenFrames = std::move(hook); }

    // Application::run with this loop; returns its result.
    int run(engine::Application& app);
    const Summary& summary() const { return _summary; }
    static const char* stopText(Stop stop);

private:
    int loop(engine::Application& app);
    void deliver(const HostEvent& event, engine::Application& app);
    void tap(const HostEvent& event);
    // The running scene drawn at the window's size, saved as a PNG in the writable folder.
    void screenshot(const HostEvent& event);

    HostLog& _log;
    LoopSettings _settings;
    std::vector<HostEvent> _events;
    NodeTapper _tapper;
    DialogAnswerer _answerer;
    BetweenFrames _betweenFrames;
    Summary _summary;
};

}  // namespace host
