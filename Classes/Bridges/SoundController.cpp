/*
 * Plays effects through one of two audio players, chosen on each call from the device's build
 * version. Playing resolves the file name, refreshes the volume from the stored sound switch and
 * only then starts the sound. Looping sounds also leave their audio id in _loopSounds under the
 * name the caller gave, which is how stopLoopSound finds them again. Both players' ids share that
 * map, so an id must be stopped on the same player that issued it.
 */
#include "Bridges/SoundController.h"

#include "Bridges/DeviceInfoInterface.h"
#include "Core/UserLocalStorage.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/FileUtils.h"

namespace {
constexpr int kNewestSimplePlayerVersion = 23;
const char* const kLastSecSound = "last_sec.mp3";
}  // namespace

bool SoundController::useNewerPlayer() {
    return DeviceInfoInterface::getInstance()->getBuildVersion() > kNewestSimplePlayerVersion;
}

void SoundController::reset() {
    // Goes first, taking _loopSounds with it; the rest is safe to run afterwards because this
    // static method touches no member.
    Singleton<SoundController>::reset();
    if (useNewerPlayer()) {
        engine::AudioEngine::uncacheAll();
    } else {
        engine::SimpleAudioEngine::getInstance()->stopAllEffects();
    }
}

std::string SoundController::getSoundFileName(const std::string& fileName) const {
    if (engine::FileUtils::getInstance()->fullPathForFilename(fileName).empty()) return "Sound/" + fileName;
    return fileName;
}

void SoundController::playSound(const std::string& fileName) {
    const std::string name = getSoundFileName(fileName);
    // Must come before the play call: _effectVolume starts at 0 and is passed on as it stands.
    toggleSound(UserLocalStorage::getInstance()->getSound());
    if (useNewerPlayer()) {
        engine::AudioEngine::play2d(name, false, _effectVolume, nullptr);
    } else {
        engine::SimpleAudioEngine* player = engine::SimpleAudioEngine::getInstance();
        player->setEffectsVolume(_effectVolume);
        player->playEffect(name, false, 1.0f, 0.0f, 1.0f);
    }
}

void SoundController::stopAllSound() {
    stopAllActions();
    if (useNewerPlayer()) {
        engine::AudioEngine::stopAll();
    } else {
        engine::SimpleAudioEngine::getInstance()->stopAllEffects();
    }
}

void SoundController::preloadEffects(const std::vector<std::string>& names) {
    const bool newer = useNewerPlayer();
    for (const std::string& each : names) {
        const std::string name = getSoundFileName(each);
        if (newer) {
            engine::AudioEngine::preload(name);
        } else {
            engine::SimpleAudioEngine::getInstance()->preloadEffect(name);
        }
    }
}

void SoundController::preloadSoundsLobby() {
    preloadEffects({"click.mp3"});
}

void SoundController::preloadSoundsGame() {
    preloadEffects({"matching_loop.mp3", "dice_roll.mp3", "my_turn.mp3", "opp_turn.mp3", "token_move.mp3"});
}

void SoundController::playLoopSound(const std::string& soundName) {
    // Keeps one loop for each name. Without this the new id would replace the old one in the map,
    // and the earlier loop could no longer be stopped by name.
    stopLoopSound(soundName);
    const std::string name = getSoundFileName(soundName);
    toggleSound(UserLocalStorage::getInstance()->getSound());
    int id = engine::AudioEngine::INVALID_AUDIO_ID;
    if (useNewerPlayer()) {
        id = engine::AudioEngine::play2d(name, true, _effectVolume, nullptr);
    } else {
        engine::SimpleAudioEngine* player = engine::SimpleAudioEngine::getInstance();
        player->setEffectsVolume(_effectVolume);
        const unsigned int effect = player->playEffect(name, true, 1.0f, 0.0f, 1.0f);
        // The simple player has its own failure id, so a failure leaves id at INVALID_AUDIO_ID and
        // the single test below serves both players.
        if (effect != engine::SimpleAudioEngine::INVALID_EFFECT_ID) id = static_cast<int>(effect);
    }
    if (id != engine::AudioEngine::INVALID_AUDIO_ID) _loopSounds[soundName] = engine::Value(id);
}

void SoundController::stopLoopSound(const std::string& name) {
    auto it = _loopSounds.find(name);
    if (it == _loopSounds.end()) return;
    const int id = it->second.asInt();
    if (useNewerPlayer()) {
        engine::AudioEngine::stop(id);
    } else {
        engine::SimpleAudioEngine::getInstance()->stopEffect(static_cast<unsigned int>(id));
    }
    _loopSounds.erase(it);
}

void SoundController::cleanLoopSounds() {
    // stopLoopSound erases from _loopSounds, which would invalidate an iterator walking the map,
    // so the names are copied first.
    std::vector<std::string> names;
    names.reserve(_loopSounds.size());
    for (const auto& entry : _loopSounds) names.push_back(entry.first);
    for (const std::string& name : names) stopLoopSound(name);
}

void SoundController::playLastSecSound() {
    playLoopSound(kLastSecSound);
}

void SoundController::stopLastSecSound() {
    stopLoopSound(kLastSecSound);
}
