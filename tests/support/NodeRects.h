#pragma once

#include <algorithm>

#include "engine/2d/Node.h"
#include "engine/base/Types.h"

namespace test_support {

// A node's content rectangle in world space: where a player sees it.
inline engine::Rect worldRect(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::AffineTransform t = node->getNodeToWorldTransform();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const engine::Vec2& corner : {engine::Vec2(0.f, 0.f), engine::Vec2(size.width, 0.f),
                                       engine::Vec2(0.f, size.height), engine::Vec2(size.width, size.height)}) {
        const engine::Vec2 p = t.apply(corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

// Overlap by more than a hair (rectangles that only touch are clear).
inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
    constexpr float kHair = 0.01f;
    return a.getMinX() < b.getMaxX() - kHair && b.getMinX() < a.getMaxX() - kHair &&
           a.getMinY() < b.getMaxY() - kHair && b.getMinY() < a.getMaxY() - kHair;
}

}  // namespace test_support
