#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// One frame of an animation: a sprite frame shown for delayUnits times the animation's delay
// per unit.
class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);

    AnimationFrame();
    ~AnimationFrame() override;
    bool initWithSpriteFrame(SpriteFrame* frame, float delayUnits);

    SpriteFrame* getSpriteFrame() const;
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }
    AnimationFrame* clone() const;

private:
    RefPtr<SpriteFrame> _frame;
    float _delayUnits = 1.f;
};

// A list of frames for Animate. Null frames are left out.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit = 0.f, unsigned int loops = 1);
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit,
                             unsigned int loops = 1);

    Animation();
    ~Animation() override;
    bool init() { return true; }

    void addSpriteFrame(SpriteFrame* frame);
    // A frame of the whole texture file; ignored when it cannot be loaded.
    void addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const std::vector<RefPtr<AnimationFrame>>& getFrames() const { return _frames; }
    void setFrames(const std::vector<AnimationFrame*>& frames);

    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds);
    float getTotalDelayUnits() const;
    // One loop's length (the delay units times the delay per unit); Animate runs it loops times.
    float getDuration() const;
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }

    Animation* clone() const;

private:
    std::vector<RefPtr<AnimationFrame>> _frames;
    float _delayPerUnit = 0.f;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

}  // namespace engine
