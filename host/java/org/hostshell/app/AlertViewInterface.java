package org.hostshell.app;

/** The dialog bridge of the desktop host: every dialog and notice is logged, none is answered. */
public final class AlertViewInterface {
    private AlertViewInterface() {}

    public static void showDialog(String tag, String title, String message, String positive, String negative) {
        HostConsole.print("dialog \"" + tag + "\": " + title + " [" + positive + "] [" + negative + "]");
    }

    public static void showNetworkError() {
        HostConsole.print("network notice shown");
    }

    public static void hideNetworkError() {}

    public static void vibrate(int durationMs) {
        HostConsole.print("vibrate " + durationMs + " ms");
    }
}
