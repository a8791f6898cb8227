package org.hostshell.app;

import org.hostshell.test.HostRecord;

/** The host's dialog bridge as the native tests see it: it records and calls back. */
public final class AlertViewInterface {
    private AlertViewInterface() {}

    public static void showDialog(String tag, String title, String message, String positive, String negative) {
        HostRecord.call(AlertViewInterface.class, "showDialog", tag, title, message, positive, negative);
    }

    public static void showNetworkError() {
        HostRecord.call(AlertViewInterface.class, "showNetworkError");
    }

    public static void hideNetworkError() {
        HostRecord.call(AlertViewInterface.class, "hideNetworkError");
    }

    public static void vibrate(int durationMs) {
        HostRecord.call(AlertViewInterface.class, "vibrate", durationMs);
    }

    public static native void nativeOnPositiveButtonPressed(String tag);

    public static native void nativeOnNegativeButtonPressed(String tag);

    public static native void nativeOnNeurtalButtonPressed(String tag);

    public static native void stateReload();

    /** 1 positive, -1 negative, 0 the neutral button. */
    public static void fireButton(int which, String tag) throws InterruptedException {
        HostRecord.onHostThread(() -> {
            if (which > 0) {
                nativeOnPositiveButtonPressed(tag);
            } else if (which < 0) {
                nativeOnNegativeButtonPressed(tag);
            } else {
                nativeOnNeurtalButtonPressed(tag);
            }
        });
    }

    public static void fireButtonWithoutTag(boolean positive) throws InterruptedException {
        HostRecord.onHostThread(() -> {
            if (positive) {
                nativeOnPositiveButtonPressed(null);
            } else {
                nativeOnNegativeButtonPressed(null);
            }
        });
    }

    public static void fireStateReload() throws InterruptedException {
        HostRecord.onHostThread(AlertViewInterface::stateReload);
    }
}
