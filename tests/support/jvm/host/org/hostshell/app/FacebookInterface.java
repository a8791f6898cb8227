package org.hostshell.app;

import org.hostshell.test.HostRecord;

/** The host's Facebook bridge as the native tests see it: it records, answers as set, calls back. */
public final class FacebookInterface {
    private FacebookInterface() {}

    public static boolean openActiveSession(boolean flag) {
        HostRecord.call(FacebookInterface.class, "openActiveSession", flag);
        return HostRecord.answerBoolean(FacebookInterface.class, "openActiveSession");
    }

    public static void logOut() {
        HostRecord.call(FacebookInterface.class, "logOut");
    }

    public static void logEvent(String name, String value) {
        HostRecord.call(FacebookInterface.class, "logEvent", name, value);
    }

    public static native void nativeOnSuccessfulLogin(boolean success);

    public static native void nativeSetRequestInProgress(boolean inProgress);

    public static native void nativeSetPersonalizedFBData(boolean error, int snid, String accessToken,
            String firstName, String lastName, String snuid, String extra, String email, String ignored,
            String profilePic);

    public static void fireSuccessfulLogin(boolean success) throws InterruptedException {
        HostRecord.onHostThread(() -> nativeOnSuccessfulLogin(success));
    }

    public static void fireRequestInProgress(boolean inProgress) throws InterruptedException {
        HostRecord.onHostThread(() -> nativeSetRequestInProgress(inProgress));
    }

    public static void fireProfile(boolean error, int snid, String accessToken, String firstName, String lastName,
            String snuid, String extra, String email, String ignored, String profilePic)
            throws InterruptedException {
        HostRecord.onHostThread(() -> nativeSetPersonalizedFBData(error, snid, accessToken, firstName, lastName,
                snuid, extra, email, ignored, profilePic));
    }

    /** A profile whose names hold characters outside the BMP: U+1F3B2 and U+20BB7. */
    public static void fireProfileWithWideNames() throws InterruptedException {
        fireProfile(false, 3, "tok", "Asha \uD83C\uDFB2", "\uD842\uDFB7", "42", "x", "a@example.org", "y",
                "https://pics.example.org/42");
    }

    /** A profile without any text. */
    public static void fireProfileWithoutTexts(boolean error) throws InterruptedException {
        fireProfile(error, 0, null, null, null, null, null, null, null, null);
    }
}
