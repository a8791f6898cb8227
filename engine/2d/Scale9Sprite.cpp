/*
 * Keeps one Sprite that holds the picture, beside the cap insets and the picture's original size
 * on which the border arithmetic is based. The file and frame paths fill these three fields.
 * Insets are stored as given and resolved to usable values in getEffectiveCapInsets, which the
 * border getters read and setBorders turns back into stored insets. A picture has to be set before
 * the borders are, since on an empty node every border clamps to 0.
 */
#include "engine/2d/Scale9Sprite.h"

#include <algorithm>

#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Log.h"

namespace engine {

Scale9Sprite* Scale9Sprite::create() {
    return createAutoreleasedBy<Scale9Sprite>([](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    return createAutoreleasedBy<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return createAutoreleasedBy<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName,
                                                      const Rect& capInsets) {
    return createAutoreleasedBy<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrameName(frameName, capInsets); });
}

Scale9Sprite::Scale9Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Scale9Sprite::~Scale9Sprite() = default;

bool Scale9Sprite::init() {
    _sprite.reset();
    _capInsets = Rect::ZERO;
    _originalSize = Size::ZERO;
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return false;
    _sprite.reset(sprite);
    _originalSize = sprite->getContentSize();
    _capInsets = capInsets;
    // The node takes the picture's size here, even if it had another preferred size before.
    Node::setContentSize(_originalSize);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return false;
    // Emptying the node first makes setSpriteFrame take the frame's original size rather than keep
    // the old preferred size. A frame without a texture then fails with the node already emptied.
    _sprite.reset();
    Node::setContentSize(Size::ZERO);
    return setSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Scale9Sprite: no sprite frame \"%s\"", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // A null frame yields no sprite, so the return below comes before the frame is read.
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    if (!sprite) return false;
    // Has to be read before the sprite is replaced: it decides whether the node adopts the frame's
    // size.
    const bool wasEmpty = !_sprite;
    _sprite.reset(sprite);
    _originalSize = frame->getOriginalSize();
    _capInsets = capInsets;
    if (wasEmpty || getContentSize() == Size::ZERO) Node::setContentSize(_originalSize);
    return true;
}

SpriteFrame* Scale9Sprite::getSpriteFrame() const {
    return _sprite ? _sprite->getSpriteFrame() : nullptr;
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    _capInsets = insets;
}

// The origin is clamped first, so w - x and h - y cannot be negative and stay valid upper bounds
// for std::clamp. In a picture 30 wide, an inset x of 20 with width 15 becomes 20 and 10, while
// zero insets give 10 and 10.
Rect Scale9Sprite::getEffectiveCapInsets() const {
    const float w = _originalSize.width;
    const float h = _originalSize.height;
    if (_capInsets == Rect::ZERO) return Rect(w / 3.f, h / 3.f, w / 3.f, h / 3.f);
    // Kept inside the picture.
    const float x = std::clamp(_capInsets.origin.x, 0.f, w);
    const float y = std::clamp(_capInsets.origin.y, 0.f, h);
    return Rect(x, y, std::clamp(_capInsets.size.width, 0.f, w - x),
                std::clamp(_capInsets.size.height, 0.f, h - y));
}

float Scale9Sprite::getInsetLeft() const {
    return getEffectiveCapInsets().origin.x;
}

float Scale9Sprite::getInsetBottom() const {
    return getEffectiveCapInsets().origin.y;
}

float Scale9Sprite::getInsetRight() const {
    const Rect r = getEffectiveCapInsets();
    return _originalSize.width - r.getMaxX();
}

float Scale9Sprite::getInsetTop() const {
    const Rect r = getEffectiveCapInsets();
    return _originalSize.height - r.getMaxY();
}

// Turns four border widths into the centre rectangle. Left is settled before right and bottom
// before top, so the first of each pair wins when they overlap: with a width of 30, left 20 and
// right 20 become 20 and 10, leaving a centre of width 0.
void Scale9Sprite::setBorders(float left, float top, float right, float bottom) {
    const float w = _originalSize.width;
    const float h = _originalSize.height;
    left = std::clamp(left, 0.f, w);
    right = std::clamp(right, 0.f, w - left);
    bottom = std::clamp(bottom, 0.f, h);
    top = std::clamp(top, 0.f, h - bottom);
    _capInsets = Rect(left, bottom, w - left - right, h - bottom - top);
}

// The other three borders are read as effective values, so changing one side of zero insets fixes
// the middle third in place: at width 30, a left of 5 keeps right at 10 and stores a centre 15
// wide.
void Scale9Sprite::setInsetLeft(float value) {
    setBorders(value, getInsetTop(), getInsetRight(), getInsetBottom());
}

void Scale9Sprite::setInsetTop(float value) {
    setBorders(getInsetLeft(), value, getInsetRight(), getInsetBottom());
}

void Scale9Sprite::setInsetRight(float value) {
    setBorders(getInsetLeft(), getInsetTop(), value, getInsetBottom());
}

void Scale9Sprite::setInsetBottom(float value) {
    setBorders(getInsetLeft(), getInsetTop(), getInsetRight(), value);
}

// A NaN side becomes 0 as well, because std::max returns its first argument when the comparison is
// false.
void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(Size(std::max(0.f, size.width), std::max(0.f, size.height)));
}

// Drawn stretched whole; the cap insets only matter for a real renderer's nine slices.
void Scale9Sprite::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target) return;
    target->paintFrame(this, getSpriteFrame());
}

}  // namespace engine
