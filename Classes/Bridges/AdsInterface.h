#pragma once

#include "Core/Singleton.h"

// Still a minimal stand-in of the ads bridge: the banner switch only, and it calls no host yet.
class AdsInterface {
public:
    static AdsInterface* getInstance() { return Singleton<AdsInterface>::get(); }
    static void reset() { Singleton<AdsInterface>::reset(); }

    void toggleBannerAd(bool show);

private:
    friend class Singleton<AdsInterface>;
    AdsInterface() = default;
};
