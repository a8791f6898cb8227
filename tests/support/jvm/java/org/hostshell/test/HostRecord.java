package org.hostshell.test;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * What the recording host classes were asked, and what they answer. A call is kept as
 * "class/path.method(arg|arg|...)", a null text as "<null>". Answers and throws are set per
 * "class/path.method" key.
 */
public final class HostRecord {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static final Set<String> throwing = new HashSet<>();
    private static List<String> lastArgs = new ArrayList<>();

    private HostRecord() {}

    public static synchronized void reset() {
        calls.clear();
        answers.clear();
        throwing.clear();
        lastArgs = new ArrayList<>();
    }

    private static String key(Class<?> c, String method) {
        return c.getName().replace('.', '/') + "." + method;
    }

    /** Records one call; throws when asked to for this method. */
    public static synchronized void call(Class<?> c, String method, Object... args) {
        List<String> texts = new ArrayList<>();
        for (Object a : args) {
            texts.add(a == null ? "<null>" : a.toString());
        }
        String k = key(c, method);
        calls.add(k + "(" + String.join("|", texts) + ")");
        lastArgs = texts;
        if (throwing.remove(k)) {
            throw new IllegalStateException("asked to throw in " + k);
        }
    }

    public static synchronized String answerText(Class<?> c, String method) {
        String k = key(c, method);
        return answers.containsKey(k) ? answers.get(k) : "";
    }

    public static synchronized boolean answerBoolean(Class<?> c, String method) {
        return Boolean.parseBoolean(answers.get(key(c, method)));
    }

    public static synchronized int answerInt(Class<?> c, String method) {
        String v = answers.get(key(c, method));
        return v == null ? 0 : Integer.parseInt(v);
    }

    public static synchronized void setAnswer(String key, String value) {
        answers.put(key, value);
    }

    /** The answer is absent (a null Java string). */
    public static synchronized void setNullAnswer(String key) {
        answers.put(key, null);
    }

    /** The answer made of these code points, in hex separated by spaces ("1f600 41"). */
    public static synchronized void setAnswerCodePoints(String key, String hex) {
        StringBuilder text = new StringBuilder();
        for (String cp : hex.trim().split(" +")) {
            text.appendCodePoint(Integer.parseInt(cp, 16));
        }
        answers.put(key, text.toString());
    }

    /** The next call of this method throws. */
    public static synchronized void throwOnce(String key) {
        throwing.add(key);
    }

    /** Every call since the last take, one a line; then forgotten. */
    public static synchronized String take() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    /** The code points of the last call's argument at index, in hex separated by spaces. */
    public static synchronized String lastArgCodePoints(int index) {
        if (index < 0 || index >= lastArgs.size()) {
            return "";
        }
        StringBuilder out = new StringBuilder();
        lastArgs.get(index).codePoints().forEach(cp -> {
            if (out.length() > 0) {
                out.append(' ');
            }
            out.append(Integer.toHexString(cp));
        });
        return out.toString();
    }

    /** Runs the callback on a new thread, as the host's own threads call in, and waits for it. */
    public static void onHostThread(Runnable callback) throws InterruptedException {
        Throwable[] failure = new Throwable[1];
        Thread thread = new Thread(() -> {
            try {
                callback.run();
            } catch (Throwable t) {
                failure[0] = t;
            }
        }, "host-main");
        thread.start();
        thread.join();
        if (failure[0] != null) {
            throw new IllegalStateException("the callback failed", failure[0]);
        }
    }
}
