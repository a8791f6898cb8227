package org.hostshell.app;

/** The desktop host's log, for the host classes below: the host binds print natively. */
public final class HostConsole {
    private HostConsole() {}

    public static native void print(String line);

    /** The device's network, as the host was told (--offline). */
    static boolean online() {
        return !Boolean.getBoolean("hostshell.offline");
    }
}
