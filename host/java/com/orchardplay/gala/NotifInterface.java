package com.orchardplay.gala;

/** The notification removal of the desktop host: nothing is queued for real. */
public final class NotifInterface {
    private NotifInterface() {}

    public static void removeLocalNotif(int id) {}
}
