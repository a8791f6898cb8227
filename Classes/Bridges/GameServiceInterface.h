#pragma once

#include <jni.h>

#include <string>

#include "Core/Singleton.h"
#include "engine/base/Ref.h"

// The host's Play Games bridge (Java class org/hostshell/app/GameServiceInterface): sign-in and
// achievements. Created on first use and kept for the life of the process. UI thread only.
class GameServiceInterface : public engine::Ref {
public:
    static GameServiceInterface* getInstance() { return Singleton<GameServiceInterface>::get(); }

    // False when the host lacks the method.
    bool isLoggedIn();
    void login(bool flag);
    void logout();
    void showAchievements();
    // Asks the host to unlock the achievement of this games-service key.
    void unlockAchievement(const std::string& id);

private:
    friend class Singleton<GameServiceInterface>;
    GameServiceInterface() = default;
};

// Host callbacks of the games service: the login callback makes sure the bridge exists (on the
// UI thread); the others do nothing.
extern "C" {
JNIEXPORT void JNICALL Java_org_hostshell_app_GameServiceInterface_nativeGPlayLoginSuccess(JNIEnv* env, jobject thiz);
JNIEXPORT void JNICALL Java_org_hostshell_app_GameServiceInterface_nativeGPlayLogoutSuccess(JNIEnv* env,
                                                                                           jobject thiz);
JNIEXPORT void JNICALL Java_org_hostshell_app_GameServiceInterface_nativeGPlayCallback(JNIEnv* env, jobject thiz,
                                                                                       jstring text);
}
