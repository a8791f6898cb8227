/*
 * Builds the frame lists of sprite animations and works out their length. An AnimationFrame pairs
 * a sprite frame with a delay in units, and the Animation holds the seconds per unit, so one value
 * changes the speed of the whole list. Unusable input is dropped on the way in: missing sprite
 * frames are skipped, and delays that are negative or not finite become 0.
 */
#include "engine/2d/Animation.h"

#include <cmath>

#include "engine/2d/Director.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    auto* result = new AnimationFrame();
    if (!result->initWithSpriteFrame(frame, delayUnits)) {
        delete result;
        return nullptr;
    }
    result->autorelease();
    return result;
}

AnimationFrame::AnimationFrame() = default;
AnimationFrame::~AnimationFrame() = default;

// Fails without a sprite frame, in which case create() deletes the new object and returns null.
bool AnimationFrame::initWithSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return false;
    _frame.reset(frame);
    _delayUnits = std::isfinite(delayUnits) && delayUnits > 0.f ? delayUnits : 0.f;
    return true;
}

SpriteFrame* AnimationFrame::getSpriteFrame() const {
    return _frame.get();
}

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    // Null is ignored, so a frame that has a picture cannot lose it here.
    if (frame) _frame.reset(frame);
}

AnimationFrame* AnimationFrame::clone() const {
    return create(_frame.get(), _delayUnits);
}

Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

// Each frame lasts one unit, so 4 frames at 0.25 seconds per unit make a pass of 1 second.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned int loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops) {
    Animation* animation = create();
    animation->setFrames(frames);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

Animation::Animation() = default;
Animation::~Animation() = default;

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // create() returns null for a null sprite frame, so nothing is added then.
    if (AnimationFrame* entry = AnimationFrame::create(frame, 1.f)) _frames.emplace_back(entry);
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    // The rectangle covers the whole texture; if the image can't be loaded, the list stays as it
    // was.
    if (texture) addSpriteFrameWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// Holds the given objects themselves, not copies, so later changes to them show here. The new list
// is complete before the swap, which keeps frames found in both lists alive throughout.
void Animation::setFrames(const std::vector<AnimationFrame*>& frames) {
    std::vector<RefPtr<AnimationFrame>> kept;
    for (AnimationFrame* frame : frames) {
        if (frame && frame->getSpriteFrame()) kept.emplace_back(frame);
    }
    _frames.swap(kept);
}

void Animation::setDelayPerUnit(float seconds) {
    _delayPerUnit = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
}

float Animation::getTotalDelayUnits() const {
    float total = 0.f;
    for (const RefPtr<AnimationFrame>& frame : _frames) total += frame->getDelayUnits();
    return total;
}

// The length of one pass, without the loop count: delays of 1, 2 and 1 units at 0.1 seconds per
// unit give 0.4 seconds.
float Animation::getDuration() const {
    return getTotalDelayUnits() * _delayPerUnit;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    std::vector<AnimationFrame*> frames;
    // Each AnimationFrame is copied, so changing a delay in the copy leaves this animation alone;
    // the sprite frames are shared by both.
    for (const RefPtr<AnimationFrame>& frame : _frames) frames.push_back(frame->clone());
    copy->setFrames(frames);
    copy->_delayPerUnit = _delayPerUnit;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

}  // namespace engine
