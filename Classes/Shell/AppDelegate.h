#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Application.h"

// The game's application object: the engine's start hook makes it through the application
// factory this file registers. Launch sets the window up and runs the splash scene; the return
// from the background decides between nothing, a match resync and the soft restart.
class AppDelegate : public engine::Application {
public:
    static constexpr float kDesignWidth = 300.f;
    static constexpr float kDesignHeight = 450.f;
    // Longer away than this and the game restarts softly.
    static constexpr std::int64_t kRestartAfterMs = 90000;

    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Milliseconds of the last trip to the background; 0 when none is held.
    std::int64_t getBackgroundStamp() const { return _backgroundStamp; }

    // The search paths for a platform and frame height, "config" first; *scale gets the
    // content scale, or is left alone where the platform keeps it.
    struct SearchPaths {
        std::vector<std::string> paths;
        bool setsScale = false;
        float scale = 1.f;
    };
    static SearchPaths searchPathsFor(engine::TargetPlatform platform, float frameHeight);

private:
    std::int64_t _backgroundStamp = 0;
};
