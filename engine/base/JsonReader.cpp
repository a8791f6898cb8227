#include "engine/base/JsonReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace engine {

namespace {

// Hands the reader's events to a document, refusing nesting deeper than the bound, and
// converts the numbers itself: rapidjson's own conversion is off by a unit in the last place
// for many doubles (a double written and read back came back changed), and its full-precision
// one is undefined for a zero with a large negative exponent.
class DocumentBuilder {
public:
    DocumentBuilder(rapidjson::Document& document, const JsonReadOptions& options)
        : _document(document), _options(options) {}

    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Int(int i) { return _document.Int(i); }
    bool Uint(unsigned u) { return _document.Uint(u); }
    bool Int64(std::int64_t i) { return _document.Int64(i); }
    bool Uint64(std::uint64_t u) { return _document.Uint64(u); }
    bool Double(double d) { return _document.Double(d); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return _document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return _document.Key(s, n, copy); }
    bool StartObject() { return enter() && _document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) { --_depth; return _document.EndObject(members); }
    bool StartArray() { return enter() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { --_depth; return _document.EndArray(elements); }

    // The reader has checked the number's syntax (NaN and Infinity only when allowed).
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const char* end = s + n;
        bool integer = n > 0;
        bool literal = false;
        for (const char* c = s; c != end; ++c) {
            if (*c == '.' || *c == 'e' || *c == 'E') integer = false;
            if (*c == 'N' || *c == 'I') literal = true;
        }
        if (literal) {
            integer = false;
            if (!_options.nanAndInfinity) return false;
        }
        if (integer) {
            if (*s == '-') {
                std::int64_t value = 0;
                if (std::from_chars(s, end, value).ec == std::errc()) return _document.Int64(value);
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(s, end, value).ec == std::errc()) return _document.Uint64(value);
            }
        }
        // Correctly rounded; a value too small for a double reads as its nearest one (or zero),
        // one too large is refused as rapidjson refuses it.
        const std::string text(s, n);
        const double value = std::strtod(text.c_str(), nullptr);
        if (std::isinf(value) && !literal) return false;
        return _document.Double(value);
    }

    bool tooDeep() const { return _tooDeep; }

private:
    bool enter() {
        if (++_depth <= _options.maxDepth) return true;
        _tooDeep = true;
        return false;
    }

    rapidjson::Document& _document;
    const JsonReadOptions& _options;
    int _depth = 0;
    bool _tooDeep = false;
};

}  // namespace

bool readJson(const char* text, std::size_t size, rapidjson::Document& document, const JsonReadOptions& options,
              std::string* error) {
    document.SetNull();
    if (!text || size == 0) {
        if (error) *error = "empty text";
        return false;
    }
    rapidjson::MemoryStream stream(text, size);
    rapidjson::ParseResult result;
    bool tooDeep = false;
    auto generator = [&](rapidjson::Document& handler) {
        DocumentBuilder builder(handler, options);
        rapidjson::Reader reader;
        constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
        constexpr unsigned kNanFlags = kFlags | rapidjson::kParseNanAndInfFlag;
        result = options.nanAndInfinity ? reader.Parse<kNanFlags>(stream, builder)
                                        : reader.Parse<kFlags>(stream, builder);
        tooDeep = builder.tooDeep();
        return !result.IsError();
    };
    document.Populate(generator);
    if (result.IsError()) {
        if (error) {
            *error = tooDeep ? "nested deeper than " + std::to_string(options.maxDepth) + " levels"
                             : std::string(rapidjson::GetParseError_En(result.Code()));
            *error += " at byte " + std::to_string(result.Offset());
        }
        document.SetNull();
        return false;
    }
    // The stream reads a NUL byte as its end: anything after one is text left over.
    if (stream.Tell() != size) {
        if (error) *error = "text after the root at byte " + std::to_string(stream.Tell());
        document.SetNull();
        return false;
    }
    return true;
}

}  // namespace engine
