#pragma once

#include <jni.h>

#include <string>

#include "Bridges/LoginData.h"
#include "Core/Singleton.h"
#include "engine/base/Ref.h"

// The host's Facebook bridge (Java class org/hostshell/app/FacebookInterface): login, logout and
// the login result. Keeps the request-in-progress flag and the latest login record, which the
// next profile callback replaces (logout and the soft restart leave it). Created on first use
// and kept for the life of the process. UI thread only.
class FacebookInterface : public engine::Ref {
public:
    static FacebookInterface* getInstance() { return Singleton<FacebookInterface>::get(); }

    // Marks a request as running (even when the host lacks the method), then asks the host to
    // open its login session; true when the host started one.
    bool login(bool flag);
    // Clears the stored social identity and the player id, then asks the host to log out.
    void logout();
    void logEvent(const std::string& name, const std::string& value);
    // Always false: the stored connected flag is what the game goes by.
    bool isLoggedIn() { return false; }

    void setRequestInProgress(bool inProgress) { _requestInProgress = inProgress; }
    bool isRequestInProgress() const { return _requestInProgress; }

    // A new record with these values.
    engine::RefPtr<LoginData> createPersonalizedLoginData(bool error, int snid, const std::string& accessToken,
                                                          const std::string& firstName, const std::string& lastName,
                                                          const std::string& snuid, const std::string& extra,
                                                          const std::string& email, const std::string& profilePic);
    void setLoginInfo(engine::RefPtr<LoginData> data) { _loginData = std::move(data); }
    LoginData* getLoginInfo() const { return _loginData.get(); }
    // Hands the held record on: to UserController::onFacebookConnect when there is one without
    // the error flag, else publishes "eventFacebookLoginFailed". The argument is not used.
    void postLoginData(float delta);

private:
    friend class Singleton<FacebookInterface>;
    FacebookInterface() = default;

    bool _requestInProgress = false;
    engine::RefPtr<LoginData> _loginData;
};

// Host callbacks of the login. Each copies its arguments on the calling thread and does its
// work on the UI thread. nativeOnSuccessfulLogin(false) publishes "eventFacebookLoginFailed";
// nativeSetPersonalizedFBData builds the login record (the seventh text is not used, the eighth
// is the picture address) and hands it on.
extern "C" {
JNIEXPORT void JNICALL Java_org_hostshell_app_FacebookInterface_nativeOnSuccessfulLogin(JNIEnv* env, jobject thiz,
                                                                                        jboolean success);
JNIEXPORT void JNICALL Java_org_hostshell_app_FacebookInterface_nativeSetRequestInProgress(JNIEnv* env,
                                                                                           jobject thiz,
                                                                                           jboolean inProgress);
JNIEXPORT void JNICALL Java_org_hostshell_app_FacebookInterface_nativeSetPersonalizedFBData(
    JNIEnv* env, jobject thiz, jboolean error, jint snid, jstring accessToken, jstring firstName, jstring lastName,
    jstring snuid, jstring extra, jstring email, jstring ignored, jstring profilePic);
}
