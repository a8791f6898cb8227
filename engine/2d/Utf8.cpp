/*
 * Measures, cleans and cuts UTF-8 text byte by byte, without decoding code points. One function
 * checks sequences strictly, and the sanitizer keeps just what it accepts. The counting and
 * cutting functions only tell continuation bytes (10xxxxxx) from others, so their results are
 * exact code points when the text is well formed.
 */
#include "engine/2d/Utf8.h"

namespace engine {

std::size_t utf8SequenceLength(const std::string& s, std::size_t i) {
    if (i >= s.size()) return 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // Range for the second byte, narrowed below for some leads; later bytes take the full 80 to
    // BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so they end at 0 like a stray
    // continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(i + k);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) return 0;
    }
    return length;
}

std::string sanitizeUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8SequenceLength(text, i);
        // Drops one byte and retries at the next: in E2 82 41 the first two go and 41 stays.
        if (n == 0) {
            ++i;
            continue;
        }
        out.append(text, i, n);
        i += n;
    }
    return out;
}

std::size_t utf8Length(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string utf8Prefix(const std::string& text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut falls at the start of the first unwanted code point, so the last kept one is
            // whole.
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

std::string utf8DropLast(const std::string& text) {
    if (text.empty()) return text;
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return text.substr(0, i);
}

bool utf8AppendWithin(std::string& text, const std::string& piece, std::size_t limit) {
    if (piece.empty()) return false;
    if (limit == std::string::npos) {
        text += piece;
        return true;
    }
    const std::size_t length = utf8Length(text);
    if (length >= limit) return false;
    // With a limit of 5 and 3 code points present, at most 2 are taken from the piece.
    const std::string fitting = utf8Prefix(piece, limit - length);
    if (fitting.empty()) return false;
    text += fitting;
    return true;
}

}  // namespace engine
