#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace engine {

// Every JSON text the engine reads (stored files, sheets, scene descriptions, what peers send)
// goes through here: the reader is iterative, so a deep text costs no stack, and nesting deeper
// than the bound is refused like any other malformed text, so it costs no huge tree either.
struct JsonReadOptions {
    static constexpr int kDefaultMaxDepth = 1024;
    // Deepest nesting of arrays and objects accepted.
    int maxDepth = kDefaultMaxDepth;
    // Accepts NaN, Infinity and -Infinity as numbers (the key-value store writes them).
    bool nanAndInfinity = false;
};

// Parses the whole text (nothing but white space after the root) into document. Integers that
// fit 64 bits keep their exact value; every other number reads as its nearest double, and a
// finite literal too large for a double is refused. False for an empty, malformed or too deeply
// nested text; error (when given) then says why and where.
bool readJson(const char* text, std::size_t size, rapidjson::Document& document,
              const JsonReadOptions& options = JsonReadOptions(), std::string* error = nullptr);
inline bool readJson(const std::string& text, rapidjson::Document& document,
                     const JsonReadOptions& options = JsonReadOptions(), std::string* error = nullptr) {
    return readJson(text.data(), text.size(), document, options, error);
}

}  // namespace engine
