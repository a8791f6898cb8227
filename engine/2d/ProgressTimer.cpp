#include "engine/2d/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Sprite.h"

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

}  // namespace engine
