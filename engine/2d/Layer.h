#pragma once

#include "engine/2d/Node.h"

namespace engine {

// A full-screen container: the visible size, its origin at its position.
class Layer : public Node {
public:
    ENGINE_CREATE_FUNC(Layer)

    Layer();
    bool init() override;
};

// A layer filled with one colour; the colour's alpha is the layer's opacity.
class LayerColor : public Layer {
public:
    ENGINE_CREATE_FUNC(LayerColor)
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw() override;
};

// A layer shaded from a start colour to an end colour along a direction (top to bottom by
// default).
class LayerGradient : public Layer {
public:
    ENGINE_CREATE_FUNC(LayerGradient)
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);

    bool init() override;
    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& direction);
    void draw() override;

    void setStartColor(const Color4B& color) { _startColor = color; }
    const Color4B& getStartColor() const { return _startColor; }
    void setEndColor(const Color4B& color) { _endColor = color; }
    const Color4B& getEndColor() const { return _endColor; }
    void setVector(const Vec2& direction) { _direction = direction; }
    const Vec2& getVector() const { return _direction; }

private:
    Color4B _startColor{0, 0, 0, 255};
    Color4B _endColor{0, 0, 0, 255};
    Vec2 _direction{0.f, -1.f};
};

}  // namespace engine
