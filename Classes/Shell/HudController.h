#pragma once

#include "Core/Singleton.h"
#include "engine/2d/Node.h"

// The lobby top bar's controller. Still a minimal stand-in: only the singleton and its reset,
// which the soft restart calls; it has no top bar and no rewards queue yet.
class HudController : public engine::Node {
public:
    static HudController* sharedController() { return Singleton<HudController>::get(); }
    static void reset() { Singleton<HudController>::reset(); }

private:
    friend class Singleton<HudController>;
    HudController() = default;
};
