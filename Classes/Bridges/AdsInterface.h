#pragma once

#include <jni.h>

#include <string>

#include "Core/Singleton.h"
#include "engine/base/Ref.h"

// The host's ad bridge (Java class org/hostshell/app/AdsInterface): rewarded videos, the
// interstitial and the banner. Created on first use and kept for the life of the process. UI
// thread only.
class AdsInterface : public engine::Ref {
public:
    static AdsInterface* getInstance() { return Singleton<AdsInterface>::get(); }

    // A rewarded video of the named network ("vungle", "unity", "admob"); coinAd true for the
    // coin offer, false for the gem offer. The outcome comes back as "eventVideoWatchResult".
    void playAd(const std::string& network, bool coinAd);
    // Whether the host's ad network is ready; false when the host lacks the method.
    bool isInitSuccess();
    void showInterstitialAd();
    void toggleBannerAd(bool show);

private:
    friend class Singleton<AdsInterface>;
    AdsInterface() = default;
};

// Host callback: the rewarded video ended, watched (non-zero) or not. Publishes
// "eventVideoWatchResult" with a bool on the UI thread.
extern "C" JNIEXPORT void JNICALL Java_org_hostshell_app_AdsInterface_nativeOnWatchResult(JNIEnv* env, jobject thiz,
                                                                                          jboolean watched);
