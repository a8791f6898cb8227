#pragma once

#include <functional>

#include "Popups/PopupLayer.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionTimeline.h"

namespace engine::ui {
class Text;
}  // namespace engine::ui

// A new level with its coins and gems, and fireworks ("levelupPopup.csb" and its "animate"
// timeline). Stubborn: only "okBtn" leaves it, closing every popup. Opened only by
// PopupController::openLevelupPopup, which the running game never calls. UI thread only.
class LevelupPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(LevelupPopup)

    static constexpr int kFireworkParticles = 400;

    LevelupPopup() { stubborn = true; }
    ~LevelupPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    void initChildren() override;
    void onButtonClicked(engine::ui::Widget* button, CustomButtonEvent event) override;
    void setUpButtonsAndInitVar(engine::Node* root) override;
    void show() override;
    void hide() override;

    // Fills the texts and starts the fireworks; the callback runs on OK, before the close.
    void initialize(int level, int coins, int gems, std::function<void()> callback);

private:
    std::function<void()> okCallback;
    engine::RefPtr<engine::ActionTimeline> timeline;
    engine::ui::Text* coinCount = nullptr;
    engine::ui::Text* potionCount = nullptr;
    engine::ui::Text* levelText = nullptr;
};
