package org.hostshell.app;

import org.hostshell.test.HostRecord;

/** The host's device bridge as the native tests see it: it records and answers as set. */
public final class DeviceInfoInterface {
    private DeviceInfoInterface() {}

    public static String getUniqueDeviceId() {
        HostRecord.call(DeviceInfoInterface.class, "getUniqueDeviceId");
        return HostRecord.answerText(DeviceInfoInterface.class, "getUniqueDeviceId");
    }

    public static boolean isConnected() {
        HostRecord.call(DeviceInfoInterface.class, "isConnected");
        return HostRecord.answerBoolean(DeviceInfoInterface.class, "isConnected");
    }

    public static int getBuildVersion() {
        HostRecord.call(DeviceInfoInterface.class, "getBuildVersion");
        return HostRecord.answerInt(DeviceInfoInterface.class, "getBuildVersion");
    }

    public static String chargingStatus() {
        HostRecord.call(DeviceInfoInterface.class, "chargingStatus");
        return HostRecord.answerText(DeviceInfoInterface.class, "chargingStatus");
    }

    public static String getCurrencyCode() {
        HostRecord.call(DeviceInfoInterface.class, "getCurrencyCode");
        return HostRecord.answerText(DeviceInfoInterface.class, "getCurrencyCode");
    }
}
