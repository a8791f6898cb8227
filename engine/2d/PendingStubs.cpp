// Placeholder bodies so the headers link; replaced class by class.
#include "engine/2d/Action.h"
#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInstant.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ActionManager.h"
#include "engine/2d/Animation.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/image/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

// The image methods never read their arguments. Each load or save answers false, so callers take
// their failure branch and must not count on pixels being present afterwards.
Image::Image() = default;
Image::~Image() = default;
bool Image::initWithImageData(const unsigned char*, std::size_t) { return false; }
bool Image::initWithImageFile(const std::string&) { return false; }
bool Image::initWithRawData(const unsigned char*, std::size_t, int, int) { return false; }
bool Image::saveToFile(const std::string&, bool) const { return false; }
// Both encoders signal failure through an empty vector instead of a flag, so check empty() before
// writing or uploading the bytes.
std::vector<unsigned char> Image::encodePNG(const unsigned char*, int, int, bool) { return {}; }
std::vector<unsigned char> Image::encodeJPEG(const unsigned char*, int, int, int) { return {}; }
// The data and length are not read, so null, zero-length and valid input all give UNKNOWN.
Image::Format Image::detectFormat(const unsigned char*, std::size_t) { return Format::UNKNOWN; }

Texture2D::Texture2D() = default;
Texture2D::~Texture2D() = default;
// A false result here leaves the texture's members as the default constructor set them. A failed
// init therefore never leaves a half-filled texture behind.
bool Texture2D::initWithImage(Image*) { return false; }
bool Texture2D::initWithData(const unsigned char*, std::size_t, int, int) { return false; }
bool Texture2D::initBlank(int, int) { return false; }
// Takes the pixel size unchanged, so one point equals one pixel: a texture reporting 64 x 32
// pixels also has a content size of 64 x 32.
Size Texture2D::getContentSize() const { return getContentSizeInPixels(); }

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;
// A null result means that no texture was obtained, so test the pointer before use. Neither
// overload records the key, and a later lookup under it gives null as well.
Texture2D* TextureCache::addImage(const std::string&) { return nullptr; }
Texture2D* TextureCache::addImage(Image*, const std::string&) { return nullptr; }
// Keeps no reference to the texture, so the caller's own hold on it is what keeps it alive. The
// remove methods accordingly have nothing to release.
void TextureCache::addTexture(Texture2D*, const std::string&) {}
Texture2D* TextureCache::getTextureForKey(const std::string&) const { return nullptr; }
void TextureCache::removeTexture(Texture2D*) {}
void TextureCache::removeTextureForKey(const std::string&) {}
void TextureCache::removeUnusedTextures() {}
void TextureCache::removeAllTextures() {}

// All three factories return null, matching the false of both initWithTexture overloads. A caller
// has to check the result before reading a rectangle or texture from it.
SpriteFrame* SpriteFrame::create(const std::string&, const Rect&) { return nullptr; }
SpriteFrame* SpriteFrame::createWithTexture(Texture2D*, const Rect&) { return nullptr; }
SpriteFrame* SpriteFrame::createWithTexture(Texture2D*, const Rect&, bool, const Vec2&, const Size&) { return nullptr; }
SpriteFrame::SpriteFrame() = default;
SpriteFrame::~SpriteFrame() = default;
bool SpriteFrame::initWithTexture(Texture2D*, const Rect&) { return false; }
bool SpriteFrame::initWithTexture(Texture2D*, const Rect&, bool, const Vec2&, const Size&) { return false; }
// Goes through the smart pointer's reset instead of a raw assignment, so that the change of held
// texture stays with the member that owns the reference.
void SpriteFrame::setTexture(Texture2D* texture) { _texture.reset(texture); }
SpriteFrame* SpriteFrame::clone() const { return nullptr; }

// The cache is a function-local static: it is built on the first call, and since C++11 that
// construction is thread-safe. Later calls return the address of the same object.
SpriteFrameCache* SpriteFrameCache::getInstance() { static SpriteFrameCache c; return &c; }
// The instance has static storage and was not made with new, so there is nothing to delete here.
// Pointers from getInstance stay valid after this call, until static objects are destroyed at
// program exit.
void SpriteFrameCache::destroyInstance() {}
SpriteFrameCache::~SpriteFrameCache() = default;
void SpriteFrameCache::addSpriteFrame(SpriteFrame*, const std::string&) {}
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string&) { return false; }
bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string&, Texture2D*, const std::string&) { return false; }
// Gives null for any name, in step with isSpriteFrameInCache answering false, so the two lookups
// cannot disagree about a name.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string&) const { return nullptr; }
bool SpriteFrameCache::isSpriteFrameInCache(const std::string&) const { return false; }
void SpriteFrameCache::removeSpriteFrameByName(const std::string&) {}
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string&) {}
void SpriteFrameCache::removeUnusedSpriteFrames() {}
void SpriteFrameCache::removeSpriteFrames() {}

// The overload without arguments is the one that builds a sprite. Those taking a file, texture,
// frame or frame name return null, so their callers need a null check before adding the result to
// a parent.
Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }
Sprite* Sprite::create(const std::string&) { return nullptr; }
Sprite* Sprite::create(const std::string&, const Rect&) { return nullptr; }
Sprite* Sprite::createWithTexture(Texture2D*) { return nullptr; }
Sprite* Sprite::createWithTexture(Texture2D*, const Rect&, bool) { return nullptr; }
Sprite* Sprite::createWithSpriteFrame(SpriteFrame*) { return nullptr; }
Sprite* Sprite::createWithSpriteFrameName(const std::string&) { return nullptr; }
Sprite::Sprite() = default;
Sprite::~Sprite() = default;
// Succeeds without a texture, because an empty sprite is a valid node. The initWith variants below
// answer false, so code that picks between them must look at the result.
bool Sprite::init() { return true; }
bool Sprite::initWithFile(const std::string&) { return false; }
bool Sprite::initWithFile(const std::string&, const Rect&) { return false; }
bool Sprite::initWithTexture(Texture2D*) { return false; }
bool Sprite::initWithTexture(Texture2D*, const Rect&) { return false; }
bool Sprite::initWithTexture(Texture2D*, const Rect&, bool) { return false; }
bool Sprite::initWithSpriteFrame(SpriteFrame*) { return false; }
bool Sprite::initWithSpriteFrameName(const std::string&) { return false; }
// The texture, rectangle and frame setters leave the sprite unchanged and report nothing, so a
// caller cannot learn from them whether a picture was applied.
void Sprite::setTexture(Texture2D*) {}
void Sprite::setTexture(const std::string&) {}
void Sprite::setTextureRect(const Rect&) {}
void Sprite::setTextureRect(const Rect&, bool, const Size&) {}
void Sprite::setSpriteFrame(SpriteFrame*) {}
void Sprite::setSpriteFrame(const std::string&) {}
// False for whatever frame is passed, null included, as the pointer is neither compared nor
// dereferenced.
bool Sprite::isFrameDisplayed(SpriteFrame*) const { return false; }

Scale9Sprite* Scale9Sprite::create() { return createAutoreleased<Scale9Sprite>(); }
Scale9Sprite* Scale9Sprite::create(const std::string&, const Rect&) { return nullptr; }
Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame*, const Rect&) { return nullptr; }
Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string&, const Rect&) { return nullptr; }
Scale9Sprite::Scale9Sprite() = default;
Scale9Sprite::~Scale9Sprite() = default;
bool Scale9Sprite::init() { return true; }
bool Scale9Sprite::initWithFile(const std::string&, const Rect&) { return false; }
bool Scale9Sprite::initWithSpriteFrame(SpriteFrame*, const Rect&) { return false; }
bool Scale9Sprite::initWithSpriteFrameName(const std::string&, const Rect&) { return false; }
// The false result tells the caller that the frame was not taken, which agrees with getSpriteFrame
// returning null afterwards.
bool Scale9Sprite::setSpriteFrame(SpriteFrame*, const Rect&) { return false; }
SpriteFrame* Scale9Sprite::getSpriteFrame() const { return nullptr; }
// Stores the rectangle as given, without fitting it to a frame or to the content size. Negative or
// oversized insets are kept too.
void Scale9Sprite::setCapInsets(const Rect& insets) { _capInsets = insets; }
// The effective insets are exactly the stored ones: after setCapInsets with origin 10, 10 and size
// 20 x 20, the same four numbers come back.
Rect Scale9Sprite::getEffectiveCapInsets() const { return _capInsets; }
void Scale9Sprite::setInsetLeft(float) {}
void Scale9Sprite::setInsetTop(float) {}
void Scale9Sprite::setInsetRight(float) {}
void Scale9Sprite::setInsetBottom(float) {}
// The four side getters give 0 independently of _capInsets. Code that needs the stored rectangle
// should read getEffectiveCapInsets.
float Scale9Sprite::getInsetLeft() const { return 0.f; }
float Scale9Sprite::getInsetTop() const { return 0.f; }
float Scale9Sprite::getInsetRight() const { return 0.f; }
float Scale9Sprite::getInsetBottom() const { return 0.f; }
// The qualified call is needed: an unqualified setContentSize would call this override again and
// recurse without end. The size is kept by the base node.
void Scale9Sprite::setContentSize(const Size& size) { Node::setContentSize(size); }

Label* Label::create() { return createAutoreleased<Label>(); }
// Both font factories hand over to create(), so they give the same label it does and the text and
// font arguments have no effect on it. Text is set afterwards through setString.
Label* Label::createWithTTF(const std::string&, const std::string&, float, const Size&, TextHAlignment, TextVAlignment) { return create(); }
Label* Label::createWithSystemFont(const std::string&, const std::string&, float, const Size&, TextHAlignment, TextVAlignment) { return create(); }
Label::Label() = default;
Label::~Label() = default;
bool Label::init() { return true; }
// Reports success without reading its arguments, so _text, _dimensions and _fontSize keep the
// values they had before the call.
bool Label::initWithTTF(const std::string&, const std::string&, float, const Size&, TextHAlignment, TextVAlignment) { return true; }
bool Label::initWithSystemFont(const std::string&, const std::string&, float, const Size&, TextHAlignment, TextVAlignment) { return true; }
// Only the text is replaced. No layout is started from here, and the same holds for the dimension,
// line width and font size setters below.
void Label::setString(const std::string& text) { _text = text; }
int Label::getStringLength() const { return 0; }
// Width and height travel as one Size, so both change together; to alter one side, pass the
// current value of the other.
void Label::setDimensions(float w, float h) { _dimensions = Size(w, h); }
void Label::setMaxLineWidth(float w) { _maxLineWidth = w; }
void Label::setSystemFontSize(float s) { _fontSize = s; }
void Label::enableOutline(const Color4B&, int) {}
void Label::enableShadow(const Color4B&, const Size&, int) {}
void Label::disableEffects() {}
void Label::relayout() {}

Action::~Action() = default;
// The chained assignment gives both members the same node. They part only at stop, which clears
// _target and leaves _originalTarget, so the node an action was started on can still be read after
// it ends.
void Action::startWithTarget(Node* target) { _target = _originalTarget = target; }
// Clears the pointer without touching the node, so stopping twice is harmless. Code that runs
// after stop must expect a null _target.
void Action::stop() { _target = nullptr; }

Speed* Speed::create(ActionInterval*, float) { return nullptr; }
Speed::Speed() = default;
Speed::~Speed() = default;
bool Speed::initWithAction(ActionInterval*, float) { return false; }
// The factor is stored unchecked, so zero and negative values are kept as they are.
void Speed::setSpeed(float s) { _speed = s; }
ActionInterval* Speed::getInnerAction() const { return _inner; }
void Speed::setInnerAction(ActionInterval*) {}
Speed* Speed::clone() const { return nullptr; }
Speed* Speed::reverse() const { return nullptr; }
// True even before startWithTarget, so a loop that checks for completion treats the action as
// finished at its first check.
bool Speed::isDone() const { return true; }
// Calls the Action version directly, so only the target pointers are set; the inner action is not
// started by this, nor is it stopped by stop below.
void Speed::startWithTarget(Node* t) { Action::startWithTarget(t); }
void Speed::stop() { Action::stop(); }
void Speed::step(float) {}

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;
// The action is not retained and not started here, so its _target stays as it was. This fits the
// queries below, which find no action and count 0.
void ActionManager::addAction(Action*, Node*, bool) {}
void ActionManager::removeAllActions() {}
void ActionManager::removeAllActionsFromTarget(Node*) {}
void ActionManager::removeAction(Action*) {}
void ActionManager::removeActionByTag(int, Node*) {}
void ActionManager::removeAllActionsByTag(int, Node*) {}
Action* ActionManager::getActionByTag(int, const Node*) const { return nullptr; }
std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node*) const { return 0; }
std::size_t ActionManager::getNumberOfRunningActions() const { return 0; }
void ActionManager::pauseTarget(Node*) {}
void ActionManager::resumeTarget(Node*) {}
// Pausing leaves no record, so this answers false also for a target just passed to pauseTarget.
bool ActionManager::isTargetPaused(const Node*) const { return false; }
void ActionManager::update(float) {}

// Any duration is accepted, zero and negative too. With 0, the action counts as done right after
// startWithTarget, since an elapsed time of 0 already satisfies the comparison in isDone.
bool ActionInterval::initWithDuration(float d) { _duration = d; return true; }
// The _started check matters for short actions: without it, one of zero duration would count as
// done before it had been given a target.
bool ActionInterval::isDone() const { return _started && _elapsed >= _duration; }
// The base call sets the target first, then the clock returns to zero. Starting the same object
// again therefore replays it in full instead of finishing at once on the old elapsed time.
void ActionInterval::startWithTarget(Node* t) { FiniteTimeAction::startWithTarget(t); _elapsed = 0.f; _started = true; }
// Time adds up here, while update gets 1 at each step, whatever the elapsed share. With a duration
// of 2 and steps of 0.5, update(1) runs four times and isDone turns true after the fourth, at 2.0.
// The sum is not capped: two steps of 0.6 on a duration of 1 leave 1.2.
void ActionInterval::step(float dt) { _elapsed += dt; update(1.f); }

MoveBy* MoveBy::create(float, const Vec2&) { return nullptr; }
// The class name is needed in the call, because this two-argument overload hides the base's
// one-argument initWithDuration. The result is the base's, which is true for any duration.
bool MoveBy::initWithDuration(float d, const Vec2&) { return ActionInterval::initWithDuration(d); }
MoveBy* MoveBy::clone() const { return nullptr; }
MoveBy* MoveBy::reverse() const { return nullptr; }
void MoveBy::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
// The clock in ActionInterval::step still advances, so a started move runs out its duration while
// the node's position is left alone.
void MoveBy::update(float) {}
MoveTo* MoveTo::create(float, const Vec2&) { return nullptr; }
bool MoveTo::initWithDuration(float d, const Vec2&) { return ActionInterval::initWithDuration(d); }
MoveTo* MoveTo::clone() const { return nullptr; }
MoveTo* MoveTo::reverse() const { return nullptr; }
// Chains through MoveBy and not straight to ActionInterval, so whatever MoveBy does at its start
// also applies to MoveTo.
void MoveTo::startWithTarget(Node* t) { MoveBy::startWithTarget(t); }

ScaleTo* ScaleTo::create(float, float) { return nullptr; }
ScaleTo* ScaleTo::create(float, float, float) { return nullptr; }
bool ScaleTo::initWithDuration(float d, float, float) { return ActionInterval::initWithDuration(d); }
ScaleTo* ScaleTo::clone() const { return nullptr; }
ScaleTo* ScaleTo::reverse() const { return nullptr; }
void ScaleTo::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void ScaleTo::update(float) {}
ScaleBy* ScaleBy::create(float, float) { return nullptr; }
ScaleBy* ScaleBy::create(float, float, float) { return nullptr; }
ScaleBy* ScaleBy::clone() const { return nullptr; }
ScaleBy* ScaleBy::reverse() const { return nullptr; }
// Goes through ScaleTo, so a change to ScaleTo's start affects ScaleBy too. RotateBy and TintBy
// differ: they call ActionInterval directly and share no start code with RotateTo and TintTo.
void ScaleBy::startWithTarget(Node* t) { ScaleTo::startWithTarget(t); }

RotateTo* RotateTo::create(float, float) { return nullptr; }
bool RotateTo::initWithDuration(float d, float) { return ActionInterval::initWithDuration(d); }
RotateTo* RotateTo::clone() const { return nullptr; }
RotateTo* RotateTo::reverse() const { return nullptr; }
void RotateTo::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void RotateTo::update(float) {}
RotateBy* RotateBy::create(float, float) { return nullptr; }
bool RotateBy::initWithDuration(float d, float) { return ActionInterval::initWithDuration(d); }
RotateBy* RotateBy::clone() const { return nullptr; }
RotateBy* RotateBy::reverse() const { return nullptr; }
void RotateBy::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void RotateBy::update(float) {}

FadeTo* FadeTo::create(float, std::uint8_t) { return nullptr; }
bool FadeTo::initWithDuration(float d, std::uint8_t) { return ActionInterval::initWithDuration(d); }
FadeTo* FadeTo::clone() const { return nullptr; }
FadeTo* FadeTo::reverse() const { return nullptr; }
void FadeTo::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void FadeTo::update(float) {}
FadeIn* FadeIn::create(float) { return nullptr; }
FadeIn* FadeIn::clone() const { return nullptr; }
// The return type is FadeTo and not FadeIn, because the reverse of a fade-in need not itself be a
// fade-in. FadeOut does the same.
FadeTo* FadeIn::reverse() const { return nullptr; }
FadeOut* FadeOut::create(float) { return nullptr; }
FadeOut* FadeOut::clone() const { return nullptr; }
FadeTo* FadeOut::reverse() const { return nullptr; }

TintTo* TintTo::create(float, std::uint8_t, std::uint8_t, std::uint8_t) { return nullptr; }
TintTo* TintTo::create(float, const Color3B&) { return nullptr; }
bool TintTo::initWithDuration(float d, const Color3B&) { return ActionInterval::initWithDuration(d); }
TintTo* TintTo::clone() const { return nullptr; }
TintTo* TintTo::reverse() const { return nullptr; }
void TintTo::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void TintTo::update(float) {}
// The changes are signed 16-bit values, since a channel may move by anything from -255 to 255,
// which the unsigned 8-bit type used by TintTo cannot hold.
TintBy* TintBy::create(float, std::int16_t, std::int16_t, std::int16_t) { return nullptr; }
bool TintBy::initWithDuration(float d, std::int16_t, std::int16_t, std::int16_t) { return ActionInterval::initWithDuration(d); }
TintBy* TintBy::clone() const { return nullptr; }
TintBy* TintBy::reverse() const { return nullptr; }
void TintBy::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void TintBy::update(float) {}

DelayTime* DelayTime::create(float) { return nullptr; }
DelayTime* DelayTime::clone() const { return nullptr; }
DelayTime* DelayTime::reverse() const { return nullptr; }

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*>) { return nullptr; }
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>&) { return nullptr; }
Sequence* Sequence::createWithTwoActions(FiniteTimeAction*, FiniteTimeAction*) { return nullptr; }
Sequence::Sequence() = default;
Sequence::~Sequence() = default;
// Returns false for any list, an empty one included, and does not look at the pointers in it, so
// null entries do no harm here.
bool Sequence::init(const std::vector<FiniteTimeAction*>&) { return false; }
Sequence* Sequence::clone() const { return nullptr; }
Sequence* Sequence::reverse() const { return nullptr; }
// Sets the target and clock of the sequence alone; its member actions are not started from here,
// and stop likewise reaches only the sequence.
void Sequence::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void Sequence::stop() { ActionInterval::stop(); }
void Sequence::update(float) {}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*>) { return nullptr; }
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>&) { return nullptr; }
Spawn* Spawn::createWithTwoActions(FiniteTimeAction*, FiniteTimeAction*) { return nullptr; }
Spawn::Spawn() = default;
Spawn::~Spawn() = default;
bool Spawn::init(const std::vector<FiniteTimeAction*>&) { return false; }
Spawn* Spawn::clone() const { return nullptr; }
Spawn* Spawn::reverse() const { return nullptr; }
void Spawn::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void Spawn::stop() { ActionInterval::stop(); }
void Spawn::update(float) {}

Repeat* Repeat::create(FiniteTimeAction*, unsigned int) { return nullptr; }
Repeat::Repeat() = default;
Repeat::~Repeat() = default;
bool Repeat::initWithAction(FiniteTimeAction*, unsigned int) { return false; }
Repeat* Repeat::clone() const { return nullptr; }
Repeat* Repeat::reverse() const { return nullptr; }
void Repeat::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void Repeat::stop() { ActionInterval::stop(); }
void Repeat::update(float) {}
// Replaces the elapsed-time test of ActionInterval, so the duration plays no part in when a repeat
// counts as finished.
bool Repeat::isDone() const { return true; }

RepeatForever* RepeatForever::create(ActionInterval*) { return nullptr; }
RepeatForever::RepeatForever() = default;
RepeatForever::~RepeatForever() = default;
bool RepeatForever::initWithAction(ActionInterval*) { return false; }
RepeatForever* RepeatForever::clone() const { return nullptr; }
RepeatForever* RepeatForever::reverse() const { return nullptr; }
void RepeatForever::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void RepeatForever::stop() { ActionInterval::stop(); }
// Overrides ActionInterval::step without adding dt, so _elapsed stays at the 0 set by
// startWithTarget however many frames pass.
void RepeatForever::step(float) {}

Animate* Animate::create(Animation*) { return nullptr; }
Animate::Animate() = default;
Animate::~Animate() = default;
bool Animate::initWithAnimation(Animation*) { return false; }
Animation* Animate::getAnimation() const { return _animation; }
void Animate::setAnimation(Animation*) {}
Animate* Animate::clone() const { return nullptr; }
Animate* Animate::reverse() const { return nullptr; }
void Animate::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void Animate::stop() { ActionInterval::stop(); }
void Animate::update(float) {}

// Clearing _done lets the same object run again: a second start makes it pending once more, though
// its first run had set the flag.
void ActionInstant::startWithTarget(Node* t) { FiniteTimeAction::startWithTarget(t); _done = false; }
// The frame time is ignored, because an instant action has no progress in between: a single step,
// even with dt 0, takes it to the end.
void ActionInstant::step(float) { update(1.f); }
// The flag is set before execute, so code reached from execute already sees the action as done.
// There is no guard against repetition: each further update call runs execute again.
void ActionInstant::update(float) { _done = true; execute(); }
Show* Show::create() { return nullptr; }
Show* Show::clone() const { return nullptr; }
ActionInstant* Show::reverse() const { return nullptr; }
// Even with no effect on the node, the action still completes, because update sets _done before
// calling this.
void Show::execute() {}
Hide* Hide::create() { return nullptr; }
Hide* Hide::clone() const { return nullptr; }
ActionInstant* Hide::reverse() const { return nullptr; }
void Hide::execute() {}
RemoveSelf* RemoveSelf::create(bool) { return nullptr; }
RemoveSelf* RemoveSelf::clone() const { return nullptr; }
RemoveSelf* RemoveSelf::reverse() const { return nullptr; }
void RemoveSelf::execute() {}
CallFunc* CallFunc::create(const std::function<void()>&) { return nullptr; }
CallFunc* CallFunc::clone() const { return nullptr; }
CallFunc* CallFunc::reverse() const { return nullptr; }
void CallFunc::execute() {}
CallFuncN* CallFuncN::create(const std::function<void(Node*)>&) { return nullptr; }
CallFuncN* CallFuncN::clone() const { return nullptr; }
CallFuncN* CallFuncN::reverse() const { return nullptr; }
void CallFuncN::execute() {}

ActionEase::~ActionEase() = default;
bool ActionEase::initWithAction(ActionInterval*) { return false; }
void ActionEase::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void ActionEase::stop() { ActionInterval::stop(); }
void ActionEase::update(float) {}
EaseBackOut* EaseBackOut::create(ActionInterval*) { return nullptr; }
// Returns the progress unchanged, so the curve is a straight line: 0.25 gives 0.25, and the ends 0
// and 1 map to themselves without overshoot.
float EaseBackOut::ease(float t) const { return t; }
EaseBackOut* EaseBackOut::clone() const { return nullptr; }
// Typed as the common ActionEase, because the reverse of one easing may be an easing of another
// class.
ActionEase* EaseBackOut::reverse() const { return nullptr; }
EaseBackIn* EaseBackIn::create(ActionInterval*) { return nullptr; }
float EaseBackIn::ease(float t) const { return t; }
EaseBackIn* EaseBackIn::clone() const { return nullptr; }
ActionEase* EaseBackIn::reverse() const { return nullptr; }

AnimationFrame* AnimationFrame::create(SpriteFrame*, float) { return nullptr; }
AnimationFrame::AnimationFrame() = default;
AnimationFrame::~AnimationFrame() = default;
bool AnimationFrame::initWithSpriteFrame(SpriteFrame*, float) { return false; }
// Hands out a plain pointer while the frame keeps its own reference, so the caller should not
// release it. It is null until a frame has been set.
SpriteFrame* AnimationFrame::getSpriteFrame() const { return _frame.get(); }
void AnimationFrame::setSpriteFrame(SpriteFrame* f) { _frame.reset(f); }
AnimationFrame* AnimationFrame::clone() const { return nullptr; }
Animation* Animation::create() { return createAutoreleased<Animation>(); }
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>&, float, unsigned int) { return nullptr; }
Animation* Animation::create(const std::vector<AnimationFrame*>&, float, unsigned int) { return nullptr; }
Animation::Animation() = default;
Animation::~Animation() = default;
void Animation::addSpriteFrame(SpriteFrame*) {}
void Animation::addSpriteFrameWithFile(const std::string&) {}
void Animation::addSpriteFrameWithTexture(Texture2D*, const Rect&) {}
void Animation::setFrames(const std::vector<AnimationFrame*>&) {}
void Animation::setDelayPerUnit(float s) { _delayPerUnit = s; }
float Animation::getTotalDelayUnits() const { return 0.f; }
// The duration is 0 whatever setDelayPerUnit stored, so code that divides by it must deal with
// zero first.
float Animation::getDuration() const { return 0.f; }
Animation* Animation::clone() const { return nullptr; }

ProgressTimer* ProgressTimer::create(Sprite*) { return nullptr; }
ProgressTimer::ProgressTimer() = default;
ProgressTimer::~ProgressTimer() = default;
bool ProgressTimer::initWithSprite(Sprite*) { return false; }
void ProgressTimer::setSprite(Sprite*) {}
Sprite* ProgressTimer::getSprite() const { return _sprite.get(); }
// The value is not limited to 0 to 100: setting 150 keeps 150, so any limit has to be applied by
// whoever reads it.
void ProgressTimer::setPercentage(float p) { _percentage = p; }
void ProgressTimer::setMidpoint(const Vec2& m) { _midpoint = m; }
void ProgressTimer::setBarChangeRate(const Vec2& r) { _barChangeRate = r; }
// Tints the timer node itself through the base class; _sprite is not touched here, nor by
// setOpacity.
void ProgressTimer::setColor(const Color3B& c) { Node::setColor(c); }
void ProgressTimer::setOpacity(std::uint8_t o) { Node::setOpacity(o); }

ParticleSystem* ParticleSystem::create() { return createAutoreleased<ParticleSystem>(); }
ParticleSystem* ParticleSystem::createWithTotalParticles(int) { return nullptr; }
ParticleSystem::ParticleSystem() = default;
// Defined here and not in the header because _texture is a RefPtr to Texture2D, which the header
// only forward-declares. Here the full type is known when that reference is dropped.
ParticleSystem::~ParticleSystem() = default;
// Leaves the header's defaults in place: active, endless duration, emission rate 0 and total 0.
// With a total of 0 such an emitter already counts as full, since isFull compares 0 >= 0.
bool ParticleSystem::init() { return true; }
bool ParticleSystem::initWithTotalParticles(int) { return false; }
void ParticleSystem::resetSystem() {}
void ParticleSystem::stopSystem() {}
// The count is stored without limiting it to MAX_PARTICLES, and living particles are not trimmed.
// A zero or negative count makes isFull true even with no particles.
void ParticleSystem::setTotalParticles(int n) { _totalParticles = n; }
Texture2D* ParticleSystem::getTexture() const { return _texture.get(); }
// Passing null empties the member, and getTexture then returns null, which is the state for an
// emitter without a picture.
void ParticleSystem::setTexture(Texture2D* t) { _texture.reset(t); }
// The base call must stay in this override and in onExit, or the node's own enter and exit
// handling would be skipped for emitters.
void ParticleSystem::onEnter() { Node::onEnter(); }
void ParticleSystem::onExit() { Node::onExit(); }
// Neither _elapsed nor the particle queue changes with time, so getElapsed and getParticleCount
// give the same values from frame to frame.
void ParticleSystem::update(float) {}
ParticleExplosion* ParticleExplosion::create() { return createAutoreleased<ParticleExplosion>(); }
ParticleExplosion* ParticleExplosion::createWithTotalParticles(int) { return nullptr; }
bool ParticleExplosion::init() { return true; }
// This overrides a virtual method, so a call through a ParticleSystem pointer lands here. The
// false result leaves the emitter's settings as they were.
bool ParticleExplosion::initWithTotalParticles(int) { return false; }
ParticleFireworks* ParticleFireworks::create() { return createAutoreleased<ParticleFireworks>(); }
ParticleFireworks* ParticleFireworks::createWithTotalParticles(int) { return nullptr; }
bool ParticleFireworks::init() { return true; }
bool ParticleFireworks::initWithTotalParticles(int) { return false; }

RenderTexture* RenderTexture::create(int, int) { return nullptr; }
RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;
bool RenderTexture::initWithWidthAndHeight(int, int) { return false; }
// begin and end change no state, so current() is null between them as well as outside, and the
// pair needs no balancing.
void RenderTexture::begin() {}
void RenderTexture::beginWithClear(float, float, float, float) {}
void RenderTexture::end() {}
void RenderTexture::clear(float, float, float, float) {}
// Neither overload invokes the callback, so the false return is the only signal; a caller must not
// wait for the callback to learn the outcome.
bool RenderTexture::saveToFile(const std::string&, Image::Format, bool, SaveCallback) { return false; }
bool RenderTexture::saveToFile(const std::string&, bool, SaveCallback) { return false; }
Image* RenderTexture::newImage() const { return nullptr; }
// This and getSprite lend plain pointers to objects the render texture holds. Check for null, and
// do not keep them beyond its lifetime without a reference of your own.
Texture2D* RenderTexture::getTexture() const { return _texture.get(); }
Sprite* RenderTexture::getSprite() const { return _sprite.get(); }
RenderTexture* RenderTexture::current() { return nullptr; }

}  // namespace engine
