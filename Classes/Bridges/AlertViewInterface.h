#pragma once

#include "Core/Singleton.h"

// Still a minimal stand-in of the alert bridge: vibration only, and it calls no host yet.
class AlertViewInterface {
public:
    static AlertViewInterface* getInstance() { return Singleton<AlertViewInterface>::get(); }
    static void reset() { Singleton<AlertViewInterface>::reset(); }

    void vibrate(int durationMs);

private:
    friend class Singleton<AlertViewInterface>;
    AlertViewInterface() = default;
};
