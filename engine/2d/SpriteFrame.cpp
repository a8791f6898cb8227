/*
 * Describes a piece of a texture and keeps that texture alive through a reference. The short forms
 * fill in no rotation, no offset and the rectangle's size as original size, then pass on to the
 * full form, where the checks are made. Created frames are autoreleased, so a caller that wants to
 * keep one must retain it.
 */
#include "engine/2d/SpriteFrame.h"

#include "engine/2d/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {
// The comparisons refuse negative and NaN sizes, but an infinite size would pass them, hence the
// separate finite tests.
bool validRect(const Rect& rect) {
    return rect.size.width >= 0.f && rect.size.height >= 0.f && std::isfinite(rect.origin.x) &&
           std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}
}  // namespace

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFile);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (!frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        // Not yet autoreleased at this point, so a frame that failed to initialise is deleted
        // directly.
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame::SpriteFrame() = default;
SpriteFrame::~SpriteFrame() = default;

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                  const Vec2& offset, const Size& originalSize) {
    if (!texture || !validRect(rect)) return false;
    _texture.reset(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    // Null is ignored, so a frame cannot lose its texture this way.
    if (texture) _texture.reset(texture);
}

SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* copy = createWithTexture(_texture.get(), _rect, _rotated, _offset, _originalSize);
    // The name is not among the creation arguments and is copied by hand. The copy carries the
    // name but is not filed in the cache.
    if (copy) copy->_name = _name;
    return copy;
}

}  // namespace engine
