#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/Label.h"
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

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!init()) return false;
    _fontName = fontName;
    setFontSize(fontSize);
    setString(text);
    return true;
}

void Text::setString(const std::string& text) {
    _text = text;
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

void Text::setTextAreaSize(const Size& size) {
    _adaptToText = false;
    setContentSize(size);
}

void Text::adaptSize() {
    if (_adaptToText) setContentSize(estimateTextSize(_text, _fontSize));
}

Size Text::estimateTextSize(const std::string& text, float fontSize) {
    const std::string clean = sanitizeUtf8(text);
    float widest = 0.f;
    float line = 0.f;
    int lines = 1;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const auto c = static_cast<unsigned char>(clean[i]);
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0.f;
            ++lines;
        } else if ((c & 0xC0) != 0x80) {
            line += Label::ADVANCE_PER_FONT_SIZE * fontSize;
        }
    }
    widest = std::max(widest, line);
    return Size(widest, static_cast<float>(lines) * Label::LINE_HEIGHT_PER_FONT_SIZE * fontSize);
}

void Text::copyKindProperties(Widget* model) {
    auto* text = static_cast<Text*>(model);
    _fontName = text->_fontName;
    _fontSize = text->_fontSize;
    _textColor = text->_textColor;
    _adaptToText = text->_adaptToText;
    _text = text->_text;
    if (_adaptToText) {
        adaptSize();
    } else {
        setContentSize(text->getContentSize());
    }
}

// No glyphs: the text's box in its colour.
void Text::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target || _text.empty()) return;
    target->paintColor(getNodeToWorldTransform(), Rect(Vec2::ZERO, getContentSize()),
                       RenderTexture::shade(this, _textColor));
}

}  // namespace ui
}  // namespace engine
