#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayback.h"

namespace engine {

// The simple audio player: sound effects with one effects volume. Effects are found on the
// file utilities' search paths; nothing is heard: each call is recorded.
//
// Effect ids start at 1; INVALID_EFFECT_ID (the unsigned -1) means nothing was played. As in
// AudioEngine, at most kMaxEffects effects are kept playing; a new one ends the oldest beyond
// that (the oldest non-looping first).
class SimpleAudioEngine {
public:
    static constexpr unsigned int INVALID_EFFECT_ID = static_cast<unsigned int>(-1);
    static constexpr std::size_t kMaxEffects = 32;
    static constexpr std::size_t kMaxRecords = 1024;

    struct EffectPlay {
        unsigned int id;
        std::string file;
        bool loop;
        float pitch;
        float pan;
        float gain;
        float volume;  // the effects volume at the time of the play
    };

    static SimpleAudioEngine* getInstance();

    void setEffectsVolume(float volume);  // clamped to [0, 1]
    float getEffectsVolume() const;

    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                            float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    bool isEffectPlaying(unsigned int soundId) const;

    bool preloadEffect(const std::string& file);  // false when the file is found nowhere
    bool isEffectPreloaded(const std::string& file) const;
    void unloadEffect(const std::string& file);    // also stops its playing effects

    // Records for tests and the host.
    std::vector<EffectPlay> getEffectPlays() const;
    std::size_t getPlayingCount() const;
    void clearRecords();
    // Stops and forgets everything; volume 1, ids start again from 1.
    void reset();

private:
    SimpleAudioEngine() = default;

    struct Playing {
        unsigned int id;
        std::string fullPath;
        bool loop;
    };

    mutable std::mutex _mutex;
    float _effectsVolume = 1.f;
    unsigned int _nextId = 1;
    std::vector<Playing> _playing;  // oldest first
    std::set<std::string> _preloaded;
    std::vector<EffectPlay> _records;
};

}  // namespace engine
