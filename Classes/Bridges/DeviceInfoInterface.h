#pragma once

#include <string>

#include "Core/Singleton.h"

// Still a minimal stand-in of the device-information bridge: only the crash reporter's
// breadcrumbs; no device id.
class DeviceInfoInterface {
public:
    static DeviceInfoInterface* getInstance() { return Singleton<DeviceInfoInterface>::get(); }
    static void reset() { Singleton<DeviceInfoInterface>::reset(); }

    // One breadcrumb line, when the crash reporter's context is set; nothing otherwise.
    void sendCrashlyticsLog(const std::string& line);

private:
    friend class Singleton<DeviceInfoInterface>;
    DeviceInfoInterface() = default;
};
