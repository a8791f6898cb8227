package org.hostshell.test;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;

/** Opens the recording host classes with a class loader of their own, as an app's loader. */
public final class HostClasses {
    private HostClasses() {}

    /**
     * A loader over the jar whose classes bind their natives to the named built-in library;
     * returns an object of a class of that loader.
     */
    public static Object open(String jar, String natives) throws Exception {
        URL[] urls = {new File(jar).toURI().toURL()};
        ClassLoader loader = new URLClassLoader(urls, HostClasses.class.getClassLoader());
        Class<?> library = Class.forName("org.hostshell.test.NativeLibrary", true, loader);
        Method load = library.getMethod("load", String.class);
        load.invoke(null, natives);
        return library.getConstructor().newInstance();
    }
}
