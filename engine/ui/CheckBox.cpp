/*
 * Draws a tick box and flips its state each time a touch release is handled. Pictures are kept as
 * sprite-frame names and looked up in the frame cache on every draw, so a name the cache lacks
 * falls back to plain drawing. The background picture also gives the widget its size until
 * setContentSize is called on the box, which turns that off through _sizeSet.
 */
#include "engine/ui/CheckBox.h"

#include "engine/2d/RenderTexture.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/PlainLook.h"

namespace engine {
namespace ui {

CheckBox* CheckBox::create(const std::string& background, const std::string& cross) {
    return createAutoreleased<CheckBox>(background, cross);
}

bool CheckBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool CheckBox::init(const std::string& background, const std::string& cross) {
    if (!init()) return false;
    loadTextureBackground(background);
    loadTextureCross(cross);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled) {
    loadTextureBackground(background);
    _backgroundSelected = backgroundSelected;
    loadTextureCross(cross);
    _backgroundDisabled = backgroundDisabled;
    _crossDisabled = crossDisabled;
}

void CheckBox::loadTextureBackground(const std::string& frameName) {
    _background = frameName;
    adoptFrameSize();
}

void CheckBox::loadTextureCross(const std::string& frameName) {
    _cross = frameName;
}

// Calls Node::setContentSize directly, since the override here would set _sizeSet and stop later
// backgrounds from giving the size. A frame that is not in the cache leaves the size as it was,
// until the next loadTextureBackground tries again.
void CheckBox::adoptFrameSize() {
    if (_sizeSet || _background.empty()) return;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(_background)) {
        Node::setContentSize(frame->getOriginalSize());
    }
}

void CheckBox::setContentSize(const Size& size) {
    _sizeSet = true;
    Widget::setContentSize(size);
}

void CheckBox::handleRelease() {
    // The listeners may drop the last reference to the box, and members are still used after they
    // run.
    RefPtr<CheckBox> hold(this);
    Widget::handleRelease();
    // Flipped after the base class has run, so code called from there still sees the old state,
    // while the callback below sees the new one.
    _selected = !_selected;
    if (_eventCallback) {
        // Runs a copy, because the listener may call addEventListener and so replace the stored
        // function while it is running.
        CheckBoxCallback callback = _eventCallback;
        callback(this, _selected ? EventType::SELECTED : EventType::UNSELECTED);
    }
}

// The model must be a CheckBox, as the cast is unchecked. Names are assigned without the load
// methods, so no size is adopted here. The copy shares the model's listener but passes itself as
// the sender.
void CheckBox::copyKindProperties(Widget* model) {
    auto* box = static_cast<CheckBox*>(model);
    _selected = box->_selected;
    _eventCallback = box->_eventCallback;
    _background = box->_background;
    _backgroundSelected = box->_backgroundSelected;
    _cross = box->_cross;
    _backgroundDisabled = box->_backgroundDisabled;
    _crossDisabled = box->_crossDisabled;
    _sizeSet = box->_sizeSet;
}

// The box (its ticked picture when it has one), then the tick while ticked; without pictures
// a plain box and a drawn tick. A disabled box is greyed either way.
void CheckBox::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target) return;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    const bool enabled = isEnabled() && isBright();
    const std::string& boxName = _selected && !_backgroundSelected.empty() ? _backgroundSelected : _background;
    const std::string& disabledBox = _backgroundDisabled.empty() ? boxName : _backgroundDisabled;
    SpriteFrame* box = frames->getSpriteFrameByName(enabled ? boxName : disabledBox);
    // Grey stands in for a missing disabled picture: with _backgroundDisabled empty, a disabled
    // box shows its usual picture tinted (150, 150, 150, 160).
    const Color4B tint = enabled || !_backgroundDisabled.empty() ? Color4B::WHITE : Color4B(150, 150, 150, 160);
    if (box) {
        target->paintFrame(this, box, tint);
    } else {
        paintPlainBox(target, this, enabled ? PlainLook::Normal : PlainLook::Disabled);
    }
    if (!_selected) return;
    const std::string& crossName = !enabled && !_crossDisabled.empty() ? _crossDisabled : _cross;
    if (SpriteFrame* cross = frames->getSpriteFrameByName(crossName)) {
        target->paintFrame(this, cross, tint);
    } else {
        paintPlainTick(target, this, plainTextColor(this, Color4B::WHITE, enabled ? PlainLook::Normal : PlainLook::Disabled));
    }
}

}  // namespace ui
}  // namespace engine
