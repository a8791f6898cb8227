/*
 * Keeps the books for sounds asked for by name: a play resolves the file to a full path, takes an
 * id, joins the list of playing sounds and leaves a record, and then the playback observer is
 * told. The lists and the id counter live in one process-wide state guarded by a single mutex.
 * Files are looked up before the lock is taken, and the observer is called after it is released.
 * Later calls reach a sound by its id, or by the full path of its file.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <set>

#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// A sound counts as playing just by being in the list, so ending it means erasing its entry.
struct Instance {
    int id;
    std::string fullPath;
    bool loop;
    float volume;
};

struct State {
    std::mutex mutex;
    int nextId = 0;
    std::vector<Instance> playing;  // oldest first
    std::set<std::string> preloaded;  // full paths
    std::vector<AudioEngine::Play> records;
};

// Never deleted, so calls made while statics are destroyed at exit still find a live mutex.
State& state() {
    static State* s = new State();
    return *s;
}

// Needs the mutex held for as long as the result is used: it points into the vector, where an
// insertion or removal can invalidate it.
Instance* findLocked(State& s, int id) {
    for (auto& i : s.playing) {
        if (i.id == id) return &i;
    }
    return nullptr;
}

}  // namespace

int AudioEngine::play2d(const std::string& file, bool loop, float volume, const AudioProfile*) {
    const std::string fullPath = file.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(file);
    // Starts with the invalid id and keeps it when no file is found, so the observer hears of
    // failed plays too.
    AudioPlayback report{"AudioEngine", file, loop, audio_detail::clampVolume(volume), INVALID_AUDIO_ID};
    if (!fullPath.empty()) {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        const int id = s.nextId;
        // After the largest int the ids start over at 0, which avoids signed overflow and keeps
        // them clear of -1.
        s.nextId = s.nextId == std::numeric_limits<int>::max() ? 0 : s.nextId + 1;
        // Room is made before the new sound joins, so it cannot be the one ended, even when the 32
        // others all loop.
        audio_detail::makeRoom(s.playing, kMaxInstances);
        s.playing.push_back({id, fullPath, loop, report.volume});
        audio_detail::keepRecord(s.records, Play{id, file, fullPath, loop, report.volume}, kMaxRecords);
        report.id = id;
    }
    // The lock's scope has ended here; the mutex is not recursive, so an observer that plays
    // another sound would otherwise deadlock.
    audio_detail::notifyPlayback(report);
    return report.id;
}

void AudioEngine::stop(int audioId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.playing.erase(std::remove_if(s.playing.begin(), s.playing.end(),
                                   [audioId](const Instance& i) { return i.id == audioId; }),
                    s.playing.end());
}

void AudioEngine::stopAll() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.playing.clear();
}

void AudioEngine::setVolume(int audioId, float volume) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Changes the playing entry alone; the record keeps the volume the sound started with.
    if (Instance* i = findLocked(s, audioId)) i->volume = audio_detail::clampVolume(volume);
}

float AudioEngine::getVolume(int audioId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const Instance* i = findLocked(s, audioId);
    return i ? i->volume : 0.f;
}

bool AudioEngine::isLoop(int audioId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const Instance* i = findLocked(s, audioId);
    return i && i->loop;
}

AudioEngine::AudioState AudioEngine::getState(int audioId) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An ended sound and an id never handed out look the same here.
    return findLocked(s, audioId) ? AudioState::PLAYING : AudioState::ERROR;
}

bool AudioEngine::preload(const std::string& file) {
    if (file.empty()) return false;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    if (fullPath.empty()) return false;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.preloaded.insert(fullPath);
    return true;
}

bool AudioEngine::isPreloaded(const std::string& file) {
    if (file.empty()) return false;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return !fullPath.empty() && s.preloaded.count(fullPath) > 0;
}

void AudioEngine::uncache(const std::string& file) {
    if (file.empty()) return;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    if (fullPath.empty()) return;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.preloaded.erase(fullPath);
    // Matches by full path, so sounds started under another name for the same file end as well.
    s.playing.erase(std::remove_if(s.playing.begin(), s.playing.end(),
                                   [&](const Instance& i) { return i.fullPath == fullPath; }),
                    s.playing.end());
}

void AudioEngine::uncacheAll() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.preloaded.clear();
    s.playing.clear();
}

std::vector<AudioEngine::Play> AudioEngine::getPlays() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.records;
}

std::size_t AudioEngine::getPlayingCount() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.playing.size();
}

void AudioEngine::clearRecords() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.records.clear();
}

void AudioEngine::reset() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids from before the reset will be handed out again, so a caller must not keep old ones.
    s.nextId = 0;
    s.playing.clear();
    s.preloaded.clear();
    s.records.clear();
}

}  // namespace engine
