package org.hostshell.app;

import java.util.ArrayList;
import java.util.List;

/**
 * The dialog bridge of the desktop host. A dialog stays open until the host presses one of its
 * buttons (a script line or the autoplay, through {@link #press}), as a person on the phone
 * would; the press reaches the game through the native button callbacks, which the host binds.
 * Notices and the vibrator are logged.
 */
public final class AlertViewInterface {
    private AlertViewInterface() {}

    /** An open two-button dialog; a button with an empty label is not shown. */
    private static final class Dialog {
        final String tag;
        final String[] buttons;  // 1: positive, 2: negative

        Dialog(String tag, String positive, String negative) {
            this.tag = tag;
            this.buttons = new String[] {positive, negative};
        }

        String describeButtons() {
            StringBuilder text = new StringBuilder();
            for (int i = 0; i < buttons.length; ++i) {
                if (buttons[i].isEmpty()) continue;
                if (text.length() > 0) text.append(", ");
                text.append(describe(i));
            }
            return text.toString();
        }

        String describe(int index) {
            return (index + 1) + " \"" + buttons[index] + "\"";
        }

        /** The index of a button named by its number or its exact label; -1 when none. */
        int find(String button) {
            for (int i = 0; i < buttons.length; ++i) {
                if (buttons[i].isEmpty()) continue;
                if (button.equals(Integer.toString(i + 1)) || button.equals(buttons[i])) return i;
            }
            return -1;
        }
    }

    // Oldest first. The game and the host call on the UI thread; the lock makes any other caller harmless.
    private static final List<Dialog> open = new ArrayList<>();

    private static String orEmpty(String text) {
        return text == null ? "" : text;
    }

    public static void showDialog(String tag, String title, String message, String positive, String negative) {
        Dialog dialog = new Dialog(orEmpty(tag), orEmpty(positive), orEmpty(negative));
        synchronized (open) {
            open.add(dialog);
        }
        HostConsole.print("dialog \"" + dialog.tag + "\" shown: \"" + orEmpty(title) + "\", \"" + orEmpty(message)
                + "\"; buttons " + dialog.describeButtons());
    }

    /**
     * Presses a button of the most recent open dialog with this tag, given by its number or its
     * label as logged; the dialog closes and the game hears of the press. Returns "answered: "
     * and the button, or "not answered: " and why not.
     */
    public static String press(String tag, String button) {
        tag = orEmpty(tag);
        button = orEmpty(button);
        Dialog dialog = null;
        synchronized (open) {
            for (int i = open.size() - 1; i >= 0 && dialog == null; --i) {
                if (open.get(i).tag.equals(tag)) dialog = open.get(i);
            }
        }
        if (dialog == null) return "not answered: no open dialog \"" + tag + "\"";
        int index = dialog.find(button);
        if (index < 0) return "not answered: no button \"" + button + "\"; buttons " + dialog.describeButtons();
        try {
            if (index == 0) {
                nativeOnPositiveButtonPressed(dialog.tag);
            } else {
                nativeOnNegativeButtonPressed(dialog.tag);
            }
        } catch (UnsatisfiedLinkError unbound) {
            return "not answered: the game's dialog callbacks are not bound";
        }
        synchronized (open) {
            open.remove(dialog);
        }
        String answered = "answered: " + dialog.describe(index);
        HostConsole.print("dialog \"" + dialog.tag + "\" " + answered);
        return answered;
    }

    public static void showNetworkError() {
        HostConsole.print("network notice shown");
    }

    public static void hideNetworkError() {}

    public static void vibrate(int durationMs) {
        HostConsole.print("vibrate " + durationMs + " ms");
    }

    // The game's callbacks, bound by the host.
    private static native void nativeOnPositiveButtonPressed(String tag);

    private static native void nativeOnNegativeButtonPressed(String tag);
}
