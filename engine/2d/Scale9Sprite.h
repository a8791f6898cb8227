#pragma once

#include <string>

#include "engine/2d/Node.h"

namespace engine {

class Sprite;
class SpriteFrame;

// A nine-patch picture: a frame cut by cap insets into corners that keep their size, edges that
// stretch one way and a centre that stretches both ways, drawn at the preferred size (its content
// size). Cap insets are a rectangle inside the frame (in points, from its bottom left): the
// centre part. Zero insets mean the middle third each way.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // The same texture file as Sprite::create(file), with the given insets.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    // Null when the sprite-frame cache has no frame of the name.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                   const Rect& capInsets = Rect::ZERO);

    Scale9Sprite();
    ~Scale9Sprite() override;
    bool init() override;
    void draw() override;
    bool initWithFile(const std::string& file, const Rect& capInsets = Rect::ZERO);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    bool initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets = Rect::ZERO);

    // Changes the picture; the preferred size stays (an empty nine-patch takes the frame's).
    bool setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    SpriteFrame* getSpriteFrame() const;
    // The sprite holding the whole picture (null when empty).
    Sprite* getSprite() const { return _sprite.get(); }

    // The insets as set, and as used (zero insets resolved to the middle third).
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    Rect getEffectiveCapInsets() const;
    // Widths of the fixed borders, in points.
    void setInsetLeft(float value);
    void setInsetTop(float value);
    void setInsetRight(float value);
    void setInsetBottom(float value);
    float getInsetLeft() const;
    float getInsetTop() const;
    float getInsetRight() const;
    float getInsetBottom() const;

    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // The frame's own size.
    const Size& getOriginalSize() const { return _originalSize; }
    // Negative sizes count as 0. A size below the fixed borders' sum is kept as asked for
    // (the borders would shrink in proportion when drawn).
    void setContentSize(const Size& size) override;

private:
    void setBorders(float left, float top, float right, float bottom);

    RefPtr<Sprite> _sprite;
    Rect _capInsets;
    Size _originalSize;
};

}  // namespace engine
