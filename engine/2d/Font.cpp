/*
 * Turns font names and UTF-8 text into measured lines and rendered glyph bitmaps through FreeType.
 * Font::forName resolves a name to a shared Font held in static maps. layoutText decodes the text,
 * splits it at newlines and has wrapParagraph break each paragraph by the widths Font::advance
 * gives, while Font::glyph renders coverage separately, on request. Measuring reads unscaled font
 * units, so it does not depend on the pixel size that glyph last set on the face. The caches are
 * filled on demand and have no locking.
 */
#include "engine/2d/Font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include "engine/2d/Utf8.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#ifndef LUDO_FONT_REGULAR
#define LUDO_FONT_REGULAR "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif
#ifndef LUDO_FONT_BOLD
#define LUDO_FONT_BOLD "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace engine {

namespace {

constexpr float kFallbackAdvance = 0.6f;
constexpr float kFallbackLineHeight = 1.2f;
// Rendered glyphs kept per font before the lot is dropped (a screenshot needs a few hundred),
// and the coverage bytes they may hold together (large sizes take much more each).
constexpr std::size_t kMaxKeptGlyphs = 4096;
constexpr std::size_t kMaxKeptGlyphBytes = 8u << 20;
constexpr char32_t kReplacement = 0xFFFD;

// Starts FreeType on first use and keeps the outcome either way: after a failure later calls
// return null without a new try, so the message is logged once. Nothing here shuts the library
// down, so faces held in static maps can still be closed at program exit.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            log("Font: FreeType did not start; text is measured with fixed metrics and not drawn");
            return static_cast<FT_Library>(nullptr);
        }
        return made;
    }();
    return lib;
}

bool saysBold(const std::string& name) {
    std::string lower(name);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char holds for non-ASCII bytes on many platforms.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("bold") != std::string::npos;
}

}  // namespace

// Owns a FreeType face together with the file bytes behind it. The destructor body runs before the
// members are destroyed, so FT_Done_Face still finds the bytes in place.
struct Font::Face {
    std::vector<unsigned char> bytes;  // FreeType reads the face from here for as long as it lives
    FT_Face face = nullptr;
    int pixelSize = 0;  // the size last set on the face

    ~Face() {
        if (face) FT_Done_Face(face);
    }

    // Null when the bytes are no face FreeType reads.
    static Face* open(std::vector<unsigned char> data) {
        FT_Library lib = library();
        if (!lib || data.empty()) return nullptr;
        auto* f = new Face();
        f->bytes = std::move(data);
        // A face that opens can still be refused: glyph sets arbitrary pixel sizes, which needs a
        // scalable font, and the metrics divide by units_per_EM. Deleting f then closes the face
        // through the destructor.
        if (FT_New_Memory_Face(lib, f->bytes.data(), static_cast<FT_Long>(f->bytes.size()), 0, &f->face) != 0 ||
            !FT_IS_SCALABLE(f->face) || f->face->units_per_EM == 0) {
            delete f;
            return nullptr;
        }
        FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
        return f;
    }
};

// Answers are remembered per name, fallbacks included, so a font file that appears after its name
// was first asked for is not picked up. Two names that resolve to the same path share one Font and
// its caches. The maps own the fonts; callers must not delete them.
Font* Font::forName(const std::string& name) {
    // By the name asked for, then by the file opened: one face per file.
    static std::map<std::string, Font*> byName;
    static std::map<std::string, std::unique_ptr<Font>> byPath;
    auto known = byName.find(name);
    if (known != byName.end()) return known->second;

    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> candidates;
    if (!name.empty()) {
        const std::string full = files->fullPathForFilename(name);
        if (!full.empty()) candidates.push_back(full);
    }
    // The order is the preference: the named file, then the system face matching the name, then
    // the regular face in case the bold one cannot be read. For a name without "bold" the last two
    // are the same path.
    candidates.push_back(saysBold(name) ? LUDO_FONT_BOLD : LUDO_FONT_REGULAR);
    candidates.push_back(LUDO_FONT_REGULAR);

    Font* chosen = nullptr;
    for (const std::string& path : candidates) {
        auto opened = byPath.find(path);
        if (opened != byPath.end()) {
            chosen = opened->second.get();
            break;
        }
        Face* face = Face::open(files->getDataFromFile(path));
        if (!face) continue;
        chosen = byPath.emplace(path, std::unique_ptr<Font>(new Font(path, face))).first->second.get();
        break;
    }
    // The face-less font is stored under the empty path, so names that find no readable file share
    // one instance and the message is logged only when it is made.
    if (!chosen) {
        auto none = byPath.find("");
        if (none == byPath.end()) {
            log("Font: no font file could be read for \"%s\"; text is measured with fixed metrics and not drawn",
                name.c_str());
            none = byPath.emplace("", std::unique_ptr<Font>(new Font("", nullptr))).first;
        }
        chosen = none->second.get();
    }
    byName.emplace(name, chosen);
    return chosen;
}

// Takes ownership of face, which may be null; the defaults from the class then stay. Metrics are
// turned into fractions of an em: a height of 2400 units in a 2000-unit em gives 1.2.
Font::Font(std::string path, Face* face) : _path(std::move(path)), _face(face) {
    if (_face) {
        const FT_Face f = _face->face;
        const float em = static_cast<float>(f->units_per_EM);
        _lineHeight = static_cast<float>(f->height) / em;
        _ascent = static_cast<float>(f->ascender) / em;
        if (!(_lineHeight > 0.f)) _lineHeight = kFallbackLineHeight;
    }
    // A negative slot means "not measured yet". Measured values are clamped to 0 or more, so the
    // two cannot be confused.
    for (char32_t c = 0; c < 128; ++c) _asciiAdvance[c] = -1.f;
}

Font::~Font() {
    delete _face;
}

bool Font::hasGlyph(char32_t codePoint) const {
    return _face && FT_Get_Char_Index(_face->face, codePoint) != 0;
}

float Font::advance(char32_t codePoint) {
    if (!_face) return kFallbackAdvance;
    float* slot = nullptr;
    if (codePoint < 128) {
        slot = &_asciiAdvance[codePoint];
        if (*slot >= 0.f) return *slot;
    } else {
        auto it = _advances.find(codePoint);
        if (it != _advances.end()) return it->second;
    }
    const FT_Face f = _face->face;
    FT_Fixed units = 0;
    const FT_UInt index = FT_Get_Char_Index(f, codePoint);
    // FT_LOAD_NO_SCALE yields font units: 1024 units in a 2048-unit em become 0.5, which is 10
    // points at font size 20. A failed lookup counts as 0 and is cached like any other result.
    if (FT_Get_Advance(f, index, FT_LOAD_NO_SCALE, &units) != 0) units = 0;
    const float em = static_cast<float>(units) / static_cast<float>(f->units_per_EM);
    // Controls take no room; anything else at least a sliver, so a box always shows.
    const float value = codePoint < 0x20 ? 0.f : std::max(em, 0.f);
    if (slot) {
        *slot = value;
    } else {
        _advances.emplace(codePoint, value);
    }
    return value;
}

// A code point that cannot be rendered, or has no pixels such as a space, still gives a non-null
// Glyph with zero width and rows, and that is cached too. The returned pointer belongs to the
// cache: a later call may empty it, so do not hold the pointer across calls.
const Font::Glyph* Font::glyph(char32_t codePoint, int pixelSize) {
    if (!_face || pixelSize < 1 || pixelSize > kMaxPixelSize) return nullptr;
    // The size takes the low 16 bits, which kMaxPixelSize (512) fits, and the code point the bits
    // above: 0x41 at 32 pixels gives 0x410020.
    const std::uint64_t key = (static_cast<std::uint64_t>(codePoint) << 16) | static_cast<std::uint64_t>(pixelSize);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second.get();
    // The limits are tested before the new glyph is added, so the byte total can pass its limit by
    // one glyph; the next uncached request then clears everything.
    if (_glyphs.size() >= kMaxKeptGlyphs || _glyphBytes >= kMaxKeptGlyphBytes) {
        _glyphs.clear();
        _glyphBytes = 0;
    }

    auto out = std::make_unique<Glyph>();
    const FT_Face f = _face->face;
    if (_face->pixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) == 0) _face->pixelSize = pixelSize;
    }
    const FT_UInt index = codePoint < 0x20 ? 0 : FT_Get_Char_Index(f, codePoint);
    if (codePoint >= 0x20 && _face->pixelSize == pixelSize && FT_Load_Glyph(f, index, FT_LOAD_RENDER) == 0) {
        // This bitmap lives in the face's single glyph slot and is overwritten by the next load,
        // hence the copy. Source rows are stepped by pitch, which can differ from the width, while
        // coverage is packed without padding.
        const FT_Bitmap& bitmap = f->glyph->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer && bitmap.width > 0 && bitmap.rows > 0) {
            out->width = static_cast<int>(bitmap.width);
            out->rows = static_cast<int>(bitmap.rows);
            out->left = f->glyph->bitmap_left;
            out->top = f->glyph->bitmap_top;
            out->coverage.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->rows));
            for (int row = 0; row < out->rows; ++row) {
                const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                std::copy(src, src + out->width, out->coverage.begin() + static_cast<std::ptrdiff_t>(row) * out->width);
            }
        }
    }
    _glyphBytes += out->coverage.size();
    return _glyphs.emplace(key, std::move(out)).first->second.get();
}

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8SequenceLength(text, i);
        if (n == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        const auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
        char32_t cp = 0;
        switch (n) {
            case 1: cp = byte(0); break;
            // Lead and continuation bytes lose their marker bits and the rest is joined: C3 A9
            // gives (0x03 << 6) | 0x29 = 0xE9.
            case 2: cp = ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F); break;
            case 3: cp = ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F); break;
            default:
                cp = ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
                break;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

namespace {

// Wraps one paragraph into lines of at most wrap points (0: no wrapping).
void wrapParagraph(Font* font, const std::u32string& para, float size, float wrap, TextLayout* out) {
    const std::size_t count = para.size();
    std::vector<float> adv(count);
    for (std::size_t i = 0; i < count; ++i) adv[i] = font->advance(para[i]) * size;
    const auto widthOf = [&](std::size_t from, std::size_t to) {
        while (to > from && para[to - 1] == U' ') --to;
        float w = 0.f;
        for (std::size_t i = from; i < to; ++i) w += adv[i];
        return w;
    };
    const auto push = [&](std::size_t from, std::size_t to) {
        TextLayout::Line line;
        std::size_t end = to;
        while (end > from && para[end - 1] == U' ') --end;
        line.text = para.substr(from, end - from);
        line.width = widthOf(from, end);
        out->width = std::max(out->width, line.width);
        out->lines.push_back(std::move(line));
    };
    // Written as a negated comparison so that a NaN width also means no wrapping.
    if (!(wrap > 0.f)) {
        push(0, count);
        return;
    }
    // A little slack, so a text measured to a width fits that width again.
    const float limit = wrap + 1e-3f;
    // Example with 6-point advances and a wrap of 30: "ab cd ef" reaches 30 after "cd", the space
    // after it is let through, and "e" would make 42. The line ends at that space as "ab cd",
    // width 30, and the next starts at "ef".
    std::size_t start = 0;
    while (true) {
        float w = 0.f;
        std::size_t end = start;
        std::size_t lastSpace = std::string::npos;
        while (end < count) {
            if (para[end] == U' ') {
                lastSpace = end;
            } else if (w + adv[end] > limit) {
                break;
            }
            w += adv[end];
            ++end;
        }
        if (end < count) {
            // A space at the very start is no break point, as breaking there would give an empty
            // line; the word is then cut where it stops fitting.
            if (lastSpace != std::string::npos && lastSpace > start) {
                end = lastSpace;
            } else if (end == start) {
                end = start + 1;  // not even one code point fits: it gets the line alone
            }
        }
        push(start, end);
        start = end;
        while (start < count && para[start] == U' ') ++start;
        if (start >= count) break;
    }
}

}  // namespace

// A null font or a size that is not positive and finite gives an all-zero layout, while an empty
// text still gets its line height and ascent.
TextLayout layoutText(Font* font, const std::string& text, float fontSize, float wrapWidth) {
    TextLayout layout;
    if (!font || !(fontSize > 0.f) || !std::isfinite(fontSize)) return layout;
    layout.lineHeight = font->lineHeight() * fontSize;
    layout.ascent = font->ascent() * fontSize;
    if (text.empty()) return layout;
    const std::u32string all = decodeUtf8(text);
    std::size_t start = 0;
    // Each newline starts another paragraph, even an empty one: "a\n" gives two lines, the second
    // blank but counted in the height.
    while (true) {
        const std::size_t end = all.find(U'\n', start);
        wrapParagraph(font, all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start),
                      fontSize, wrapWidth, &layout);
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return layout;
}

}  // namespace engine
