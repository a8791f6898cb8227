/*
 * Passes sign-in and achievement requests to static Java methods. No sign-in state is kept on this
 * side, so isLoggedIn asks the host each time, and login and logout return nothing to tell how
 * they went. The callbacks store and publish nothing either, so a caller that needs the outcome
 * has to ask isLoggedIn.
 */
#include "Bridges/GameServiceInterface.h"

#include "engine/base/UIThread.h"
#include "engine/jni/JniHelper.h"

namespace {
constexpr const char* kClass = "org/hostshell/app/GameServiceInterface";
constexpr engine::JniMethod kIsLoggedIn{kClass, "isLoggedIn", "()Z"};
constexpr engine::JniMethod kLogin{kClass, "login", "(Z)V"};
constexpr engine::JniMethod kLogout{kClass, "logout", "()V"};
constexpr engine::JniMethod kShowAchievements{kClass, "showGPlayAchievements", "()V"};
constexpr engine::JniMethod kUnlockAchievement{kClass, "unlockAchievement", "(Ljava/lang/String;)V"};
}  // namespace

bool GameServiceInterface::isLoggedIn() {
    return engine::JniHelper::callStaticBooleanMethod(kIsLoggedIn);
}

void GameServiceInterface::login(bool flag) {
    engine::JniHelper::callStaticVoidMethod(kLogin, flag);
}

void GameServiceInterface::logout() {
    engine::JniHelper::callStaticVoidMethod(kLogout);
}

void GameServiceInterface::showAchievements() {
    engine::JniHelper::callStaticVoidMethod(kShowAchievements);
}

void GameServiceInterface::unlockAchievement(const std::string& id) {
    engine::JniHelper::callStaticVoidMethod(kUnlockAchievement, id);
}

extern "C" {
JNIEXPORT void JNICALL Java_org_hostshell_app_GameServiceInterface_nativeGPlayLoginSuccess(JNIEnv*, jobject) {
    // The returned pointer is not needed: the call counts only for creating the object if it does
    // not exist yet.
    engine::runOnUIThread([] { GameServiceInterface::getInstance(); });
}

// Nothing to do on logout, but Java's native method still needs this symbol to link to.
JNIEXPORT void JNICALL Java_org_hostshell_app_GameServiceInterface_nativeGPlayLogoutSuccess(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL Java_org_hostshell_app_GameServiceInterface_nativeGPlayCallback(JNIEnv* env, jobject,
                                                                                       jstring text) {
    // Read as the host expects, then dropped.
    (void)engine::JniHelper::jstring2string(env, text);
}
}
