package org.hostshell.app;

/** The social-login bridge of the desktop host: there is no social login. */
public final class FacebookInterface {
    private FacebookInterface() {}

    public static boolean openActiveSession(boolean flag) {
        HostConsole.print("social login refused: the desktop host has none");
        return false;
    }

    public static void logOut() {}

    public static void logEvent(String name, String value) {}
}
