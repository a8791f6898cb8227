#pragma once

#include "Core/Singleton.h"

// What the start state waits for. Nothing is preloaded: init() only makes sure the notification
// builder exists (and is subscribed again after a soft restart dropped its subscription).
class PreLoader {
public:
    static PreLoader* getInstance() { return Singleton<PreLoader>::get(); }
    // Nothing calls it.
    static void reset() { Singleton<PreLoader>::reset(); }

    void init();
    bool isLoadingDone() const { return true; }

private:
    friend class Singleton<PreLoader>;
    PreLoader() = default;
};
