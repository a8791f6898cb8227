/*
 * Shows native dialogs through static Java methods and turns button presses into game events.
 * dialogAlert sends a tag along with the texts, and the button callbacks bring a tag back, which
 * onDialogButton checks to decide whether anything happens. Callbacks that touch the game queue
 * their work with runOnUIThread, and the host's restart request takes the same road to
 * StateMachineController.
 */
#include "Bridges/AlertViewInterface.h"

#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "Profile/AnalyticsController.h"
#include "Shell/StateMachineController.h"
#include "engine/base/UIThread.h"
#include "engine/jni/JniHelper.h"

namespace {
constexpr const char* kClass = "org/hostshell/app/AlertViewInterface";
// Five strings in, nothing out. All five have the same type, so the signature cannot catch a
// swapped pair: the argument order in dialogAlert has to match the Java method.
constexpr engine::JniMethod kShowDialog{
    kClass, "showDialog",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
constexpr engine::JniMethod kShowNetworkError{kClass, "showNetworkError", "()V"};
constexpr engine::JniMethod kHideNetworkError{kClass, "hideNetworkError", "()V"};
constexpr engine::JniMethod kVibrate{kClass, "vibrate", "(I)V"};

// Shared by both buttons. The tag is copied into a std::string before queueing, because a JNI
// local reference is valid only during the native call and on its own thread.
void onDialogButton(JNIEnv* env, jstring jtag, bool positive) {
    std::string tag = engine::JniHelper::jstring2string(env, jtag);
    engine::runOnUIThread([tag = std::move(tag), positive] {
        // This compares the text, not the pointers, since the left side is a std::string. A dialog
        // with a new tag gets no reaction until it is handled here.
        if (tag != AlertViewInterface::FB_ALERT_TAG) return;
        // Counted before the event goes out, so the answer is recorded whatever the listeners then
        // do.
        AnalyticsController::sharedController()->count(StatCounter::Funnel, 1, "fbalert", positive ? "yes" : "no",
                                                       "", "", "");
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_FB_ALERT_RESPONSE, engine::Value(positive));
    });
}
}  // namespace

void AlertViewInterface::dialogAlert(const std::string& tag, const std::string& title, const std::string& message,
                                     const std::string& positiveLabel, const std::string& negativeLabel) {
    engine::JniHelper::callStaticVoidMethod(kShowDialog, tag, title, message, positiveLabel, negativeLabel);
}

void AlertViewInterface::showNetworkError() {
    engine::JniHelper::callStaticVoidMethod(kShowNetworkError);
}

void AlertViewInterface::hideNetworkError() {
    engine::JniHelper::callStaticVoidMethod(kHideNetworkError);
}

void AlertViewInterface::vibrate(int durationMs) {
    engine::JniHelper::callStaticVoidMethod(kVibrate, durationMs);
}

void AlertViewInterface::stateReload() {
    StateMachineController::sharedController()->reloadGame();
}

extern "C" {
JNIEXPORT void JNICALL Java_org_hostshell_app_AlertViewInterface_nativeOnPositiveButtonPressed(JNIEnv* env, jobject,
                                                                                               jstring tag) {
    onDialogButton(env, tag, true);
}

JNIEXPORT void JNICALL Java_org_hostshell_app_AlertViewInterface_nativeOnNegativeButtonPressed(JNIEnv* env, jobject,
                                                                                               jstring tag) {
    onDialogButton(env, tag, false);
}

// The empty body still matters: Java finds a native method by this exact symbol name, and a call
// that finds none throws UnsatisfiedLinkError.
JNIEXPORT void JNICALL Java_org_hostshell_app_AlertViewInterface_nativeOnNeurtalButtonPressed(JNIEnv*, jobject,
                                                                                              jstring) {}

JNIEXPORT void JNICALL Java_org_hostshell_app_AlertViewInterface_stateReload(JNIEnv*, jobject) {
    // Tearing the singletons down under a running frame would race it: the restart waits for
    // the UI thread.
    engine::runOnUIThread([] { AlertViewInterface::stateReload(); });
}
}
