/*
 * Edits a line or block of UTF-8 text through the shared Keyboard, with the box as its client. A
 * release gives the box the focus, onFocusChanged opens the keyboard, and typed pieces come back
 * through the keyboard methods, which change _text and tell the delegate. The delegate is a raw
 * pointer, so it must be cleared with setDelegate before it is destroyed. Its handlers may release
 * the box, so the methods that call it hold a reference to the box meanwhile.
 */
#include "engine/ui/EditBox.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Font.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Utf8.h"

namespace engine {
namespace ui {

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    return createAutoreleased<EditBox>(size, background);
}

EditBox* EditBox::create(const Size& size, const std::string& backgroundFrameName) {
    return create(size, Scale9Sprite::createWithSpriteFrameName(backgroundFrameName));
}

bool EditBox::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool EditBox::init(const Size& size, Scale9Sprite* background) {
    if (!init()) return false;
    setBackground(background);
    setContentSize(size);
    return true;
}

// The box keeps its own reference besides the child list's, so setContentSize and copyChildrenFrom
// can recognise the background. The old one is removed first; null then leaves the box without
// any.
void EditBox::setBackground(Scale9Sprite* background) {
    if (_background) Widget::removeChild(_background.get(), true);
    _background.reset(background);
    if (!background) return;
    background->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    background->setPosition(Vec2::ZERO);
    background->setContentSize(getContentSize());
    // A negative z order draws the background before the box itself, so the text painted in draw
    // lands on top of it.
    Widget::addChild(background, -1);
}

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (_background) _background->setContentSize(size);
}

std::size_t EditBox::lengthLimit() const {
    return _maxLength > 0 ? static_cast<std::size_t>(_maxLength) : std::string::npos;
}

// Cuts by characters, not bytes: with a limit of 3, "abcd" is stored as "abc".
void EditBox::setText(const std::string& text) {
    _text = utf8Prefix(text, lengthLimit());
}

// The name is stored even when the size is refused; the former size then stays.
void EditBox::setFont(const std::string& name, float size) {
    _fontName = name;
    setFontSize(size);
}

void EditBox::setFontSize(float size) {
    if (std::isfinite(size) && size > 0.f) _fontSize = size;
}

void EditBox::setPlaceholderFont(const std::string& name, float size) {
    _placeholderFontName = name;
    setPlaceholderFontSize(size);
}

void EditBox::setPlaceholderFontSize(float size) {
    if (std::isfinite(size) && size > 0.f) _placeholderFontSize = size;
}

void EditBox::setMaxLength(int length) {
    _maxLength = length;
    // Cuts the present text to the new limit without telling the delegate. Raising the limit later
    // does not bring the lost characters back.
    if (_maxLength > 0) setText(_text);
}

// Opening a box that already holds the keyboard returns true without a second begin message. The
// result is false if the delegate closes the keyboard while being told of the begin.
bool EditBox::openKeyboard() {
    if (!isEnabled()) return false;
    return Keyboard::getInstance()->attach(this);
}

void EditBox::closeKeyboard() {
    // The keyboard is shared, so without this check a box could close it for another field.
    if (isEditing()) Keyboard::getInstance()->detach();
}

bool EditBox::isEditing() const {
    return Keyboard::getInstance()->isAttachedTo(this);
}

void EditBox::onExit() {
    RefPtr<EditBox> hold(this);
    // Closed before the base class leaves, so the delegate hears of the end before Widget::onExit
    // does its part.
    closeKeyboard();
    Widget::onExit();
}

void EditBox::handleRelease() {
    RefPtr<EditBox> hold(this);
    Widget::handleRelease();
    // A handler run by the base class may have taken the box off the scene; it must not take the
    // focus then.
    if (isRunning()) setFocused(true);
}

void EditBox::onFocusChanged(bool focused) {
    if (!focused) {
        closeKeyboard();
    } else if (isRunning()) {
        openKeyboard();
    }
}

void EditBox::keyboardDidAttach() {
    RefPtr<EditBox> hold(this);
    if (_delegate) _delegate->editBoxEditingDidBegin(this);
}

void EditBox::keyboardDidDetach() {
    RefPtr<EditBox> hold(this);
    if (_delegate) _delegate->editBoxEditingDidEnd(this);
}

void EditBox::textChanged() {
    RefPtr<EditBox> hold(this);
    if (_delegate) _delegate->editBoxTextChanged(this, _text);
}

void EditBox::keyboardInsertText(const std::string& text) {
    // Nothing is reported when the append returns false.
    if (!isEnabled() || !utf8AppendWithin(_text, text, lengthLimit())) return;
    textChanged();
}

void EditBox::keyboardDeleteBackward() {
    if (!isEnabled() || _text.empty()) return;
    _text = utf8DropLast(_text);
    textChanged();
}

void EditBox::keyboardReturn() {
    if (_inputMode == InputMode::ANY) {
        // Goes through keyboardInsertText so that a line break also obeys the enabled check and
        // the length limit.
        keyboardInsertText("\n");
        return;
    }
    RefPtr<EditBox> hold(this);
    // Detaching calls keyboardDidDetach at once, so the end message comes before the return
    // message. The delegate is read again afterwards, as that handler may have changed it.
    closeKeyboard();
    if (_delegate) _delegate->editBoxReturn(this);
}

void EditBox::copyKindProperties(Widget* model) {
    auto* box = static_cast<EditBox*>(model);
    _text = box->_text;
    _fontName = box->_fontName;
    _fontSize = box->_fontSize;
    _fontColor = box->_fontColor;
    _placeholder = box->_placeholder;
    _placeholderFontName = box->_placeholderFontName;
    _placeholderFontSize = box->_placeholderFontSize;
    _placeholderColor = box->_placeholderColor;
    _maxLength = box->_maxLength;
    _inputMode = box->_inputMode;
    _inputFlag = box->_inputFlag;
    _returnType = box->_returnType;
    _delegate = box->_delegate;
    if (box->_background) {
        // The copy gets a new sprite with the same frame and insets, since a node can have only
        // one parent.
        setBackground(Scale9Sprite::createWithSpriteFrame(box->_background->getSpriteFrame(),
                                                          box->_background->getCapInsets()));
    }
}

void EditBox::copyChildrenFrom(Widget* model) {
    auto* box = static_cast<EditBox*>(model);
    for (Node* child : model->getChildren()) {
        // copyKindProperties has already made the copy's background; cloning this child too would
        // give it a second one.
        if (child == box->_background.get()) continue;
        if (Node* copy = cloneNodeTree(child)) addChild(copy);
    }
}

void EditBox::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target) return;
    const bool typed = !_text.empty();
    if (!typed && _placeholder.empty()) return;
    std::string shown = typed ? _text : _placeholder;
    if (typed && _inputFlag == InputFlag::PASSWORD) {
        std::string dots;
        // One dot for each character, not each byte: "añb" takes four bytes but shows three dots.
        // The placeholder is never masked.
        for (std::size_t n = utf8Length(sanitizeUtf8(_text)); n > 0; --n) dots += "\xE2\x97\x8F";  // U+25CF
        shown = dots;
    }
    const std::string& fontName = typed ? _fontName : _placeholderFontName;
    const float fontSize = typed ? _fontSize : _placeholderFontSize;
    Font* font = Font::forName(fontName);
    const TextLayout layout = layoutText(font, sanitizeUtf8(shown), fontSize);
    RenderTexture::TextStyle style;
    style.vAlignment = TextVAlignment::CENTER;
    style.color = RenderTexture::shade(this, typed ? _fontColor : _placeholderColor);
    // A little in from the background's left edge, as a text box shows it.
    const Size& size = getContentSize();
    // A width of 200 with font size 20 gives min(50, 6.67) = 6.67, leaving about 186.67 for the
    // text. A width of 20 gives min(5, 6.67) = 5, so a narrow box still keeps half its width.
    const float inset = std::min(size.width / 4.f, fontSize / 3.f);
    const AffineTransform toWorld = getNodeToWorldTransform();
    // A text longer than the box is cut at its edges.
    target->pushClip(toWorld.apply(Rect(Vec2::ZERO, size)));
    target->paintText(toWorld, Rect(inset, 0.f, std::max(0.f, size.width - 2.f * inset), size.height), font,
                      fontSize, layout, style);
    // Must pair with pushClip on every path, or the clip would stay on for whatever is drawn next;
    // do not return between the two.
    target->popClip();
}

}  // namespace ui
}  // namespace engine
