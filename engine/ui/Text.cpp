/*
 * Keeps a string with its font, size and colour, and paints it centred in the node's content box.
 * Setters that affect the measurements go through adaptSize(), which resizes the node unless a
 * fixed area was set. Measuring and painting both lay out the sanitised text with the same font,
 * so the box fits what is drawn. paintTextInto() holds the painting step apart from the class, so
 * other text widgets can use it with their own colours and alignment.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Font.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Utf8.h"

namespace engine {
namespace ui {

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<Text>(text, fontName, fontSize);
}

bool Text::init() {
    if (!Widget::init()) return false;
    adaptSize();
    return true;
}

// A font size that setFontSize() refuses leaves the default in place, and creation still succeeds.
bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!init()) return false;
    _fontName = fontName;
    setFontSize(fontSize);
    setString(text);
    return true;
}

void Text::setString(const std::string& text) {
    // Measured only when the text changes.
    if (text == _text) return;
    _text = text;
    adaptSize();
}

void Text::setFontName(const std::string& name) {
    _fontName = name;
    adaptSize();
}

void Text::setFontSize(float size) {
    if (!std::isfinite(size) || size <= 0.f) return;
    _fontSize = size;
    adaptSize();
}

void Text::setSizeFollowsText(bool follows) {
    _adaptToText = follows;
    adaptSize();
}

// The flag is cleared first, so later changes of text or font leave this size alone.
void Text::setTextAreaSize(const Size& size) {
    _adaptToText = false;
    setContentSize(size);
}

void Text::adaptSize() {
    if (_adaptToText) setContentSize(estimateTextSize(_text, _fontSize, _fontName));
}

Size Text::estimateTextSize(const std::string& text, float fontSize, const std::string& fontName) {
    // No wrap width is passed, so the text is measured unwrapped. Three lines at a line height of
    // 12 give 36; a layout without lines still counts as one, so an empty text keeps its height.
    const TextLayout layout = layoutText(Font::forName(fontName), sanitizeUtf8(text), fontSize);
    return Size(layout.width, layout.lineHeight * static_cast<float>(std::max<std::size_t>(1, layout.lines.size())));
}

void Text::copyKindProperties(Widget* model) {
    auto* text = static_cast<Text*>(model);
    _fontName = text->_fontName;
    _fontSize = text->_fontSize;
    _textColor = text->_textColor;
    _adaptToText = text->_adaptToText;
    _text = text->_text;
    // The fields above are set directly and measured once here, when text, font and size are all
    // in place.
    if (_adaptToText) {
        adaptSize();
    } else {
        setContentSize(text->getContentSize());
    }
}

void Text::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target || _text.empty()) return;
    // A wrap width of 0 means no wrapping, matching how a following size was measured; a fixed
    // area wraps at its own width.
    paintTextInto(target, this, _text, _fontName, _fontSize, _adaptToText ? 0.f : getContentSize().width,
                  RenderTexture::shade(this, _textColor), TextHAlignment::CENTER, TextVAlignment::CENTER);
}

// Target and node are used unchecked, so callers must make sure that both exist.
void paintTextInto(RenderTexture* target, const Node* node, const std::string& text, const std::string& fontName,
                   float fontSize, float wrapWidth, const Color4F& color, TextHAlignment hAlignment,
                   TextVAlignment vAlignment) {
    Font* font = Font::forName(fontName);
    const TextLayout layout = layoutText(font, sanitizeUtf8(text), fontSize, wrapWidth);
    RenderTexture::TextStyle style;
    style.color = color;
    style.hAlignment = hAlignment;
    style.vAlignment = vAlignment;
    target->paintText(node->getNodeToWorldTransform(), Rect(Vec2::ZERO, node->getContentSize()), font, fontSize,
                      layout, style);
}

}  // namespace ui
}  // namespace engine
