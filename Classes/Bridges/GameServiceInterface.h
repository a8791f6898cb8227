#pragma once

#include <string>

#include "engine/base/Ref.h"

using namespace engine;

// The host's Play Games bridge (Java class org/hostshell/app/GameServiceInterface).
class GameServiceInterface : public Ref {
public:
    static GameServiceInterface* getInstance();

    // Asks the host to unlock the achievement; nothing when the host lacks the method.
    void unlockAchievement(const std::string& id);

private:
    GameServiceInterface() = default;
};
