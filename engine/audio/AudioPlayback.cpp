#include "engine/audio/AudioPlayback.h"

#include <mutex>

namespace engine {

namespace {
std::mutex& observerMutex() {
    static std::mutex m;
    return m;
}
PlaybackObserver& observerSlot() {
    static PlaybackObserver observer;
    return observer;
}
}  // namespace

void setPlaybackObserver(PlaybackObserver observer) {
    std::lock_guard<std::mutex> lock(observerMutex());
    observerSlot() = std::move(observer);
}

namespace audio_detail {
void notifyPlayback(const AudioPlayback& playback) {
    PlaybackObserver observer;
    {
        std::lock_guard<std::mutex> lock(observerMutex());
        observer = observerSlot();
    }
    // Called without the lock, so an observer may play or replace itself.
    if (observer) observer(playback);
}

float clampVolume(float volume) {
    if (!(volume >= 0.f)) return 0.f;  // also NaN
    return volume > 1.f ? 1.f : volume;
}
}  // namespace audio_detail

}  // namespace engine
