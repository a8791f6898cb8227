#pragma once

#include "engine/platform/Application.h"

namespace host {

// What the host runs while the game registers no application: the engine alone, with the
// game's window settings and an empty scene.
class BareEngineApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace host
