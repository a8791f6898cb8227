/*
 * Keeps a text with its style settings and turns them into a laid-out, measured block that is
 * painted into the current render texture. The init functions and the setters that affect
 * measurement store their value and call relayout, which picks the font, wraps the text and
 * updates the content size. draw reuses that stored layout, so a new setting that changes the
 * measurement must call relayout as well.
 */
#include "engine/2d/Label.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/2d/RenderTexture.h"
#include "engine/2d/Utf8.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Byte lengths of the code points of the text; a byte that starts no valid sequence counts alone.
std::vector<std::size_t> codePoints(const std::string& text) {
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < text.size();) {
        // A bad byte has sequence length 0; raising it to 1 keeps the loop moving and matches
        // decodeUtf8, which gives one replacement per bad byte.
        const std::size_t n = std::max<std::size_t>(1, utf8SequenceLength(text, i));
        lengths.push_back(n);
        i += n;
    }
    return lengths;
}

// Rejects NaN, infinities and negatives but lets 0 through, which means "not set" for dimensions
// and wrap widths.
float sane(float v, float fallback) {
    return std::isfinite(v) && v >= 0.f ? v : fallback;
}

}  // namespace

Label* Label::create() {
    return createAutoreleasedBy<Label>([](Label* l) { return l->init(); });
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
    return createAutoreleasedBy<Label>([&](Label* l) {
        return l->initWithTTF(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    return createAutoreleasedBy<Label>([&](Label* l) {
        return l->initWithSystemFont(text, font, fontSize, dimensions, hAlignment, vAlignment);
    });
}

Label::Label() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Label::~Label() = default;

bool Label::init() {
    relayout();
    return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Remembers the missing files already logged, so many labels naming the same one produce a
    // single message.
    static std::set<std::string> reported;
    if (!fontFile.empty() && !FileUtils::getInstance()->isFileExist(fontFile) &&
        reported.insert(fontFile).second) {
        log("Label: font file \"%s\" not found; the system font stands in", fontFile.c_str());
    }
    _fontFile = fontFile;
    _fontName.clear();
    // The empty font name makes initWithSystemFont leave the file just stored in _fontFile alone;
    // a non-empty name would clear it.
    return initWithSystemFont(text, "", fontSize, dimensions, hAlignment, vAlignment);
}

bool Label::initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment,
                               TextVAlignment vAlignment) {
    if (!font.empty()) {
        _fontName = font;
        _fontFile.clear();
    }
    _text = text;
    _fontSize = sane(fontSize, 12.f);
    _dimensions = Size(sane(dimensions.width, 0.f), sane(dimensions.height, 0.f));
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    relayout();
    return true;
}

void Label::setSystemFontName(const std::string& font) {
    _fontName = font;
    relayout();
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

// Counts the stored text, newlines included, so wrapping does not change it.
int Label::getStringLength() const {
    return static_cast<int>(codePoints(_text).size());
}

void Label::setDimensions(float width, float height) {
    _dimensions = Size(sane(width, 0.f), sane(height, 0.f));
    relayout();
}

void Label::setMaxLineWidth(float width) {
    _maxLineWidth = sane(width, 0.f);
    relayout();
}

void Label::setSystemFontSize(float size) {
    // An unusable size keeps the current one. A size of 0 is accepted and leaves the label without
    // lines.
    _fontSize = sane(size, _fontSize);
    relayout();
}

// The outline widens the measured text, so the layout is refreshed. A size of 0 or less turns the
// outline off.
void Label::enableOutline(const Color4B& color, int size) {
    _outlineColor = color;
    _outlineSize = size > 0 ? size : 0;
    relayout();
}

// The shadow takes no part in the content size, so no relayout is needed. Offsets may be negative;
// one that is not finite becomes 0 on its own axis.
void Label::enableShadow(const Color4B& color, const Size& offset, int) {
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = Size(std::isfinite(offset.width) ? offset.width : 0.f,
                         std::isfinite(offset.height) ? offset.height : 0.f);
}

void Label::disableEffects() {
    _shadow = false;
    _outlineSize = 0;
    relayout();
}

// A font file takes precedence over a font name. Font::forName caches its answers, so asking on
// each relayout is cheap.
void Label::resolveFont() {
    _font = Font::forName(_fontFile.empty() ? _fontName : _fontFile);
}

void Label::relayout() {
    resolveFont();
    // The width in the dimensions overrides the maximum line width. Only the former also fixes the
    // content width; the latter just wraps.
    const float wrapWidth = _dimensions.width > 0.f ? _dimensions.width : _maxLineWidth;
    _layout = layoutText(_font, _text, _fontSize, wrapWidth);
    _numLines = static_cast<int>(_layout.lines.size());
    // The outline adds its size on both sides: a 100 by 24 text with outline 2 measures 104 by 28.
    // A text with no width or no lines stays at 0 on that axis.
    const float outline = 2.f * static_cast<float>(_outlineSize);
    _textSize = Size(_layout.width > 0.f ? _layout.width + outline : 0.f,
                     _numLines > 0 ? _layout.height() + outline : 0.f);
    Size content = _textSize;
    if (_dimensions.width > 0.f) content.width = _dimensions.width;
    if (_dimensions.height > 0.f) content.height = _dimensions.height;
    setContentSize(content);
}

void Label::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target || _layout.lines.empty()) return;
    RenderTexture::TextStyle style;
    style.hAlignment = _hAlignment;
    style.vAlignment = _vAlignment;
    style.color = RenderTexture::shade(this, _textColor);
    const float outline = static_cast<float>(_outlineSize);
    // Takes back the margin relayout added: content of 104 by 28 with outline 2 gives a box at (2,
    // 2) of 100 by 24. The clamp keeps small fixed dimensions from giving a negative size.
    const Rect box(outline, outline, std::max(0.f, getContentSize().width - 2.f * outline),
                   std::max(0.f, getContentSize().height - 2.f * outline));
    const AffineTransform toWorld = getNodeToWorldTransform();
    // The shadow is painted first so that the text covers it, and its style is copied before the
    // outline is set below, so it does not take those settings.
    if (_shadow) {
        RenderTexture::TextStyle shadow = style;
        shadow.color = RenderTexture::shade(this, _shadowColor);
        target->paintText(toWorld, Rect(box.origin + Vec2(_shadowOffset.width, _shadowOffset.height), box.size), _font,
                          _fontSize, _layout, shadow);
    }
    style.outlineWidth = outline;
    style.outlineColor = RenderTexture::shade(this, _outlineColor);
    target->paintText(toWorld, box, _font, _fontSize, _layout, style);
}

}  // namespace engine
