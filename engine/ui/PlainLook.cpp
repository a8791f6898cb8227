/*
 * Paints controls that have no pictures by working out a colour for each point of their box. The
 * fill comes from the node's displayed colour and opacity, altered for the look, and the box
 * painter darkens that same fill for the rim. Both painters hand RenderTexture::paint a rectangle
 * in the node's own coordinates and a callback, which gets a position as fractions of that
 * rectangle and returns false where nothing is drawn. Nothing is kept between calls, so a changed
 * node shows at the next painting.
 */
#include "engine/ui/PlainLook.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Node.h"
#include "engine/2d/RenderTexture.h"

namespace engine {
namespace ui {

namespace {

// The fill of a control whose colour was left white: white text reads on it.
const Color4B kPlainBlue(58, 96, 150, 255);
constexpr float kPressedShade = 0.65f;
constexpr float kDisabledGrey = 0.55f;
constexpr float kDisabledAlpha = 0.6f;
constexpr float kRimShade = 0.6f;

// Moves each channel four fifths of the way to the mean, then maps 0..1 onto 0.2..0.75, so black
// lifts and white dims. For (58, 96, 150) the mean is 0.40: red goes from 0.23 to 0.40, blue from
// 0.59 to 0.44.
Color4F greyed(const Color4F& c) {
    const float grey = (c.r + c.g + c.b) / 3.f;
    const auto toward = [grey](float v) { return v + (grey - v) * 0.8f; };
    return Color4F(toward(c.r) * kDisabledGrey + 0.2f, toward(c.g) * kDisabledGrey + 0.2f,
                   toward(c.b) * kDisabledGrey + 0.2f, c.a * kDisabledAlpha);
}

}  // namespace

Color4F plainFill(const Node* node, PlainLook look) {
    const Color3B& own = node->getDisplayedColor();
    const bool white = own.r == 255 && own.g == 255 && own.b == 255;
    // White is matched exactly: a node at (254, 255, 255) counts as coloured and keeps its own
    // colour.
    Color4F fill = RenderTexture::shade(node, white ? kPlainBlue : Color4B::WHITE);
    if (look == PlainLook::Pressed) fill = Color4F(fill.r * kPressedShade, fill.g * kPressedShade, fill.b * kPressedShade, fill.a);
    if (look == PlainLook::Disabled) fill = greyed(fill);
    return fill;
}

// Opaque text on a node of opacity 128 gets alpha 0.5, and 0.3 when disabled.
Color4F plainTextColor(const Node* node, const Color4B& color, PlainLook look) {
    // The node's colour tints the box, not the text on it: only its opacity applies.
    const Color4F text(color.r / 255.f, color.g / 255.f, color.b / 255.f,
                       color.a / 255.f * node->getDisplayedOpacity() / 255.f);
    return look == PlainLook::Disabled ? greyed(text) : text;
}

void paintPlainBox(RenderTexture* target, const Node* node, PlainLook look, float inset) {
    if (!target || !node) return;
    const Size& size = node->getContentSize();
    const Rect box(inset, inset, size.width - 2.f * inset, size.height - 2.f * inset);
    // The negated test also turns away NaN. A node 10 wide with inset 5 has nothing left to paint.
    if (!(box.size.width > 0.f) || !(box.size.height > 0.f)) return;
    const Color4F fill = plainFill(node, look);
    if (!(fill.a > 0.f)) return;
    const Color4F rim(fill.r * kRimShade, fill.g * kRimShade, fill.b * kRimShade, fill.a);
    const float w = box.size.width, h = box.size.height;
    // The caps scale the outline down with small boxes: 12 by 8 gives radius 2 and rim 1.33. A
    // radius of at most a quarter side also keeps the clamp ranges below in order.
    const float radius = std::min({6.f, w / 4.f, h / 4.f});
    const float rimWidth = std::min({1.5f, w / 6.f, h / 6.f});
    target->paint(node->getNodeToWorldTransform(), box, [&](float u, float v, Color4F* out) {
        const float x = u * w, y = v * h;
        // Distance inside the rounded outline: corners are quarter circles.
        const float cx = std::clamp(x, radius, w - radius), cy = std::clamp(y, radius, h - radius);
        const float corner = std::hypot(x - cx, y - cy);
        if (corner > radius) return false;
        // With both coordinates clamped the rim follows the arc; elsewhere it follows the nearest
        // straight side.
        const bool inCorner = cx != x && cy != y;
        const float edge = inCorner ? radius - corner : std::min({x, y, w - x, h - y});
        *out = edge < rimWidth ? rim : fill;
        return true;
    });
}

void paintPlainTick(RenderTexture* target, const Node* node, const Color4F& color) {
    if (!target || !node || !(color.a > 0.f)) return;
    const Size& size = node->getContentSize();
    const float side = std::min(size.width, size.height);
    if (!(side > 0.f)) return;
    // A check mark: two strokes, down to the low point and up to the right.
    const Vec2 a(0.22f, 0.52f), b(0.42f, 0.28f), c(0.80f, 0.74f);
    const float half = 0.07f;
    // Clamping t to the segment's ends gives the strokes round caps and a filled joint at b.
    const auto nearSegment = [half](const Vec2& p, const Vec2& from, const Vec2& to) {
        const float dx = to.x - from.x, dy = to.y - from.y;
        const float t = std::clamp(((p.x - from.x) * dx + (p.y - from.y) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
        return std::hypot(p.x - (from.x + t * dx), p.y - (from.y + t * dy)) <= half;
    };
    // A centred square keeps the tick's shape: a 40 by 20 node gets a side of 20 starting at x 10.
    const Rect square((size.width - side) / 2.f, (size.height - side) / 2.f, side, side);
    target->paint(node->getNodeToWorldTransform(), square, [&](float u, float v, Color4F* out) {
        const Vec2 p(u, v);
        if (!nearSegment(p, a, b) && !nearSegment(p, b, c)) return false;
        *out = color;
        return true;
    });
}

}  // namespace ui
}  // namespace engine
