/*
 * Offers two stateless helpers: one upper-cases its own copy of a text, the other replaces a
 * node's running move with a new one under the same tag.
 */
#include "Popups/CodeField.h"

#include "engine/2d/ActionInterval.h"

std::string CodeField::upperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

void CodeField::slideTo(engine::Node* node, const engine::Vec2& target, int tag) {
    if (!node) return;
    node->stopActionByTag(tag);
    engine::Action* move = engine::MoveTo::create(kSlideSeconds, target);
    if (!move) return;
    move->setTag(tag);
    node->runAction(move);
}
