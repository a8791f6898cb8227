#pragma once

#include "Core/Singleton.h"
#include "engine/2d/Node.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "Shell/HudLayer.h"

// Owns the lobby's top bar, keeps its counters in step with the profile through the event bus,
// and hands it the queued rewards one per frame while it is shown and free. Never part of the
// scene graph: it enters itself so that the scheduler runs its update. The soft restart resets
// it, and the bar with it. UI thread only.
class HudController : public engine::Node {
public:
    static HudController* sharedController() { return Singleton<HudController>::get(); }
    static void reset() { Singleton<HudController>::reset(); }

    bool init() override;
    void update(float delta) override;

    // Made on first call; null when it cannot be built (then it is tried again next time).
    HudLayer* getHudLayer();
    void initListeners();

    void onUserCoinUpdate(engine::Value value);
    void onUserXpUpdate(engine::Value value);
    void onUserPotionUpdate(engine::Value value);
    void onUserLevelUp(engine::Value value);
    void onUserAliasUpdate(engine::Value value);

private:
    friend class Singleton<HudController>;
    HudController() = default;
    ~HudController() override;

    engine::RefPtr<HudLayer> _hudLayer;
};
