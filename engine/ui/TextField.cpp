/*
 * An editable line of text fed by the shared Keyboard, which holds one attachment that fields ask
 * for and give up. Releasing a touch on the field sets the focus, the focus change attaches the
 * keyboard, and the keyboard's calls then edit the text, resize the field and fire an event, in
 * that order. Losing focus, pressing return or leaving the screen detaches it again. Text set by
 * code is cut to the same length limit as typed text but fires no event.
 */
#include "engine/ui/TextField.h"

#include <cmath>

#include "engine/2d/RenderTexture.h"
#include "engine/2d/Utf8.h"
#include "engine/ui/Text.h"

namespace engine {
namespace ui {

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return createAutoreleased<TextField>(placeholder, fontName, fontSize);
}

bool TextField::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    adaptSize();
    return true;
}

bool TextField::init(const std::string& placeholder, const std::string& fontName, float fontSize) {
    if (!init()) return false;
    _fontName = fontName;
    setFontSize(fontSize);
    setPlaceholder(placeholder);
    return true;
}

// npos stands for no limit. The limit is in characters as the UTF-8 helpers count them, not in
// bytes.
std::size_t TextField::lengthLimit() const {
    return _maxLengthEnabled ? static_cast<std::size_t>(_maxLength) : std::string::npos;
}

void TextField::setString(const std::string& text) {
    _text = utf8Prefix(text, lengthLimit());
    adaptSize();
}

std::size_t TextField::getStringLength() const {
    return utf8Length(_text);
}

void TextField::setPlaceholder(const std::string& text) {
    _placeholder = text;
    adaptSize();
}

void TextField::setFontSize(float size) {
    if (!std::isfinite(size) || size <= 0.f) return;
    _fontSize = size;
    adaptSize();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    _maxLengthEnabled = enabled;
    // Passing the text through setString() cuts it at once: a limit of 3 turns "hello" into "hel".
    // Turning the limit off later does not bring the rest back.
    if (enabled) setString(_text);
}

void TextField::setMaxLength(int length) {
    // A negative length becomes 0, since the cast in lengthLimit() would turn -1 into a huge
    // limit.
    _maxLength = length < 0 ? 0 : length;
    if (_maxLengthEnabled) setString(_text);
}

bool TextField::attachWithIME() {
    if (!isEnabled()) return false;
    return Keyboard::getInstance()->attach(this);
}

void TextField::detachWithIME() {
    // The keyboard is shared, so it is let go only while attached to this field; otherwise another
    // field would lose it.
    if (isAttachedWithIME()) Keyboard::getInstance()->detach();
}

bool TextField::isAttachedWithIME() const {
    return Keyboard::getInstance()->isAttachedTo(this);
}

void TextField::setSizeFollowsText(bool follows) {
    _adaptToText = follows;
    adaptSize();
}

void TextField::setTextAreaSize(const Size& size) {
    _adaptToText = false;
    setContentSize(size);
}

void TextField::adaptSize() {
    // An empty field takes the placeholder's size, so it changes size when the first character
    // arrives.
    if (_adaptToText) setContentSize(Text::estimateTextSize(_text.empty() ? _placeholder : _text, _fontSize, _fontName));
}

void TextField::onExit() {
    // Detaching can fire an event whose callback releases the field, and Widget::onExit() still
    // has to run on it.
    RefPtr<TextField> hold(this);
    // The keyboard closes with the screen it was typing into.
    detachWithIME();
    Widget::onExit();
}

void TextField::handleRelease() {
    RefPtr<TextField> hold(this);
    Widget::handleRelease();
    // Handlers run by the release may have taken the field off the screen; it must not gain focus,
    // and with it the keyboard, after that.
    if (isRunning()) setFocused(true);
}

void TextField::onFocusChanged(bool focused) {
    if (!focused) {
        detachWithIME();
    } else if (isRunning()) {
        attachWithIME();
    }
}

void TextField::didNotSelectSelf() {
    setFocused(false);
    // Needed besides the focus change because attachWithIME() can be called on a field without
    // focus. If the keyboard is already gone, this does nothing.
    detachWithIME();
}

void TextField::fire(EventType type) {
    if (!_eventCallback) return;
    RefPtr<TextField> hold(this);
    // Calls a copy, because the callback may replace or clear _eventCallback, which would destroy
    // the function while it runs.
    TextFieldCallback callback = _eventCallback;
    callback(this, type);
}

void TextField::keyboardDidAttach() {
    fire(EventType::ATTACH_WITH_IME);
}

void TextField::keyboardDidDetach() {
    fire(EventType::DETACH_WITH_IME);
}

void TextField::keyboardInsertText(const std::string& text) {
    // The enabled test comes first because the append itself changes _text. When the append
    // reports failure, no resize and no event follow.
    if (!isEnabled() || !utf8AppendWithin(_text, text, lengthLimit())) return;
    adaptSize();
    fire(EventType::INSERT_TEXT);
}

void TextField::keyboardDeleteBackward() {
    if (!isEnabled() || _text.empty()) return;
    // Removes a whole character, so a letter stored in two bytes does not leave half of itself
    // behind.
    _text = utf8DropLast(_text);
    adaptSize();
    fire(EventType::DELETE_BACKWARD);
}

void TextField::keyboardReturn() {
    detachWithIME();
}

// The model must be a TextField. The copy shares the model's event callback, which gets the copy
// as sender, but it does not take over the keyboard.
void TextField::copyKindProperties(Widget* model) {
    auto* field = static_cast<TextField*>(model);
    _placeholder = field->_placeholder;
    _fontName = field->_fontName;
    _fontSize = field->_fontSize;
    _textColor = field->_textColor;
    _placeholderColor = field->_placeholderColor;
    _maxLengthEnabled = field->_maxLengthEnabled;
    _maxLength = field->_maxLength;
    _adaptToText = field->_adaptToText;
    _eventCallback = field->_eventCallback;
    _text = field->_text;
    if (_adaptToText) {
        adaptSize();
    } else {
        setContentSize(field->getContentSize());
    }
}

// The typed text, or the placeholder in its colour while nothing is typed.
void TextField::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target) return;
    const bool typed = !_text.empty();
    if (!typed && _placeholder.empty()) return;
    paintTextInto(target, this, typed ? _text : _placeholder, _fontName, _fontSize,
                  _adaptToText ? 0.f : getContentSize().width,
                  RenderTexture::shade(this, typed ? _textColor : _placeholderColor), TextHAlignment::LEFT,
                  TextVAlignment::CENTER);
}

}  // namespace ui
}  // namespace engine
