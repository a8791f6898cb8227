#pragma once

#include <functional>
#include <string>

namespace engine {

// One request to play a sound, as either audio player reports it. Nothing is heard on this
// platform: the players keep records, and an observer (the desktop host's log) is told.
struct AudioPlayback {
    const char* player;  // "AudioEngine" or "SimpleAudioEngine"
    std::string file;    // the name as asked for
    bool loop = false;
    float volume = 1.f;  // the volume the sound starts with
    int id = -1;         // -1: not played (no such file)
};

using PlaybackObserver = std::function<void(const AudioPlayback&)>;

// One observer for both players; null removes it. It runs on the thread that asked to play.
void setPlaybackObserver(PlaybackObserver observer);

namespace audio_detail {
void notifyPlayback(const AudioPlayback& playback);
}  // namespace audio_detail

}  // namespace engine
