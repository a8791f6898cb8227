#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// What the two players share.
namespace audio_detail {
void notifyPlayback(const AudioPlayback& playback);

// A volume as both players keep it: within [0, 1], NaN as 0.
float clampVolume(float volume);

// Room for one more in a list of sounds (oldest first) kept to at most `limit`: the oldest
// sound that does not loop ends, else the oldest.
template <typename Sound>
void makeRoom(std::vector<Sound>& playing, std::size_t limit) {
    if (playing.empty() || playing.size() < limit) return;
    auto oldest = std::find_if(playing.begin(), playing.end(), [](const Sound& s) { return !s.loop; });
    playing.erase(oldest != playing.end() ? oldest : playing.begin());
}

// Appends a record; beyond `limit` the oldest drops out.
template <typename Record>
void keepRecord(std::vector<Record>& records, Record record, std::size_t limit) {
    if (!records.empty() && records.size() >= limit) records.erase(records.begin());
    records.push_back(std::move(record));
}
}  // namespace audio_detail

}  // namespace engine
