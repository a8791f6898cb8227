#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Core/Constants.h"
#include "engine/2d/Layer.h"
#include "engine/ui/Widget.h"

// A two-position switch over a node drawn in the editor: a button and a highlight that swap
// places. Each press reports the side it was on, then slides the highlight across. The node
// stays where its owner put it and may outlive the switch: a tap after the switch is gone does
// nothing. UI thread only.
class PWSwitchButton : public engine::Layer {
public:
    using Callback = std::function<void(engine::ui::Widget*, CustomButtonEvent)>;

    // Sides; the callback's event code is the side before the press.
    static constexpr int kSideUnset = 0;
    static constexpr int kSideLeft = 1;
    static constexpr int kSideRight = 2;
    // Slide time of the highlight.
    static constexpr float kSlideSeconds = 0.15f;

    ENGINE_CREATE_FUNC(PWSwitchButton)
    ~PWSwitchButton() override = default;
    bool init() override { return engine::Layer::init(); }

    // Takes node's "button" (renamed to name, its click toggling) and "highlight".
    void initialise(engine::Node* node, const std::string& name, const Callback& callback);
    // Nothing without a highlight.
    void setSide(bool right, bool animate);
    void toggleButtonPressed();

    int getSide() const { return side; }

private:
    Callback callback;
    // Children of the owner's node, which keeps them alive.
    engine::Node* highlight = nullptr;
    engine::ui::Widget* button = nullptr;
    int side = kSideUnset;
    // Expires with the switch; the button's click handler checks it.
    std::shared_ptr<const bool> lifeToken = std::make_shared<const bool>(true);
};
