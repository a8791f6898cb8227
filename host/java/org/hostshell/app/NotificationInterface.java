package org.hostshell.app;

/** Local notifications of the desktop host: logged. */
public final class NotificationInterface {
    private NotificationInterface() {}

    public static void queueLocalNotif(int id, int type, int delay, String title, String message, String extra1,
            String extra2) {
        HostConsole.print("notification " + id + " in " + delay + " s: " + title);
    }
}
