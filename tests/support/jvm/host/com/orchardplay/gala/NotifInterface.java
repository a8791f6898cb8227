package com.orchardplay.gala;

import org.hostshell.test.HostRecord;

/** The host's notification removal as the native tests see it: it records. */
public final class NotifInterface {
    private NotifInterface() {}

    public static void removeLocalNotif(int id) {
        HostRecord.call(NotifInterface.class, "removeLocalNotif", id);
    }
}
