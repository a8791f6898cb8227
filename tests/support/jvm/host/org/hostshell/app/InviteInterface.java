package org.hostshell.app;

import org.hostshell.test.HostRecord;

/** The host's sharing bridge as the native tests see it: it records. */
public final class InviteInterface {
    private InviteInterface() {}

    public static void initiateEmail(String subject, String body, String recipient) {
        HostRecord.call(InviteInterface.class, "initiateEmail", subject, body, recipient);
    }

    public static void shareWhatsApp(String message, String link) {
        HostRecord.call(InviteInterface.class, "shareWhatsApp", message, link);
    }

    public static void shareViaOthers(String message, String link) {
        HostRecord.call(InviteInterface.class, "shareViaOthers", message, link);
    }

    public static void shareScreenshot(String path, String text) {
        HostRecord.call(InviteInterface.class, "shareScreenshot", path, text);
    }
}
