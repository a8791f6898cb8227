/*
 * Drives an application turn by turn on a game clock that starts at 0. Each turn checks the
 * reasons to stop, delivers the events now due, calls the between-frames hook, then moves the
 * director and the clock on by one interval. Events are sorted once and an index walks through
 * them, so each is delivered at most once. run prepares the summary before the application starts,
 * and loop completes it after the last turn; a caller reads it once run has returned.
 */
#include "HostLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "HostSignals.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/base/Window.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"

namespace host {

namespace {

// Float frame times are a hair off (2.5 s of 1/30 s frames is 2.5000001 s); an event is due
// when the game time has reached it give or take this.
constexpr double kTimeSlack = 1e-6;
constexpr double kDefaultSeconds = 3.0;
// A real frame that took longer than this is counted as this long, as after a debugger stop.
constexpr double kMaxRealFrameSeconds = 0.25;

std::string formatPoint(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "%g %g", static_cast<double>(x), static_cast<double>(y));
    return text;
}

}  // namespace

HostLoop::HostLoop(HostLog& log, LoopSettings settings, std::vector<HostEvent> events)
    : _log(log), _settings(settings), _events(std::move(events)) {
    // A stable sort keeps events of the same time in the order they were given, so a tap written
    // before a back at 2 s still comes first.
    std::stable_sort(_events.begin(), _events.end(),
                     [](const HostEvent& a, const HostEvent& b) { return a.at < b.at; });
    if (_settings.frames < 0 && _settings.seconds < 0.0) {
        _settings.seconds = kDefaultSeconds;
        // The events are sorted by now, so the last one is the latest. With it at 5 s the run
        // lasts max(3, 5 + 1) = 6 s; with it at 1 s it stays at 3 s.
        if (!_events.empty()) _settings.seconds = std::max(_settings.seconds, _events.back().at + 1.0);
    }
}

const char* HostLoop::stopText(Stop stop) {
    switch (stop) {
        case Stop::NotRun: return "not run";
        case Stop::LaunchFailed: return "launch failed";
        case Stop::DirectorEnded: return "the director ended the run";
        case Stop::FramesRanOut: return "the frames ran out";
        case Stop::TimeRanOut: return "the time ran out";
        case Stop::Signalled: return "a signal stopped the run";
    }
    return "?";
}

int HostLoop::run(engine::Application& app) {
    _summary = Summary();
    // Assumes the launch fails: if the application's run returns without calling the loop, this
    // reason and the full count of undelivered events stand. Otherwise the loop overwrites both.
    _summary.stop = Stop::LaunchFailed;
    _summary.undelivered = _events.size();
    _log.setTime(0.0);
    return app.run([this, &app] { return loop(app); });
}

int HostLoop::loop(engine::Application& app) {
    engine::Director* director = engine::Director::getInstance();
    // Taps and pictures need a window, so one is made when the launch left none.
    if (!director->getWindow()) {
        director->setWindow(engine::Window::create("LudoMarsh"));
        _log.event("host", "the application made no window; the host made one");
    }
    if (engine::Window* window = director->getWindow()) {
        const engine::Size frame = window->getFrameSize();
        const engine::Size design = window->getDesignResolutionSize();
        const engine::GLContextAttrs& surface = window->getContextAttrs();
        char text[200];
        std::snprintf(text, sizeof text, "frame %gx%g, design %gx%g, surface RGBA %d/%d/%d/%d depth %d stencil %d",
                      static_cast<double>(frame.width), static_cast<double>(frame.height),
                      static_cast<double>(design.width), static_cast<double>(design.height), surface.redBits,
                      surface.greenBits, surface.blueBits, surface.alphaBits, surface.depthBits, surface.stencilBits);
        _log.event("host", "window \"" + window->getName() + "\", " + text);
    }

    using RealClock = std::chrono::steady_clock;
    RealClock::time_point lastFrame = RealClock::now();
    RealClock::time_point deadline = lastFrame;
    // The director's count may already be above zero, so this run's frames are the difference
    // between the end and this start.
    const unsigned int framesBefore = director->getTotalFrames();
    std::size_t next = 0;
    double gameTime = 0.0;

    while (true) {
        // The reasons are tested in this order, so when several hold at once the first one is
        // reported. They come before the work of the turn: with 0 frames asked for, nothing is
        // delivered or drawn.
        if (stopSignal() != 0) {
            _summary.stop = Stop::Signalled;
            break;
        }
        if (director->isEndRequested()) {
            _summary.stop = Stop::DirectorEnded;
            break;
        }
        // Compares turns, not drawn frames, so a run that stays in the background also comes to
        // its end.
        if (_settings.frames >= 0 && _summary.ticks >= _settings.frames) {
            _summary.stop = Stop::FramesRanOut;
            break;
        }
        // With both limits set, the one reached first ends the run. At 0 seconds the first turn
        // already stops, and even an event at 0 is not delivered.
        if (_settings.seconds >= 0.0 && gameTime + kTimeSlack >= _settings.seconds) {
            _summary.stop = Stop::TimeRanOut;
            break;
        }
        _log.setTime(gameTime);
        while (next < _events.size() && _events[next].at <= gameTime + kTimeSlack) {
            deliver(_events[next++], app);
            ++_summary.delivered;
            // An event may ask the director to end. Those after it stay undelivered, and the
            // continue below returns to the top, where the reason is recorded without running
            // another frame.
            if (director->isEndRequested()) break;
        }
        if (director->isEndRequested()) continue;
        if (_betweenFrames) {
            _betweenFrames(gameTime);
            if (director->isEndRequested()) continue;
        }

        // Read anew each turn, since the application may change the interval while running.
        float dt = director->getAnimationInterval();
        if (_settings.realtime) {
            // Moves on from the previous deadline, not from now, so small oversleeps do not add
            // up: at 1/30 s the deadlines lie at about 33, 67 and 100 ms.
            deadline += std::chrono::duration_cast<RealClock::duration>(std::chrono::duration<double>(dt));
            RealClock::time_point now = RealClock::now();
            // Far behind (a slow frame): start counting again from now instead of racing.
            if (deadline < now - std::chrono::duration_cast<RealClock::duration>(std::chrono::duration<double>(dt))) {
                // Lateness of up to one interval is caught up, because sleeping until a past
                // deadline returns at once. At 33 ms, being 20 ms late shortens the next waits,
                // while being 50 ms late drops the lost time.
                deadline = now;
            }
            std::this_thread::sleep_until(deadline);
            now = RealClock::now();
            // The step is the time from one wake-up to the next, which includes the work of the
            // previous frame, so game time follows the real clock up to the cap.
            const double measured = std::chrono::duration<double>(now - lastFrame).count();
            lastFrame = now;
            dt = static_cast<float>(std::min(measured, kMaxRealFrameSeconds));
        }
        if (director->isAnimating()) {
            director->mainLoop(dt);
        } else {
            director->advanceClock(dt);
        }
        // Advances whether or not a frame was drawn. Otherwise a foreground event scheduled after
        // a background one would never come due.
        gameTime += dt;
        ++_summary.ticks;
    }

    _summary.gameSeconds = gameTime;
    _summary.frames = director->getTotalFrames() - framesBefore;
    // The index has passed each delivered event, so what remains behind it was not reached.
    _summary.undelivered = _events.size() - next;
    _log.setTime(gameTime);
    if (_summary.undelivered > 0) {
        _log.event("host", std::to_string(_summary.undelivered) + " scripted event(s) not delivered: the run ended first");
    }
    // The result is 0 for each way the loop can end; the summary tells which one it was.
    return 0;
}

void HostLoop::deliver(const HostEvent& event, engine::Application& app) {
    engine::Director* director = engine::Director::getInstance();
    switch (event.action) {
        case HostAction::Tap:
            // Logged before the touch, so lines that the tap causes follow it in the log. Node
            // taps and dialogs are logged afterwards, because their line carries the outcome.
            _log.event("tap", formatPoint(event.x, event.y));
            tap(event);
            break;
        case HostAction::TapNode: {
            if (!_tapper) {
                _log.event("tapnode", event.path + ": no node tapper");
                break;
            }
            std::string problem;
            if (_tapper(event.path, &problem)) {
                _log.event("tapnode", event.path);
            } else {
                _log.event("tapnode", event.path + ": " + (problem.empty() ? "not tapped" : problem));
            }
            break;
        }
        case HostAction::Back:
            _log.event("back", "pressed and released");
            // Both halves of the key press go out in the same turn, so listeners for either one
            // are reached.
            director->getEventDispatcher()->dispatchKeyEvent(engine::EventKeyboard::KeyCode::KEY_BACK, true);
            director->getEventDispatcher()->dispatchKeyEvent(engine::EventKeyboard::KeyCode::KEY_BACK, false);
            break;
        case HostAction::Background:
            _log.event("background", "the application goes to the background");
            app.applicationDidEnterBackground();
            break;
        case HostAction::Foreground:
            _log.event("foreground", "the application comes back");
            app.applicationWillEnterForeground();
            break;
        case HostAction::Screenshot:
            screenshot(event);
            break;
        case HostAction::Dialog: {
            const std::string what = event.path + " " + event.button;
            // This text stands when there is no answerer, as the condition below then stops before
            // calling one.
            std::string problem = "no host dialogs";
            if (_answerer && _answerer(event.path, event.button, &problem)) {
                _log.event("dialog", what);
            } else {
                _log.event("dialog", what + ": " + (problem.empty() ? "not answered" : problem));
            }
            break;
        }
    }
}

void HostLoop::screenshot(const HostEvent& event) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (!scene) {
        _log.event("screenshot", event.path + ": no running scene");
        return;
    }
    // At the frame's pixel size: the scene's points times the frame's pixels per point.
    const engine::Size window = director->getWinSize();
    const engine::Window* shown = director->getWindow();
    // With 300 points across a frame 720 pixels wide the factor is 2.4, and the picture becomes
    // 300 x 2.4 = 720 pixels wide. A missing window or a zero width gives 1 and avoids dividing by
    // zero.
    const float perPoint = shown && window.width > 0.f ? shown->getFrameSize().width / window.width : 1.f;
    engine::RefPtr<engine::RenderTexture> picture(
        engine::RenderTexture::create(static_cast<int>(std::lround(window.width * perPoint)),
                                      static_cast<int>(std::lround(window.height * perPoint))));
    if (!picture) {
        _log.event("screenshot", event.path + ": no picture of the window's size");
        return;
    }
    picture->setPixelsPerPoint(perPoint);
    picture->begin();
    // Must stay between begin and end, which direct the drawing into the picture.
    scene->visit();
    picture->end();
    // Only for the log line; saving takes the event's own path.
    const std::string fullPath = engine::FileUtils::getInstance()->getWritablePath() + event.path;
    if (picture->saveToFile(event.path, engine::Image::Format::PNG, true)) {
        _log.event("screenshot", fullPath);
    } else {
        _log.event("screenshot", fullPath + ": not written");
    }
}

void HostLoop::tap(const HostEvent& event) {
    // Held: a listener may replace the window while the touch is delivered.
    engine::RefPtr<engine::Window> window(engine::Director::getInstance()->getWindow());
    if (!window) {
        _log.event("tap", "no window to tap");
        return;
    }
    // Script points are in design space, while the window's touch handlers are given frame
    // coordinates, so the point is converted first.
    const engine::Vec2 frame = window->designToFrame(engine::Vec2(event.x, event.y));
    const int ids[] = {0};
    const float xs[] = {frame.x};
    const float ys[] = {frame.y};
    // One finger with id 0 goes down and up at the same place within one turn. Both calls must
    // carry the same id to form one touch.
    window->handleTouchesBegin(1, ids, xs, ys);
    window->handleTouchesEnd(1, ids, xs, ys);
}

}  // namespace host
