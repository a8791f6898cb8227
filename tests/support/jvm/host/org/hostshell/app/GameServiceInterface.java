package org.hostshell.app;

import org.hostshell.test.HostRecord;

/** The host's Play Games bridge as the native tests see it: it records, answers as set, calls back. */
public final class GameServiceInterface {
    private GameServiceInterface() {}

    public static boolean isLoggedIn() {
        HostRecord.call(GameServiceInterface.class, "isLoggedIn");
        return HostRecord.answerBoolean(GameServiceInterface.class, "isLoggedIn");
    }

    public static void login(boolean flag) {
        HostRecord.call(GameServiceInterface.class, "login", flag);
    }

    public static void logout() {
        HostRecord.call(GameServiceInterface.class, "logout");
    }

    public static void showGPlayAchievements() {
        HostRecord.call(GameServiceInterface.class, "showGPlayAchievements");
    }

    public static void unlockAchievement(String key) {
        HostRecord.call(GameServiceInterface.class, "unlockAchievement", key);
    }

    public static native void nativeGPlayLoginSuccess();

    public static native void nativeGPlayLogoutSuccess();

    public static native void nativeGPlayCallback(String text);

    public static void fireAll(String text) throws InterruptedException {
        HostRecord.onHostThread(() -> {
            nativeGPlayLoginSuccess();
            nativeGPlayLogoutSuccess();
            nativeGPlayCallback(text);
            nativeGPlayCallback(null);
        });
    }
}
