#pragma once

#include <string>

#include "Core/Singleton.h"

// The host's device bridge (Java class org/hostshell/app/DeviceInfoInterface): device id,
// connectivity, build version, and the crash reporter's breadcrumbs (which go to the crash
// reporter's library, not to Java). Created on first use and kept for the life of the process.
// UI thread only.
class DeviceInfoInterface {
public:
    static DeviceInfoInterface* getInstance() { return Singleton<DeviceInfoInterface>::get(); }

    // The stored device id; without one the host's answer, which is stored ("" when the host
    // has none, and then the next call asks again).
    std::string getUniqueDeviceId();
    bool isConnected();
    // The Android API level; the first non-zero answer is kept and the host not asked again.
    int getBuildVersion();
    std::string getChargingStatus();
    std::string getCurrencyCode();
    // One breadcrumb, synchronously; nothing while the crash reporter is not loaded.
    void sendCrashlyticsLog(const std::string& line);

private:
    friend class Singleton<DeviceInfoInterface>;
    DeviceInfoInterface() = default;

    int _buildVersion = 0;
};
