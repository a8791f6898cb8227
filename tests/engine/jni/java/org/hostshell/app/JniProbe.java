package org.hostshell.app;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/** Static methods the native tests call: each keeps what it received, some call back. */
public final class JniProbe {
    public static boolean lastZ;
    public static int lastI;
    public static long lastJ;
    public static float lastF;
    public static double lastD;
    public static String lastS;
    public static int calls;

    private JniProbe() {}

    public static void loadNatives(String name) {
        System.loadLibrary(name);
    }

    public static synchronized void record(boolean z, int i, long j, float f, double d, String s) {
        lastZ = z;
        lastI = i;
        lastJ = j;
        lastF = f;
        lastD = d;
        lastS = s;
        calls++;
    }

    public static synchronized void none() {
        calls++;
    }

    public static boolean flip(boolean z) {
        return !z;
    }

    public static int twice(int i) {
        return 2 * i;
    }

    public static long plusOne(long j) {
        return j + 1;
    }

    public static float half(float f) {
        return f / 2;
    }

    public static double negate(double d) {
        return -d;
    }

    public static String echo(String s) {
        return s;
    }

    public static String nothing() {
        return null;
    }

    /** The text's code points in hex, separated by spaces. */
    public static String codePoints(String s) {
        if (s == null) {
            return "null";
        }
        StringBuilder out = new StringBuilder();
        s.codePoints().forEach(cp -> {
            if (out.length() > 0) {
                out.append(' ');
            }
            out.append(Integer.toHexString(cp));
        });
        return out.toString();
    }

    public static String dice() {
        return "dice \uD83C\uDFB2";
    }

    public static int boom(String why) {
        throw new IllegalStateException(why);
    }

    public static void sendText(String s) {
        onText(s);
    }

    public static void sendFlag(boolean b) {
        onFlag(b);
    }

    public static String currentThreadName() {
        return Thread.currentThread().getName();
    }

    public static boolean isThreadAlive(String name) {
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t.getName().equals(name) && t.isAlive()) {
                return true;
            }
        }
        return false;
    }

    /** An object whose class only a loader of its own can see. */
    public static Object isolatedObject(String jarPath) throws Exception {
        URL[] urls = {new File(jarPath).toURI().toURL()};
        ClassLoader loader = new URLClassLoader(urls, JniProbe.class.getClassLoader());
        return loader.loadClass("org.hostshell.app.LoaderOnly").getDeclaredConstructor().newInstance();
    }

    private static native void onText(String s);

    private static native void onFlag(boolean b);
}
