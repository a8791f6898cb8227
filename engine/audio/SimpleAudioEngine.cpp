/*
 * Tracks sound effects for a single shared player: a play resolves the file, takes an id, joins
 * the playing list and is recorded with the effects volume of that moment, after which the
 * playback observer is told. One member mutex guards the volume, the id counter and the lists.
 * File lookups run before it is taken and the observer runs after it is released, so neither holds
 * up other callers.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"

namespace engine {

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    // Created on first use, which the language makes thread-safe, and never deleted, so it
    // outlives other statics at exit.
    static SimpleAudioEngine* instance = new SimpleAudioEngine();
    return instance;
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Applies to plays from now on; records already kept hold their own copy of the volume.
    _effectsVolume = audio_detail::clampVolume(volume);
}

float SimpleAudioEngine::getEffectsVolume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _effectsVolume;
}

unsigned int SimpleAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                           float gain) {
    const std::string fullPath = file.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(file);
    AudioPlayback report{"SimpleAudioEngine", file, loop, 0.f, -1};
    unsigned int id = INVALID_EFFECT_ID;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Read under the lock, so the report and the record agree; a play that finds no file still
        // reports this volume.
        report.volume = _effectsVolume;
        if (!fullPath.empty()) {
            id = _nextId;
            // The id before INVALID_EFFECT_ID is followed by 1, so neither 0 nor the invalid value
            // is ever handed out.
            _nextId = _nextId + 1 >= INVALID_EFFECT_ID ? 1 : _nextId + 1;
            // Comes before the insertion, so the effect ended is an earlier one and never the new
            // one.
            audio_detail::makeRoom(_playing, kMaxEffects);
            _playing.push_back({id, fullPath, loop});
            // Pitch, pan and gain are kept as given, without clamping, and do not change the
            // recorded volume.
            audio_detail::keepRecord(_records, EffectPlay{id, file, loop, pitch, pan, gain, _effectsVolume},
                                     kMaxRecords);
            report.id = static_cast<int>(id);
        }
    }
    audio_detail::notifyPlayback(report);
    return id;
}

void SimpleAudioEngine::stopEffect(unsigned int soundId) {
    std::lock_guard<std::mutex> lock(_mutex);
    // An id that is unknown or already ended matches nothing and leaves the list as it was.
    _playing.erase(std::remove_if(_playing.begin(), _playing.end(),
                                  [soundId](const Playing& p) { return p.id == soundId; }),
                   _playing.end());
}

void SimpleAudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(_mutex);
    _playing.clear();
}

bool SimpleAudioEngine::isEffectPlaying(unsigned int soundId) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return std::any_of(_playing.begin(), _playing.end(),
                       [soundId](const Playing& p) { return p.id == soundId; });
}

bool SimpleAudioEngine::preloadEffect(const std::string& file) {
    if (file.empty()) return false;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    if (fullPath.empty()) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    // Keyed by full path, so preloading twice, or under two names for one file, leaves one entry.
    _preloaded.insert(fullPath);
    return true;
}

bool SimpleAudioEngine::isEffectPreloaded(const std::string& file) const {
    if (file.empty()) return false;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    std::lock_guard<std::mutex> lock(_mutex);
    return !fullPath.empty() && _preloaded.count(fullPath) > 0;
}

void SimpleAudioEngine::unloadEffect(const std::string& file) {
    if (file.empty()) return;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    if (fullPath.empty()) return;
    std::lock_guard<std::mutex> lock(_mutex);
    _preloaded.erase(fullPath);
    _playing.erase(std::remove_if(_playing.begin(), _playing.end(),
                                  [&](const Playing& p) { return p.fullPath == fullPath; }),
                   _playing.end());
}

std::vector<SimpleAudioEngine::EffectPlay> SimpleAudioEngine::getEffectPlays() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // A copy taken under the lock, which the caller can walk while other threads play.
    return _records;
}

std::size_t SimpleAudioEngine::getPlayingCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _playing.size();
}

void SimpleAudioEngine::clearRecords() {
    std::lock_guard<std::mutex> lock(_mutex);
    _records.clear();
}

void SimpleAudioEngine::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _effectsVolume = 1.f;
    _nextId = 1;
    _playing.clear();
    _preloaded.clear();
    _records.clear();
}

}  // namespace engine
