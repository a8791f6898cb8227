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









Action::~Action() = default;
void Action::startWithTarget(Node* target) { _target = _originalTarget = target; }
void Action::stop() { _target = nullptr; }

Speed* Speed::create(ActionInterval*, float) { return nullptr; }
Speed::Speed() = default;
Speed::~Speed() = default;
bool Speed::initWithAction(ActionInterval*, float) { return false; }
void Speed::setSpeed(float s) { _speed = s; }
ActionInterval* Speed::getInnerAction() const { return _inner; }
void Speed::setInnerAction(ActionInterval*) {}
Speed* Speed::clone() const { return nullptr; }
Speed* Speed::reverse() const { return nullptr; }
bool Speed::isDone() const { return true; }
void Speed::startWithTarget(Node* t) { Action::startWithTarget(t); }
void Speed::stop() { Action::stop(); }
void Speed::step(float) {}

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;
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
bool ActionManager::isTargetPaused(const Node*) const { return false; }
void ActionManager::update(float) {}

bool ActionInterval::initWithDuration(float d) { _duration = d; return true; }
bool ActionInterval::isDone() const { return _started && _elapsed >= _duration; }
void ActionInterval::startWithTarget(Node* t) { FiniteTimeAction::startWithTarget(t); _elapsed = 0.f; _started = true; }
void ActionInterval::step(float dt) { _elapsed += dt; update(1.f); }

MoveBy* MoveBy::create(float, const Vec2&) { return nullptr; }
bool MoveBy::initWithDuration(float d, const Vec2&) { return ActionInterval::initWithDuration(d); }
MoveBy* MoveBy::clone() const { return nullptr; }
MoveBy* MoveBy::reverse() const { return nullptr; }
void MoveBy::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void MoveBy::update(float) {}
MoveTo* MoveTo::create(float, const Vec2&) { return nullptr; }
bool MoveTo::initWithDuration(float d, const Vec2&) { return ActionInterval::initWithDuration(d); }
MoveTo* MoveTo::clone() const { return nullptr; }
MoveTo* MoveTo::reverse() const { return nullptr; }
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
bool Sequence::init(const std::vector<FiniteTimeAction*>&) { return false; }
Sequence* Sequence::clone() const { return nullptr; }
Sequence* Sequence::reverse() const { return nullptr; }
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
bool Repeat::isDone() const { return true; }

RepeatForever* RepeatForever::create(ActionInterval*) { return nullptr; }
RepeatForever::RepeatForever() = default;
RepeatForever::~RepeatForever() = default;
bool RepeatForever::initWithAction(ActionInterval*) { return false; }
RepeatForever* RepeatForever::clone() const { return nullptr; }
RepeatForever* RepeatForever::reverse() const { return nullptr; }
void RepeatForever::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); }
void RepeatForever::stop() { ActionInterval::stop(); }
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

void ActionInstant::startWithTarget(Node* t) { FiniteTimeAction::startWithTarget(t); _done = false; }
void ActionInstant::step(float) { update(1.f); }
void ActionInstant::update(float) { _done = true; execute(); }
Show* Show::create() { return nullptr; }
Show* Show::clone() const { return nullptr; }
ActionInstant* Show::reverse() const { return nullptr; }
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
float EaseBackOut::ease(float t) const { return t; }
EaseBackOut* EaseBackOut::clone() const { return nullptr; }
ActionEase* EaseBackOut::reverse() const { return nullptr; }
EaseBackIn* EaseBackIn::create(ActionInterval*) { return nullptr; }
float EaseBackIn::ease(float t) const { return t; }
EaseBackIn* EaseBackIn::clone() const { return nullptr; }
ActionEase* EaseBackIn::reverse() const { return nullptr; }

AnimationFrame* AnimationFrame::create(SpriteFrame*, float) { return nullptr; }
AnimationFrame::AnimationFrame() = default;
AnimationFrame::~AnimationFrame() = default;
bool AnimationFrame::initWithSpriteFrame(SpriteFrame*, float) { return false; }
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
float Animation::getDuration() const { return 0.f; }
Animation* Animation::clone() const { return nullptr; }

ProgressTimer* ProgressTimer::create(Sprite*) { return nullptr; }
ProgressTimer::ProgressTimer() = default;
ProgressTimer::~ProgressTimer() = default;
bool ProgressTimer::initWithSprite(Sprite*) { return false; }
void ProgressTimer::setSprite(Sprite*) {}
void ProgressTimer::setPercentage(float p) { _percentage = p; }
void ProgressTimer::setMidpoint(const Vec2& m) { _midpoint = m; }
void ProgressTimer::setBarChangeRate(const Vec2& r) { _barChangeRate = r; }
void ProgressTimer::setColor(const Color3B& c) { Node::setColor(c); }
void ProgressTimer::setOpacity(std::uint8_t o) { Node::setOpacity(o); }

ParticleSystem* ParticleSystem::create() { return createAutoreleased<ParticleSystem>(); }
ParticleSystem* ParticleSystem::createWithTotalParticles(int) { return nullptr; }
ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;
bool ParticleSystem::init() { return true; }
bool ParticleSystem::initWithTotalParticles(int) { return false; }
void ParticleSystem::resetSystem() {}
void ParticleSystem::stopSystem() {}
void ParticleSystem::setTotalParticles(int n) { _totalParticles = n; }
Texture2D* ParticleSystem::getTexture() const { return _texture.get(); }
void ParticleSystem::setTexture(Texture2D* t) { _texture.reset(t); }
void ParticleSystem::onEnter() { Node::onEnter(); }
void ParticleSystem::onExit() { Node::onExit(); }
void ParticleSystem::update(float) {}
ParticleExplosion* ParticleExplosion::create() { return createAutoreleased<ParticleExplosion>(); }
ParticleExplosion* ParticleExplosion::createWithTotalParticles(int) { return nullptr; }
bool ParticleExplosion::init() { return true; }
bool ParticleExplosion::initWithTotalParticles(int) { return false; }
ParticleFireworks* ParticleFireworks::create() { return createAutoreleased<ParticleFireworks>(); }
ParticleFireworks* ParticleFireworks::createWithTotalParticles(int) { return nullptr; }
bool ParticleFireworks::init() { return true; }
bool ParticleFireworks::initWithTotalParticles(int) { return false; }

RenderTexture* RenderTexture::create(int, int) { return nullptr; }
RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;
bool RenderTexture::initWithWidthAndHeight(int, int) { return false; }
void RenderTexture::begin() {}
void RenderTexture::beginWithClear(float, float, float, float) {}
void RenderTexture::end() {}
void RenderTexture::clear(float, float, float, float) {}
bool RenderTexture::saveToFile(const std::string&, Image::Format, bool, SaveCallback) { return false; }
bool RenderTexture::saveToFile(const std::string&, bool, SaveCallback) { return false; }
Texture2D* RenderTexture::getTexture() const { return _texture.get(); }
RenderTexture* RenderTexture::current() { return nullptr; }

}  // namespace engine
