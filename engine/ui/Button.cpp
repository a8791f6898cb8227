/*
 * Keeps a button's picture names, title and press zoom, and paints them into the current render
 * target. The show methods record a look, and drawing later turns that look into a picture, a tint
 * or a plain box, with the title on top. Pressing may also enlarge the node's scale; the scale
 * from before is saved once and put back when the look changes to normal or disabled. The normal
 * picture sets the content size until a caller sets one.
 */
#include "engine/ui/Button.h"

#include <cmath>

#include "engine/2d/Font.h"
#include "engine/2d/Label.h"
#include "engine/2d/Utf8.h"
#include "engine/ui/PlainLook.h"
#include "engine/ui/Text.h"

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
    // Only the normal picture drives the size, so a change of look never resizes the button.
    adoptFrameSize();
}

void Button::loadTexturePressed(const std::string& frameName) {
    _pressed = frameName;
}

void Button::loadTextureDisabled(const std::string& frameName) {
    _disabled = frameName;
}

const std::string& Button::getCurrentTextureName() const {
    // An empty name for the state falls through to the normal picture, which may itself be empty.
    if (_look == Look::Pressed && !_pressed.empty()) return _pressed;
    if (_look == Look::Disabled && !_disabled.empty()) return _disabled;
    return _normal;
}

void Button::adoptFrameSize() {
    if (_sizeSet || _normal.empty()) return;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(_normal)) {
        // Calling the Node version bypasses the override below, so _sizeSet stays false and a
        // later normal picture can still change the size.
        Node::setContentSize(frame->getOriginalSize());
    }
}

void Button::setContentSize(const Size& size) {
    _sizeSet = true;
    Widget::setContentSize(size);
}

void Button::setTitleFontSize(float size) {
    // Zero, negative, NaN and infinite sizes are ignored and the previous size stays.
    if (std::isfinite(size) && size > 0.f) _titleFontSize = size;
}

void Button::setZoomOnPress(bool enabled) {
    _zoomOnPress = enabled;
    // Switching off in mid-press restores the scale at once; switching on takes effect at the next
    // showPressed().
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
    // A repeated call must not zoom again: with scale 1 and zoom 0.1 the first gives 1.1, a second
    // would give 1.21 and save 1.1 as the resting scale.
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
    // The cast is unchecked, so the model must be a Button. The look and the zoom flag are not
    // copied.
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

namespace {

// A state drawn with another state's picture is shaded, so it still reads apart.
const Color4B kPressedTint(166, 166, 166, 255);
const Color4B kDisabledTint(150, 150, 150, 160);

bool hasCaptionChild(Node* node) {
    // Looks at direct children only; a caption nested deeper does not count.
    for (Node* child : node->getChildren()) {
        if (dynamic_cast<Text*>(child) || dynamic_cast<Label*>(child)) return true;
    }
    return false;
}

}  // namespace

// The state's picture, or without one a plain box in the button's colour; then the title.
// A picture-less button with no title, no colour and no caption of its own is a bare tap area
// and paints nothing.
void Button::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target) return;
    const PlainLook look =
        _look == Look::Pressed ? PlainLook::Pressed : _look == Look::Disabled ? PlainLook::Disabled : PlainLook::Normal;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (SpriteFrame* frame = frames->getSpriteFrameByName(getCurrentTextureName())) {
        // When the pressed or disabled look resolves to the normal picture's name, the picture is
        // tinted to show the state.
        const bool ownPicture = look == PlainLook::Normal || getCurrentTextureName() != _normal;
        const Color4B tint = ownPicture ? Color4B::WHITE : look == PlainLook::Pressed ? kPressedTint : kDisabledTint;
        target->paintFrame(this, frame, tint);
    } else {
        const Color3B& own = getDisplayedColor();
        // White counts as no colour set.
        const bool coloured = own.r != 255 || own.g != 255 || own.b != 255;
        if (!_titleText.empty() || coloured || hasCaptionChild(this)) paintPlainBox(target, this, look);
    }
    if (_titleText.empty()) return;
    Font* font = Font::forName(_titleFontName);
    const TextLayout layout = layoutText(font, sanitizeUtf8(_titleText), _titleFontSize);
    RenderTexture::TextStyle style;
    style.hAlignment = TextHAlignment::CENTER;
    style.vAlignment = TextVAlignment::CENTER;
    style.color = plainTextColor(this, Color4B(_titleColor, 255), look);
    target->paintText(getNodeToWorldTransform(), Rect(Vec2::ZERO, getContentSize()), font, _titleFontSize, layout,
                      style);
}

}  // namespace ui
}  // namespace engine
