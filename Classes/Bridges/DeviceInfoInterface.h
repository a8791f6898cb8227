#pragma once

#include <string>

// The host's device bridge (Java class org/hostshell/app/DeviceInfoInterface). Still a minimal
// stand-in: only the network flag, the device id and the crash-report breadcrumbs; no build
// version, charging state or currency.
class DeviceInfoInterface {
public:
    static DeviceInfoInterface* getInstance();

    // Whether the device has a network connection; false when the host lacks the method.
    bool isConnected();
    // The stored device id, or the host's answer, which is then stored.
    std::string getUniqueDeviceId();
    // One breadcrumb line, when the crash reporter's context is set; nothing otherwise.
    void sendCrashlyticsLog(const std::string& line);

private:
    DeviceInfoInterface() = default;
};
