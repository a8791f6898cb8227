#pragma once

#include <string>

// The host's device bridge (Java class org/hostshell/app/DeviceInfoInterface). Still a minimal
// stand-in: only the network flag and the device id; no build version, charging state, currency
// or crash-report breadcrumbs.
class DeviceInfoInterface {
public:
    static DeviceInfoInterface* getInstance();

    // Whether the device has a network connection; false when the host lacks the method.
    bool isConnected();
    // The stored device id, or the host's answer, which is then stored.
    std::string getUniqueDeviceId();

private:
    DeviceInfoInterface() = default;
};
