package org.hostshell.app;

import java.util.ArrayList;
import java.util.List;

/** The host's Play Games bridge as the native tests see it: it keeps every id it is asked to unlock. */
public final class GameServiceInterface {
    private static final List<String> unlocked = new ArrayList<>();

    private GameServiceInterface() {}

    public static synchronized void unlockAchievement(String id) {
        unlocked.add(id == null ? "<null>" : id);
    }

    /** The ids unlocked since the last call, joined by commas. */
    public static synchronized String takeUnlocked() {
        String all = String.join(",", unlocked);
        unlocked.clear();
        return all;
    }
}
