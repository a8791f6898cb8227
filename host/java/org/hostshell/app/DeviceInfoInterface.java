package org.hostshell.app;

/** The device bridge of the desktop host: connected unless told otherwise, a fixed device id. */
public final class DeviceInfoInterface {
    private DeviceInfoInterface() {}

    public static String getUniqueDeviceId() {
        return "desktop-host-device";
    }

    public static boolean isConnected() {
        return HostConsole.online();
    }

    public static int getBuildVersion() {
        return 30;
    }

    public static String chargingStatus() {
        return "charging";
    }

    public static String getCurrencyCode() {
        return "USD";
    }
}
