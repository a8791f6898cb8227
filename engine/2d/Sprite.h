#pragma once

#include <string>

#include "engine/2d/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// A node showing a rectangle of a texture. Its content size is the rectangle's size (the
// untrimmed size of a frame); the anchor point is the middle.
//
// The create functions return null when the frame, texture or file they name is missing.
// The init functions may be called again on a live sprite to show something else: they
// replace the picture and the flips, and keep the node's place in the tree, position, scale
// and the rest.
class Sprite : public Node {
public:
    // An empty sprite (no texture, zero size).
    static Sprite* create();
    // A texture file through the texture cache.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    Sprite();
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithFile(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& frameName);

    // Shows the whole of the texture (keeps the current rectangle when it is null).
    virtual void setTexture(Texture2D* texture);
    // A texture file; ignored when it cannot be loaded.
    void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture.get(); }

    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    // Shows the frame; a null frame, or a name the cache does not have, changes nothing.
    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // The frame last shown (null for a sprite made from a texture or file).
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    // Whether the sprite shows that frame's texture and rectangle.
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedY() const { return _flippedY; }

    Sprite* asSprite() override { return this; }
    void draw() override;

private:
    RefPtr<Texture2D> _texture;
    RefPtr<SpriteFrame> _frame;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offset;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace engine
