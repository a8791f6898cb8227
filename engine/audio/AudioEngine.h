#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioPlayback.h"

namespace engine {

// Settings a sound may be played with; accepted and not used.
struct AudioProfile {
    std::string name;
};

// The newer audio player (static interface). Sounds are found on the file utilities' search
// paths; nothing is heard: each call is recorded.
//
// A playing sound stays playing until stopped, or until it is dropped by uncache. Fire-and-
// forget effects are never stopped by their callers, so at most kMaxInstances sounds are kept:
// a new play ends the oldest one beyond that (the oldest non-looping first).
class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr std::size_t kMaxInstances = 32;
    // At most this many plays are remembered; older records drop out.
    static constexpr std::size_t kMaxRecords = 1024;

    enum class AudioState { ERROR = -1, INITIALIZING = 0, PLAYING = 1, PAUSED = 2 };

    struct Play {
        int id;
        std::string file;      // as asked for
        std::string fullPath;  // as found on the search paths
        bool loop;
        float volume;
    };

    // An id of 0 or more, or INVALID_AUDIO_ID when the name is empty or found nowhere.
    static int play2d(const std::string& file, bool loop = false, float volume = 1.0f,
                      const AudioProfile* profile = nullptr);
    static void stop(int audioId);
    static void stopAll();
    static void setVolume(int audioId, float volume);  // clamped to [0, 1]
    static float getVolume(int audioId);                // 0 for an unknown id
    static bool isLoop(int audioId);
    static AudioState getState(int audioId);             // ERROR for an id that is not playing

    // Preloading only marks the file as loaded (false when it is found nowhere).
    static bool preload(const std::string& file);
    static bool isPreloaded(const std::string& file);
    // Stops the sounds playing that file and forgets it.
    static void uncache(const std::string& file);
    static void uncacheAll();

    // Records for tests and the host.
    static std::vector<Play> getPlays();
    static std::size_t getPlayingCount();
    static void clearRecords();
    // Stops everything, forgets every file and record; ids start again from 0.
    static void reset();
};

}  // namespace engine
