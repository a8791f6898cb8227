#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A font face read by FreeType, for measuring text and painting its glyphs.
//
// Names are resolved the way scenes and code write them ("fonts/bold.ttf", "Arial", ""): a
// font file found on the search paths when FreeType can read it; otherwise the system's DejaVu
// Sans, its bold face for a name that says "bold". A face is opened once per file and kept for
// the process. Metrics are per em (multiply by the font size); advances are read unhinted, so a
// text measures the same at every size and on every frame. A code point the face has no glyph
// for takes the face's missing-glyph box; text is not shaped (no ligatures or joined scripts).
// UI thread only.
class Font {
public:
    // Never null. When no font file can be read at all, a face-less font measures every code
    // point 0.6 em wide and 1.2 em high and paints nothing.
    static Font* forName(const std::string& name);

    // A glyph's coverage (0..255, rows from the top) at one pixel size, placed from the pen:
    // `left` pixels right of it, its top row `top` pixels above the baseline.
    struct Glyph {
        int width = 0;
        int rows = 0;
        int left = 0;
        int top = 0;
        std::vector<std::uint8_t> coverage;
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The file the face was read from ("" without a face).
    const std::string& getPath() const { return _path; }
    bool hasFace() const { return _face != nullptr; }
    bool hasGlyph(char32_t codePoint) const;

    float advance(char32_t codePoint);
    float lineHeight() const { return _lineHeight; }
    float ascent() const { return _ascent; }

    // The glyph at pixelSize pixels per em (1..kMaxPixelSize); kept until too many are kept.
    // Null without a face.
    const Glyph* glyph(char32_t codePoint, int pixelSize);
    static constexpr int kMaxPixelSize = 512;

private:
    struct Face;
    Font(std::string path, Face* face);

    std::string _path;
    Face* _face = nullptr;
    float _lineHeight = 1.2f;
    float _ascent = 0.95f;
    float _asciiAdvance[128] = {};
    std::unordered_map<char32_t, float> _advances;
    std::unordered_map<std::uint64_t, std::unique_ptr<Glyph>> _glyphs;
    std::size_t _glyphBytes = 0;
};

// A text laid out in lines with one font at one size, in points: paragraphs split at "\n";
// with a wrap width (> 0) a line breaks at the last space that keeps it within the width, and
// a word wider than the width is cut where it stops fitting (at least one code point a line).
// Trailing spaces do not count to a line's width. Bytes that are not well-formed UTF-8 stand
// one U+FFFD each.
struct TextLayout {
    struct Line {
        std::u32string text;
        float width = 0.f;
    };
    std::vector<Line> lines;
    float width = 0.f;   // of the widest line
    float lineHeight = 0.f;
    float ascent = 0.f;  // the first baseline below the top
    float height() const { return lineHeight * static_cast<float>(lines.size()); }
};

// An empty text has no lines.
TextLayout layoutText(Font* font, const std::string& text, float fontSize, float wrapWidth = 0.f);
// The code points of UTF-8 text, a bad byte giving U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace engine
