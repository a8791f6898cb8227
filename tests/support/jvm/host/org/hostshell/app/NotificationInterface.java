package org.hostshell.app;

import org.hostshell.test.HostRecord;

/** The host's local-notification bridge as the native tests see it: it records. */
public final class NotificationInterface {
    private NotificationInterface() {}

    public static void queueLocalNotif(int id, int type, int delay, String title, String message, String extra1,
            String extra2) {
        HostRecord.call(NotificationInterface.class, "queueLocalNotif", id, type, delay, title, message, extra1,
                extra2);
    }
}
