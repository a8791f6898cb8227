/*
 * Takes over an editor node, collects its stretchable pieces and gives them one shared length at
 * each change; until initialise has run, setPercent only stores the number.
 */
#include "Dormant/PWLoadingBar.h"

#include <string>

#include "Core/Globals.h"
#include "engine/ui/Text.h"

using namespace engine;

void PWLoadingBar::initialise(Node* node, Type givenType) {
    type = givenType;
    if (!node) return;
    // Leaving the parent may drop the last reference, so this one keeps the node alive until
    // addChild.
    RefPtr<Node> keep(node);
    node->removeFromParent();
    addChild(node);
    for (Node* child : node->getChildren()) {
        if (!Globals::startsWith(child->getName(), "scale9")) continue;
        segments.emplace_back(child);
        // The first piece with a length sets the full length for all: at 200 wide, 37.8 percent
        // makes each piece 75.6.
        if (fullLength == 0.f) fullLength = type == 0 ? child->getContentSize().width : child->getContentSize().height;
    }
    percentText = dynamic_cast<ui::Text*>(node->getChildByName("percent"));
}

void PWLoadingBar::setPercent(float p) {
    float fraction = 0.f;
    if (p > 100.f) {
        fraction = 1.f;
        p = 100.f;
    } else if (p < 0.f || p != p) {
        // Below 0, or not a number, empties the bar.
        fraction = 0.f;
        p = 0.f;
    } else {
        fraction = p / 100.f;
    }
    const float length = fraction * fullLength;
    for (const RefPtr<Node>& piece : segments) {
        const Size size = piece->getContentSize();
        piece->setContentSize(type == 0 ? Size(length, size.height) : Size(size.width, length));
    }
    if (percentText) percentText->setString(std::to_string(static_cast<int>(p)) + "%");
    percent = p;
}
