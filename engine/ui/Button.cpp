#include "engine/ui/Button.h"

#include <cmath>

#include "engine/2d/RenderTexture.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"

namespace engine {
namespace ui {

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    return createAutoreleased<Button>(normal, pressed, disabled);
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& frameName) {
    _normal = frameName;
    adoptFrameSize();
}

void Button::loadTexturePressed(const std::string& frameName) {
    _pressed = frameName;
}

void Button::loadTextureDisabled(const std::string& frameName) {
    _disabled = frameName;
}

const std::string& Button::getCurrentTextureName() const {
    if (_look == Look::Pressed && !_pressed.empty()) return _pressed;
    if (_look == Look::Disabled && !_disabled.empty()) return _disabled;
    return _normal;
}

void Button::adoptFrameSize() {
    if (_sizeSet || _normal.empty()) return;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(_normal)) {
        Node::setContentSize(frame->getOriginalSize());
    }
}

void Button::setContentSize(const Size& size) {
    _sizeSet = true;
    Widget::setContentSize(size);
}

void Button::setTitleFontSize(float size) {
    if (std::isfinite(size) && size > 0.f) _titleFontSize = size;
}

void Button::setZoomOnPress(bool enabled) {
    _zoomOnPress = enabled;
    if (!enabled) endZoom();
}

void Button::setZoomScale(float scale) {
    if (std::isfinite(scale)) _zoomScale = scale;
}

void Button::showNormal() {
    _look = Look::Normal;
    endZoom();
}

void Button::showPressed() {
    _look = Look::Pressed;
    if (!_zoomOnPress || _zoomed) return;
    _zoomed = true;
    _scaleXBeforeZoom = getScaleX();
    _scaleYBeforeZoom = getScaleY();
    setScaleX(_scaleXBeforeZoom * (1.f + _zoomScale));
    setScaleY(_scaleYBeforeZoom * (1.f + _zoomScale));
}

void Button::showDisabled() {
    _look = Look::Disabled;
    endZoom();
}

void Button::endZoom() {
    if (!_zoomed) return;
    _zoomed = false;
    setScaleX(_scaleXBeforeZoom);
    setScaleY(_scaleYBeforeZoom);
}

void Button::copyKindProperties(Widget* model) {
    auto* button = static_cast<Button*>(model);
    _normal = button->_normal;
    _pressed = button->_pressed;
    _disabled = button->_disabled;
    _sizeSet = button->_sizeSet;
    _titleText = button->_titleText;
    _titleFontName = button->_titleFontName;
    _titleFontSize = button->_titleFontSize;
    _titleColor = button->_titleColor;
    _zoomOnPress = button->_zoomOnPress;
    _zoomScale = button->_zoomScale;
    // A model caught mid-press lends its resting scale, not the zoomed one.
    if (button->_zoomed) {
        setScaleX(button->_scaleXBeforeZoom);
        setScaleY(button->_scaleYBeforeZoom);
    }
}

void Button::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target) return;
    target->paintFrame(this, SpriteFrameCache::getInstance()->getSpriteFrameByName(getCurrentTextureName()));
}

}  // namespace ui
}  // namespace engine
