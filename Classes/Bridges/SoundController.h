#pragma once

#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "engine/2d/Node.h"
#include "engine/base/Value.h"

// The game's short sound effects: one call, one sound, fire and forget, at full volume or
// silent by the stored sound switch (re-read on every play). Plays on the newer audio player
// above Android API level 23, on the simple one otherwise. There is no music: its operations
// do nothing. A node that is never placed in a scene. UI thread only.
class SoundController : public engine::Node {
public:
    static SoundController* sharedController() { return Singleton<SoundController>::get(); }
    // Destroys the controller and releases the selected player's sounds; the next
    // sharedController() makes a fresh one.
    static void reset();

    // Plays the effect once. A switched-off sound is still started, at volume 0.
    void playSound(const std::string& fileName);
    // The name as given when the search paths find it, else "Sound/" + name (the player
    // resolves the returned name again).
    std::string getSoundFileName(const std::string& fileName) const;
    void toggleSound(bool on) { _effectVolume = on ? 1.f : 0.f; }
    void toggleMusic(bool on) { _effectVolume = on ? 1.f : 0.f; }
    float getEffectVolume() const { return _effectVolume; }

    // Preloading and looping sounds; the running game does not use them.
    void stopAllSound();
    void preloadEffects(const std::vector<std::string>& names);
    void preloadSoundsLobby();
    void preloadSoundsGame();
    void playLoopSound(const std::string& name);
    void stopLoopSound(const std::string& name);
    void cleanLoopSounds();
    void playLastSecSound();
    void stopLastSecSound();

    void initListeners() {}
    void stopBackgroundMusic() {}
    void pauseBackgroundMusic() {}
    void unpauseBackgroundMusic() {}
    void playBackgroundMusic(const std::string&, bool) {}

private:
    friend class Singleton<SoundController>;
    SoundController() = default;

    // The newer player (above API level 23) or the simple one.
    static bool useNewerPlayer();

    float _effectVolume = 0.f;
    engine::ValueMap _loopSounds;  // sound name -> audio id of its loop
};
