#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;

// A rectangle of a texture shown by a sprite. The rectangle is in points; rotated means the
// picture is stored turned by 90 degrees clockwise in the texture. The original size is the
// size of the untrimmed picture, the offset where the trimmed rectangle sits in it.
class SpriteFrame : public Ref {
public:
    // A frame of the texture file (through the texture cache); null when it cannot be loaded.
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    SpriteFrame();
    ~SpriteFrame() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    // The name it is cached under ("" until the sprite-frame cache files it).
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    // An autoreleased copy sharing the texture.
    SpriteFrame* clone() const;

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    std::string _name;
};

}  // namespace engine
