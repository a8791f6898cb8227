#pragma once

#include <functional>
#include <utility>

#include "Popups/PopupLayer.h"

// Celebrates a new level with its reward; nothing in the running game opens it.
// Still a minimal stand-in: it keeps the reward and the callback; no fireworks, sound or button.
class LevelupPopup : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(LevelupPopup)

    LevelupPopup() { stubborn = true; }
    ~LevelupPopup() override = default;

    bool init() override { return engine::Layer::init(); }
    // Without its scene file the popup is empty.
    void initChildren() override { loadSceneRoot("levelupPopup.csb"); }
    void onButtonClicked(engine::ui::Widget* /*button*/, CustomButtonEvent /*event*/) override {}
    void setUpButtonsAndInitVar(engine::Node* /*root*/) override {}
    void show() override { slideIn(); }
    void hide() override { slideOut(); }

    // The reward of the new level and what to call when the player goes on.
    void initialize(int givenLevel, int givenCoins, int givenPotions, std::function<void()> givenCallback) {
        level = givenLevel;
        coins = givenCoins;
        potions = givenPotions;
        callback = std::move(givenCallback);
    }
    int getLevel() const { return level; }
    int getCoins() const { return coins; }
    int getPotions() const { return potions; }

private:
    int level = 0;
    int coins = 0;
    int potions = 0;
    std::function<void()> callback;
};
