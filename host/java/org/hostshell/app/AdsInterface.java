package org.hostshell.app;

/** The ad bridge of the desktop host: no ads are shown; the banner's state is logged. */
public final class AdsInterface {
    private AdsInterface() {}

    private static boolean banner;

    public static void toggleBannerAd(boolean show) {
        if (show == banner) return;
        banner = show;
        HostConsole.print("banner ad " + (show ? "on" : "off"));
    }

    public static void showInterstitialAd() {
        HostConsole.print("interstitial ad asked for (none shown)");
    }
}
