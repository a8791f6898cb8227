package org.hostshell.app;

import org.hostshell.test.HostRecord;

/** The host's ad bridge as the native tests see it: it records, answers as set, calls back. */
public final class AdsInterface {
    private AdsInterface() {}

    public static void playAd(String network, boolean coinAd) {
        HostRecord.call(AdsInterface.class, "playAd", network, coinAd);
    }

    public static boolean isSuccessfullyIntialised(boolean flag) {
        HostRecord.call(AdsInterface.class, "isSuccessfullyIntialised", flag);
        return HostRecord.answerBoolean(AdsInterface.class, "isSuccessfullyIntialised");
    }

    public static void showInterstitialAd() {
        HostRecord.call(AdsInterface.class, "showInterstitialAd");
    }

    public static void toggleBannerAd(boolean show) {
        HostRecord.call(AdsInterface.class, "toggleBannerAd", show);
    }

    public static native void nativeOnWatchResult(boolean watched);

    public static void fireWatchResult(boolean watched) throws InterruptedException {
        HostRecord.onHostThread(() -> nativeOnWatchResult(watched));
    }
}
