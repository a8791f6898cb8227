#pragma once

#include "engine/2d/Node.h"

namespace engine {

class Sprite;

// Shows part of a sprite by a percentage: a clock-hand sweep (radial) from twelve o'clock
// about the midpoint, clockwise unless reversed, or a bar growing from the midpoint along the
// axes its change rate names (an axis at rate 0 shows whole). It holds its own reference to the
// sprite, takes the sprite's content size and paints the sprite's picture in its own place;
// a sprite without pixels shows its colour instead.
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // Null without a sprite.
    static ProgressTimer* create(Sprite* sprite);

    ProgressTimer();
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const;
    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // Radial only: sweep anticlockwise instead of clockwise.
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }
    void setReverseProgress(bool reverse) { _reverse = reverse; }
    // Kept within 0..100; not-a-number is ignored.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // Where the sweep turns about (radial) or the bar grows from (normalised).
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Bar only: how much each axis grows (1, 0) is horizontal.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    // Colour and opacity go to the sprite as well.
    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;

    // Whether the local point (of the content) is shown at the current percentage.
    bool isShown(const Vec2& localPoint) const;
    void draw() override;

private:
    RefPtr<Sprite> _sprite;
    Type _type = Type::RADIAL;
    bool _reverse = false;
    float _percentage = 0.f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.f, 1.f};
};

}  // namespace engine
