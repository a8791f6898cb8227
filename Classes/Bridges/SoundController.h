#pragma once

#include <string>

#include "engine/2d/Node.h"

using namespace engine;

// The game's short sound effects: fire and forget, at full volume or silent by the stored sound
// switch. UI thread only.
class SoundController : public Node {
public:
    static SoundController* sharedController();

    // Plays the effect once. A bare name that the search paths do not find is looked for under
    // "Sound/". A switched-off sound is still started, at volume 0.
    void playSound(const std::string& fileName);

private:
    SoundController() = default;

    static SoundController* _instance;
    float _effectVolume = 0.f;
};
