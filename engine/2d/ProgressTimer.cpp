/*
 * Paints part of a sprite's picture, chosen point by point from a percentage. The setters only
 * store cleaned-up state and nothing is cached, so isShown works out its answer afresh for each
 * point. draw hands isShown to the current render texture, either as the mask over the sprite's
 * pixels or, when there are none, inside a shader that fills the content with one colour. The
 * content size is taken from the sprite at the moment it is set.
 */
#include "engine/2d/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

ProgressTimer::~ProgressTimer() = default;

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite) return false;
    setSprite(sprite);
    _type = Type::RADIAL;
    _reverse = false;
    _percentage = 0.f;
    _midpoint = Vec2(0.5f, 0.5f);
    _barChangeRate = Vec2(1.f, 1.f);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    // Null is ignored rather than clearing, so a sprite once set can be replaced here but not
    // removed.
    if (!sprite || sprite == _sprite.get()) return;
    _sprite.reset(sprite);
    setContentSize(sprite->getContentSize());
    sprite->setColor(getColor());
    sprite->setOpacity(getOpacity());
}

Sprite* ProgressTimer::getSprite() const {
    return _sprite.get();
}

void ProgressTimer::setPercentage(float percentage) {
    // std::clamp would let not-a-number through; infinity passes this test and ends at 0 or 100.
    if (std::isnan(percentage)) return;
    _percentage = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    if (!std::isfinite(midpoint.x) || !std::isfinite(midpoint.y)) return;
    _midpoint = Vec2(std::clamp(midpoint.x, 0.f, 1.f), std::clamp(midpoint.y, 0.f, 1.f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    if (!std::isfinite(rate.x) || !std::isfinite(rate.y)) return;
    _barChangeRate = Vec2(std::clamp(rate.x, 0.f, 1.f), std::clamp(rate.y, 0.f, 1.f));
}

void ProgressTimer::setColor(const Color3B& color) {
    Node::setColor(color);
    if (_sprite) _sprite->setColor(color);
}

void ProgressTimer::setOpacity(std::uint8_t opacity) {
    Node::setOpacity(opacity);
    if (_sprite) _sprite->setOpacity(opacity);
}

bool ProgressTimer::isShown(const Vec2& p) const {
    const Size& size = getContentSize();
    // Negated comparisons also reject not-a-number, and the divisions below never meet a zero
    // size.
    if (!(size.width > 0.f) || !(size.height > 0.f)) return false;
    const float fraction = _percentage / 100.f;
    const float u = p.x / size.width, v = p.y / size.height;
    if (_type == Type::BAR) {
        // Each axis shows the part around the midpoint its rate lets grow.
        const float shownX = _barChangeRate.x * fraction + (1.f - _barChangeRate.x);
        const float shownY = _barChangeRate.y * fraction + (1.f - _barChangeRate.y);
        // With midpoint 0.5, rate 1 and 40 percent, shownX is 0.4 and the bar runs from 0.5 * 0.6
        // = 0.3 to 0.5 + 0.4 * 0.5 = 0.7.
        const float x0 = _midpoint.x * (1.f - shownX), x1 = _midpoint.x + shownX * (1.f - _midpoint.x);
        const float y0 = _midpoint.y * (1.f - shownY), y1 = _midpoint.y + shownY * (1.f - _midpoint.y);
        // Without the tests on shownX and shownY, an empty bar would still show points lying
        // exactly on the midpoint.
        return u >= x0 && u <= x1 && v >= y0 && v <= y1 && shownX > 0.f && shownY > 0.f;
    }
    if (fraction >= 1.f) return true;
    // At zero the ray straight up has angle 0 and would pass the last comparison.
    if (fraction <= 0.f) return false;
    // Clockwise from twelve o'clock, in the content's own proportions.
    const float dx = p.x - _midpoint.x * size.width, dy = p.y - _midpoint.y * size.height;
    if (dx == 0.f && dy == 0.f) return true;
    constexpr float kTurn = 6.28318530718f;
    float angle = std::atan2(dx, dy);  // 0 up, growing clockwise
    // Three o'clock is a quarter turn, shown from 25 percent; reversed it becomes -90, then 270
    // degrees, shown from 75 percent.
    if (_reverse) angle = -angle;
    if (angle < 0.f) angle += kTurn;
    return angle <= fraction * kTurn;
}

void ProgressTimer::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target || !_sprite || !(_percentage > 0.f)) return;
    const Size& content = getContentSize();
    const Rect& rect = _sprite->getTextureRect();
    // The texture rectangle is centred in the content: 60 by 40 inside 100 by 80 starts at (20,
    // 20).
    const Rect quad((content.width - rect.size.width) / 2.f, (content.height - rect.size.height) / 2.f,
                    rect.size.width, rect.size.height);
    const AffineTransform toWorld = getNodeToWorldTransform();
    const auto mask = [this](const Vec2& p) { return isShown(p); };
    Texture2D* texture = _sprite->getTexture();
    const Color4F tint = RenderTexture::shade(this, Color4B::WHITE);
    if (texture && texture->hasPixelData() && rect.size.width > 0.f && rect.size.height > 0.f) {
        target->paintPicture(toWorld, quad, texture, rect, _sprite->isTextureRectRotated(), _sprite->isFlippedX(),
                             _sprite->isFlippedY(), tint, mask);
        return;
    }
    target->paint(toWorld, Rect(Vec2::ZERO, content), [&](float u, float v, Color4F* out) {
        if (!isShown(Vec2(u * content.width, v * content.height))) return false;
        *out = tint;
        return true;
    });
}

}  // namespace engine
