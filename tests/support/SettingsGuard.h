#pragma once

#include "Core/UserLocalStorage.h"

namespace test_support {

// Puts the player's switches (chat, sound, vibration) back as they were when a test that flips
// them is done, in whatever store is current then, so that the next test starts from the same.
class SettingsGuard {
public:
    SettingsGuard()
        : _chatDisabled(store()->getChatDisabled()), _sound(store()->getSound()), _vibration(store()->getSFX()) {}
    ~SettingsGuard() {
        UserLocalStorage* now = store();
        now->setChatDisabled(_chatDisabled);
        now->setSound(_sound);
        now->setSFX(_vibration);
    }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    static UserLocalStorage* store() { return UserLocalStorage::getInstance(); }

    bool _chatDisabled;
    bool _sound;
    bool _vibration;
};

}  // namespace test_support
