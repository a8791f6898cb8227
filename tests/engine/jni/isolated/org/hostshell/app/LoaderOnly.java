package org.hostshell.app;

/** Lives in a jar that is not on the class path. */
public final class LoaderOnly {
    public LoaderOnly() {}

    public static int answer() {
        return 42;
    }
}
