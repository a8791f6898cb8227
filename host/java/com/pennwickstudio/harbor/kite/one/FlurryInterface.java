package com.pennwickstudio.harbor.kite.one;

/** The analytics bridge of the desktop host: nothing is sent. */
public final class FlurryInterface {
    private FlurryInterface() {}

    public static void logEvent(String name, String value) {}
}
