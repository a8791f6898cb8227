#pragma once

#include <functional>

#include "Core/Constants.h"
#include "engine/2d/Node.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

// Turns a container of a word-game screen into the use-potion control: spend a potion through
// the callback, cool down for 3 s under a radial overlay, pulse when ready; the shop offer when
// the player has none. Never in a scene: it runs its own on-enter hook. UI thread only.
class PotionLayer : public engine::Node {
public:
    using ClickCallback = std::function<void(engine::ui::Widget*, CustomButtonEvent)>;

    ENGINE_CREATE_FUNC(PotionLayer)
    PotionLayer() = default;
    ~PotionLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Nothing at all without a container.
    void initialise(engine::Node* container, ClickCallback callback);
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event);
    void onUserPotionUpdate(engine::Value value);
    void animateTillNextUse();
    void stopAnimation();
    bool isAnimateSet() const { return animate; }
    void toggle(bool show);
    // Ready at once, without pulse or sound.
    void reset();
    void start() {}
    void stop() {}
    void initListeners();
    void removeListeners();

    engine::ProgressTimer* getOverlay() const { return overlay.get(); }
    float getElapsed() const { return elapsed; }

    static constexpr float kCoolDownSeconds = 3.f;

private:
    ClickCallback clickCallback;
    engine::ui::Widget* potionButton = nullptr;
    engine::RefPtr<engine::ProgressTimer> overlay;  // kept even when "timeNode" is missing
    float elapsed = kCoolDownSeconds;
    engine::Node* container = nullptr;
    engine::ui::Text* hintText = nullptr;
    bool animate = false;
    bool entered = false;
};
