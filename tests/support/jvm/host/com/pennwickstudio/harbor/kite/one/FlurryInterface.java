package com.pennwickstudio.harbor.kite.one;

import org.hostshell.test.HostRecord;

/** The host's analytics bridge as the native tests see it: it records. */
public final class FlurryInterface {
    private FlurryInterface() {}

    public static void logEvent(String name, String value) {
        HostRecord.call(FlurryInterface.class, "logEvent", name, value);
    }
}
