package org.hostshell.test;

/** Loads the test executable's natives for the classes of this loader. */
public final class NativeLibrary {
    public NativeLibrary() {}

    public static void load(String name) {
        System.loadLibrary(name);
    }
}
