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
        const std::size_t n = std::max<std::size_t>(1, utf8SequenceLength(text, i));
        lengths.push_back(n);
        i += n;
    }
    return lengths;
}

// Wraps one paragraph at perLine code points (0: no wrapping): its line count and its widest
// line in code points, trailing spaces left out.
void wrapParagraph(const std::string& line, int perLine, int* lines, int* widest) {
    const std::vector<std::size_t> lengths = codePoints(line);
    std::vector<bool> isSpace;
    isSpace.reserve(lengths.size());
    std::size_t at = 0;
    for (std::size_t n : lengths) {
        isSpace.push_back(n == 1 && line[at] == ' ');
        at += n;
    }
    const int count = static_cast<int>(lengths.size());
    if (perLine <= 0 || count <= perLine) {
        *lines = 1;
        *widest = count;
        return;
    }
    int lineCount = 0;
    int maxWidth = 0;
    int start = 0;
    while (start < count) {
        int end = std::min(count, start + perLine);
        if (end < count) {
            // Break at the last space within reach; a word longer than a line is cut.
            int brk = end;
            while (brk > start && !isSpace[static_cast<std::size_t>(brk)]) --brk;
            if (brk > start) end = brk;
        }
        int width = end - start;
        while (width > 0 && isSpace[static_cast<std::size_t>(start + width - 1)]) --width;
        maxWidth = std::max(maxWidth, width);
        ++lineCount;
        start = end;
        while (start < count && isSpace[static_cast<std::size_t>(start)]) ++start;
    }
    *lines = std::max(1, lineCount);
    *widest = maxWidth;
}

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
    static std::set<std::string> reported;
    if (!fontFile.empty() && !FileUtils::getInstance()->isFileExist(fontFile) &&
        reported.insert(fontFile).second) {
        log("Label: font file \"%s\" not found; measuring with the default metrics", fontFile.c_str());
    }
    _fontFile = fontFile;
    _fontName.clear();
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

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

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
    _fontSize = sane(size, _fontSize);
    relayout();
}

void Label::enableOutline(const Color4B& color, int size) {
    _outlineColor = color;
    _outlineSize = size > 0 ? size : 0;
    relayout();
}

void Label::enableShadow(const Color4B&, const Size&, int) {
    _shadow = true;
}

void Label::disableEffects() {
    _shadow = false;
    _outlineSize = 0;
    relayout();
}

void Label::relayout() {
    const float advance = _fontSize * ADVANCE_PER_FONT_SIZE;
    const float wrapWidth = _dimensions.width > 0.f ? _dimensions.width : _maxLineWidth;
    int perLine = 0;
    if (wrapWidth > 0.f && advance > 0.f) {
        perLine = std::max(1, static_cast<int>(std::floor(wrapWidth / advance + 1e-4f)));
    }
    int lines = 0;
    int widest = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = _text.find('\n', start);
        const std::string paragraph =
            _text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        int paragraphLines = 1;
        int paragraphWidest = 0;
        wrapParagraph(paragraph, perLine, &paragraphLines, &paragraphWidest);
        lines += paragraphLines;
        widest = std::max(widest, paragraphWidest);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (_text.empty()) lines = 0;
    _numLines = lines;
    const float outline = 2.f * static_cast<float>(_outlineSize);
    _textSize = Size(widest > 0 ? widest * advance + outline : 0.f,
                     lines > 0 ? lines * getLineHeight() + outline : 0.f);
    Size content = _textSize;
    if (_dimensions.width > 0.f) content.width = _dimensions.width;
    if (_dimensions.height > 0.f) content.height = _dimensions.height;
    setContentSize(content);
}

// No glyphs: the text's box in its colour.
void Label::draw() {
    RenderTexture* target = RenderTexture::current();
    if (!target || _text.empty()) return;
    target->paintColor(getNodeToWorldTransform(), Rect(Vec2::ZERO, getContentSize()),
                       RenderTexture::shade(this, _textColor));
}

}  // namespace engine
