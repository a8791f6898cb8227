/*
 * Forwards ad requests from the game to static methods of one Java class and carries one answer
 * back. A rewarded video makes a round trip: playAd returns nothing, and the host later calls
 * nativeOnWatchResult, which publishes the outcome as an event. That event holds only the watched
 * flag, not the network or the coinAd value, so a listener has to know by other means which offer
 * was running.
 */
#include "Bridges/AdsInterface.h"

#include "Core/Constants.h"
#include "Core/PWEventPublisher.h"
#include "engine/base/UIThread.h"
#include "engine/jni/JniHelper.h"

namespace {
constexpr const char* kClass = "org/hostshell/app/AdsInterface";
constexpr engine::JniMethod kPlayAd{kClass, "playAd", "(Ljava/lang/String;Z)V"};
// The host's method is spelled so.
constexpr engine::JniMethod kIsInitSuccess{kClass, "isSuccessfullyIntialised", "(Z)Z"};
}  // namespace

void AdsInterface::playAd(const std::string& network, bool coinAd) {
    engine::JniHelper::callStaticVoidMethod(kPlayAd, network, coinAd);
}

bool AdsInterface::isInitSuccess() {
    // The false fills the Java method's own boolean parameter, the Z inside the brackets of
    // "(Z)Z"; it is not a fallback result.
    return engine::JniHelper::callStaticBooleanMethod(kIsInitSuccess, false);
}

void AdsInterface::showInterstitialAd() {
    engine::JniHelper::callStaticVoidMethod(kClass, "showInterstitialAd");
}

void AdsInterface::toggleBannerAd(bool show) {
    engine::JniHelper::callStaticVoidMethod(kClass, "toggleBannerAd", show);
}

extern "C" JNIEXPORT void JNICALL Java_org_hostshell_app_AdsInterface_nativeOnWatchResult(JNIEnv*, jobject,
                                                                                          jboolean watched) {
    const bool result = watched != JNI_FALSE;
    // The host calls from its own thread: the game sees the answer on the UI thread only.
    engine::runOnUIThread([result] {
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_VIDEO_WATCH_RESULT, engine::Value(result));
    });
}
