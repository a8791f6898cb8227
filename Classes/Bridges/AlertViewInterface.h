#pragma once

#include <jni.h>

#include <string>

#include "Core/Singleton.h"
#include "engine/base/Ref.h"

// The host's dialog bridge (Java class org/hostshell/app/AlertViewInterface): native two-button
// dialogs, the no-network notice and the vibrator. Created on first use and kept for the life of
// the process. UI thread only.
class AlertViewInterface : public engine::Ref {
public:
    // The tag of the login screen's Facebook offer; the button callbacks answer only this one.
    static constexpr const char* FB_ALERT_TAG = "fbAlert";

    static AlertViewInterface* getInstance() { return Singleton<AlertViewInterface>::get(); }

    // The host answers through the button callbacks below, with the same tag.
    void dialogAlert(const std::string& tag, const std::string& title, const std::string& message,
                     const std::string& positiveLabel, const std::string& negativeLabel);
    void showNetworkError();
    void hideNetworkError();
    void vibrate(int durationMs);
    // Does nothing.
    void showRateUsDialog() {}

    // The soft restart, as the host asks for it.
    static void stateReload();

private:
    friend class Singleton<AlertViewInterface>;
    AlertViewInterface() = default;
};

// Host callbacks of the dialog. Each copies its arguments on the calling thread and does its
// work on the UI thread. For the tag "fbAlert" the two buttons count the answer and publish
// "eventFbAlert" with true (positive) or false (negative); other tags and the neutral button
// (its name is spelled so by the host) do nothing. stateReload runs the soft restart.
extern "C" {
JNIEXPORT void JNICALL Java_org_hostshell_app_AlertViewInterface_nativeOnPositiveButtonPressed(JNIEnv* env,
                                                                                               jobject thiz,
                                                                                               jstring tag);
JNIEXPORT void JNICALL Java_org_hostshell_app_AlertViewInterface_nativeOnNegativeButtonPressed(JNIEnv* env,
                                                                                               jobject thiz,
                                                                                               jstring tag);
JNIEXPORT void JNICALL Java_org_hostshell_app_AlertViewInterface_nativeOnNeurtalButtonPressed(JNIEnv* env,
                                                                                              jobject thiz,
                                                                                              jstring tag);
JNIEXPORT void JNICALL Java_org_hostshell_app_AlertViewInterface_stateReload(JNIEnv* env, jobject thiz);
}
