/*
 * Flips a button and a highlight between two ends of a node. A click runs toggleButtonPressed,
 * which calls the callback with the current side and then setSide for the other one. setSide must
 * have been called once before that, since presses are ignored while the side is unset.
 */
#include "Views/Custom/PWSwitchButton.h"

#include "engine/2d/ActionInterval.h"

using engine::Vec2;

void PWSwitchButton::initialise(engine::Node* node, const std::string& name, const Callback& onPress) {
    callback = onPress;
    if (!node) return;
    button = dynamic_cast<engine::ui::Widget*>(node->getChildByName("button"));
    if (button) {
        button->setName(name);
        // The owner's node may outlive the switch: the button reaches it only while it lives.
        button->addClickEventListener([this, alive = std::weak_ptr<const bool>(lifeToken)](engine::Ref*) {
            if (!alive.expired()) toggleButtonPressed();
        });
    }
    highlight = node->getChildByName("highlight");
}

void PWSwitchButton::setSide(bool right, bool animate) {
    if (!highlight) return;
    const float w = highlight->getContentSize().width;
    const float y = highlight->getPositionY();
    // The two take opposite ends: with a highlight 80 wide, right puts it at x = 0 and the button
    // at 80.
    const Vec2 lit = right ? Vec2(0.f, y) : Vec2(w, y);
    const Vec2 knob = right ? Vec2(w, y) : Vec2(0.f, y);
    side = right ? kSideRight : kSideLeft;
    if (animate) {
        // Ends a slide still running, so that quick taps do not leave two moves competing.
        highlight->stopAllActions();
        highlight->runAction(engine::MoveTo::create(kSlideSeconds, lit));
    } else {
        highlight->setPosition(lit);
    }
    if (button) button->setPosition(knob);
}

void PWSwitchButton::toggleButtonPressed() {
    if (side == kSideUnset) return;
    const int before = side;
    if (callback) callback(button, before);
    setSide(before == kSideLeft, true);
}
