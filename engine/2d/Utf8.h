#pragma once

#include <cstddef>
#include <string>

namespace engine {

// UTF-8 text helpers for labels, the text widgets and the keyboard stand-in.

// Bytes of the well-formed sequence starting at `at` (no overlong forms, surrogates or code
// points above U+10FFFF), 0 when none starts there.
std::size_t utf8SequenceLength(const std::string& text, std::size_t at);
// The text with every byte that does not belong to a well-formed UTF-8 sequence dropped.
std::string sanitizeUtf8(const std::string& text);
// Code points in well-formed UTF-8 text.
std::size_t utf8Length(const std::string& text);
// The first `count` code points.
std::string utf8Prefix(const std::string& text, std::size_t count);
// The text without its last code point ("" stays "").
std::string utf8DropLast(const std::string& text);
// Appends as much of the piece as keeps the text within `limit` code points (npos: no limit);
// false when nothing was added.
bool utf8AppendWithin(std::string& text, const std::string& piece, std::size_t limit);

}  // namespace engine
