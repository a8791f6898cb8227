/*
 * Connects the engine's scene, sound, URL and log callbacks to the host log for as long as the
 * object lives. The callbacks keep a pointer to the log, so the log must outlive the object. The
 * destructor clears them instead of restoring earlier ones, so only one such object should live at
 * a time.
 */
#include "HostObservers.h"

#include <cstdio>
#include <string>

#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"

namespace host {

namespace {

std::string describeSound(const engine::AudioPlayback& playback) {
    // A sound without a player name shows "?" in its place.
    std::string text = "\"" + playback.file + "\" (" + (playback.player ? playback.player : "?");
    if (playback.loop) text += ", looped";
    // Full volume is left out; a volume of 0.5 adds ", volume 0.50".
    if (playback.volume != 1.f) {
        char volume[32];
        std::snprintf(volume, sizeof volume, ", volume %.2f", static_cast<double>(playback.volume));
        text += volume;
    }
    text += ")";
    // A negative id marks a sound that did not play.
    if (playback.id < 0) text += " not played: no such file";
    return text;
}

}  // namespace

HostObservers::HostObservers(HostLog& log) {
    HostLog* target = &log;
    engine::Director::getInstance()->setSceneObserver([target](engine::Scene* scene) {
        // A missing scene gives an empty name, logged as unnamed. The reference keeps the
        // temporary string alive until the callback ends.
        const std::string& name = scene ? scene->getName() : std::string();
        target->event("scene", name.empty() ? "entered (unnamed)" : "entered \"" + name + "\"");
    });
    engine::setPlaybackObserver(
        [target](const engine::AudioPlayback& playback) { target->event("sound", describeSound(playback)); });
    engine::Application::setOpenURLObserver(
        [target](const std::string& url) { target->event("open-URL", url + " (not opened)"); });
    engine::setLogSink([target](engine::LogLevel level, const std::string& tag, const std::string& text) {
        target->event("log", engine::formatLogLine(level, tag, text));
    });
}

HostObservers::~HostObservers() {
    engine::setLogSink(nullptr);
    engine::Application::setOpenURLObserver(nullptr);
    engine::setPlaybackObserver(nullptr);
    engine::Director::getInstance()->setSceneObserver(nullptr);
}

}  // namespace host
