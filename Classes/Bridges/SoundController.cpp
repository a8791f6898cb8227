#include "Bridges/SoundController.h"

#include <new>

#include "Core/UserLocalStorage.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"

SoundController* SoundController::_instance = nullptr;

SoundController* SoundController::sharedController() {
    if (!_instance) {
        auto* controller = new (std::nothrow) SoundController();
        if (controller && controller->init()) {
            _instance = controller;
        } else {
            delete controller;
        }
    }
    return _instance;
}

void SoundController::playSound(const std::string& fileName) {
    const std::string name =
        FileUtils::getInstance()->fullPathForFilename(fileName).empty() ? "Sound/" + fileName : fileName;
    _effectVolume = UserLocalStorage::getInstance()->getSound() ? 1.f : 0.f;
    AudioEngine::play2d(name, false, _effectVolume);
}
