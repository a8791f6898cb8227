#include "Bridges/GameServiceInterface.h"

#include <new>

#include "engine/jni/JniHelper.h"

namespace {
constexpr engine::JniMethod kUnlockAchievement{"org/hostshell/app/GameServiceInterface", "unlockAchievement",
                                               "(Ljava/lang/String;)V"};
}  // namespace

GameServiceInterface* GameServiceInterface::getInstance() {
    static GameServiceInterface* instance = new (std::nothrow) GameServiceInterface();
    return instance;
}

void GameServiceInterface::unlockAchievement(const std::string& id) {
    engine::JniHelper::callStaticVoidMethod(kUnlockAchievement, id);
}
