#pragma once

#include "engine/2d/Layer.h"

namespace engine {
class Scene;
}

// The first screen of each launch and of each soft restart: building it counts the visit and
// the opening analytics; entering it starts the start-up machine once; after more than 0.5 s of
// frames it hands over to the loading scene.
class SplashScene : public engine::Layer {
public:
    static constexpr float kShowSeconds = 0.5f;
    static constexpr const char* kTitleName = "companyName";

    ENGINE_CREATE_FUNC(SplashScene)

    // A new scene holding one splash layer, after the visit counting.
    static engine::Scene* createScene();

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void noNetworkDialog() {}

    float getTimeShown() const { return _timeShown; }

private:
    float _timeShown = 0.f;
};
