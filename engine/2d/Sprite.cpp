/*
 * Holds which rectangle of which texture a node shows and paints it on the current render target.
 * The file and texture initialisers end in the three-argument initWithTexture; frame names are
 * looked up in the cache and go through initWithSpriteFrame, which adds the frame's trimming data
 * by way of setSpriteFrame. Both routes finish in setTextureRect, which keeps the rectangle, its
 * rotation and the node's content size in step for draw to read.
 */
#include "engine/2d/Sprite.h"

#include "engine/2d/Director.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// An empty name gives null without asking the texture cache, and the callers treat null as a
// failed load.
Texture2D* loadTexture(const std::string& filename) {
    if (filename.empty()) return nullptr;
    return Director::getInstance()->getTextureCache()->addImage(filename);
}

Rect wholeTexture(const Texture2D* texture) {
    return Rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO);
}

}  // namespace

Sprite* Sprite::create() {
    return createAutoreleasedBy<Sprite>([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return createAutoreleasedBy<Sprite>([&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return createAutoreleasedBy<Sprite>([&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleasedBy<Sprite>([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createAutoreleasedBy<Sprite>([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleasedBy<Sprite>([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createAutoreleasedBy<Sprite>([&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

Sprite::Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Sprite::~Sprite() = default;

bool Sprite::init() {
    _texture.reset();
    _frame.reset();
    _rectRotated = false;
    _offset = Vec2::ZERO;
    _flippedX = _flippedY = false;
    _rect = Rect::ZERO;
    setContentSize(Size::ZERO);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = loadTexture(filename);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = loadTexture(filename);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    return texture && initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // The sizes are tested as "not at least 0" so that NaN is refused too; a plain "less than 0"
    // would let it through. Nothing has been changed yet when this fails.
    if (!texture || !(rect.size.width >= 0.f) || !(rect.size.height >= 0.f)) return false;
    // The texture passed in may be kept alive only by the frame or texture this sprite is about to
    // drop, so it is held until the new reference is stored.
    RefPtr<Texture2D> hold(texture);
    _frame.reset();
    _texture = hold;
    _flippedX = _flippedY = false;
    _offset = Vec2::ZERO;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return false;
    // initWithTexture clears _frame, which may be this very frame when a sprite is initialised
    // again with what it shows. The extra reference keeps it usable for setSpriteFrame below.
    RefPtr<SpriteFrame> hold(frame);
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // The call above reset the flips and set the offset to zero and the content size to the
    // trimmed rectangle; this puts in the frame's own offset and original size.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame \"%s\"", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    // Passing the texture already shown changes nothing, so a partial rectangle and the current
    // frame survive.
    if (!texture || texture == _texture.get()) return;
    _texture.reset(texture);
    _frame.reset();
    setTextureRect(wholeTexture(texture), false, texture->getContentSize());
}

void Sprite::setTexture(const std::string& filename) {
    if (Texture2D* texture = loadTexture(filename)) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// The content size is given separately because a trimmed frame is smaller than the picture it
// stands for; callers without trimming pass the rectangle's own size.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) return;
    RefPtr<SpriteFrame> hold(frame);
    _texture.reset(frame->getTexture());
    _offset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Stored last, after the texture, offset and rectangle have been taken from the frame.
    _frame = hold;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame \"%s\"", frameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Compares texture and rectangle rather than the frame pointer, so a clone of the shown frame
// counts as displayed, and so can a frame the sprite was never given.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect;
}

void Sprite::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target || !_texture) return;
    // The (trimmed) rectangle sits in the content at its frame's offset from the middle.
    const Size& content = getContentSize();
    // For a 20 by 10 rectangle in a 40 by 30 content with offset (5, -3), the quad starts at (10 +
    // 5, 10 - 3) = (15, 7). The width and height are not swapped for rotated frames, since the
    // rectangle gives the upright size.
    const Rect quad((content.width - _rect.size.width) / 2.f + _offset.x,
                    (content.height - _rect.size.height) / 2.f + _offset.y, _rect.size.width, _rect.size.height);
    target->paintPicture(getNodeToWorldTransform(), quad, _texture.get(), _rect, _rectRotated, _flippedX, _flippedY,
                         RenderTexture::shade(this, Color4B::WHITE));
}

}  // namespace engine
