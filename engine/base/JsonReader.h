#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "engine/base/Value.h"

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

// The same text straight into a value tree, as the document read by readJson turns into one:
// strings and keys up to their first NUL, a repeated key's last value kept, integers that fit
// an int as INTEGER, other 64-bit signed ones as INT64, 2^63 .. 2^64 - 1 as null, every other
// number as DOUBLE. On failure value is null.
bool readJson(const char* text, std::size_t size, Value& value, const JsonReadOptions& options = JsonReadOptions(),
              std::string* error = nullptr);

// --- the reader's events, for a handler of one's own (readJsonEvents below)

// A number under the rules above; false refuses the text.
struct JsonNumber {
    enum class Kind { INT64, UINT64, DOUBLE } kind = Kind::DOUBLE;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
};
bool readJsonNumber(const char* s, std::size_t n, bool nanAndInfinity, JsonNumber& number);

// A handler for readJsonEvents that builds the value tree readJson(..., Value&) gives: each
// open container is built in place on a stack and moved into its parent when it closes.
class JsonValueBuilder {
public:
    bool Null() { return add(Value()); }
    bool Bool(bool b) { return add(Value(b)); }
    bool Number(const JsonNumber& n);
    bool String(const char* s, rapidjson::SizeType n);
    bool Key(const char* s, rapidjson::SizeType n);
    bool StartObject();
    bool StartArray();
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    Value& root() { return _root; }

private:
    struct Open {
        Value value;      // an object's map, filled as its members come
        std::string key;  // the member being read, in an object
        std::size_t first;  // an array's first element in _elements
        bool object;
    };

    bool add(Value&& value);
    bool close();

    std::vector<Open> _open;
    // The elements of the open arrays, innermost last: each array is made at its full size
    // when it closes.
    std::vector<Value> _elements;
    Value _root;
};

namespace detail {

// Puts the depth bound and the number rules between rapidjson's reader and a handler with
// Null, Bool, Number(const JsonNumber&), String(s, n), Key(s, n), StartObject,
// EndObject(members), StartArray, EndArray(elements) (each returning false to stop).
template <typename Handler>
class JsonEventFilter {
public:
    JsonEventFilter(Handler& handler, const JsonReadOptions& options) : _handler(handler), _options(options) {}

    bool Null() { return _handler.Null(); }
    bool Bool(bool b) { return _handler.Bool(b); }
    bool Int(int) { return false; }  // numbers come as text (RawNumber)
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }
    bool String(const char* s, rapidjson::SizeType n, bool) { return _handler.String(s, n); }
    bool Key(const char* s, rapidjson::SizeType n, bool) { return _handler.Key(s, n); }
    bool StartObject() { return enter() && _handler.StartObject(); }
    bool EndObject(rapidjson::SizeType members) { --_depth; return _handler.EndObject(members); }
    bool StartArray() { return enter() && _handler.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { --_depth; return _handler.EndArray(elements); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        JsonNumber number;
        return readJsonNumber(s, n, _options.nanAndInfinity, number) && _handler.Number(number);
    }

    bool tooDeep() const { return _tooDeep; }

private:
    bool enter() {
        if (++_depth <= _options.maxDepth) return true;
        _tooDeep = true;
        return false;
    }

    Handler& _handler;
    const JsonReadOptions& _options;
    int _depth = 0;
    bool _tooDeep = false;
};

// The calling thread's reader: its buffer is kept from one text to the next.
struct ThreadReader {
    rapidjson::Reader reader;
    bool busy = false;
};
ThreadReader& threadReader();

// Fills error for a failed parse; false always.
bool jsonFailure(std::string* error, bool tooDeep, const rapidjson::ParseResult& result, int maxDepth);
bool jsonTrailingText(std::string* error, std::size_t at);

}  // namespace detail

// Runs the whole text through handler, with the rules of readJson: false (error saying why)
// for an empty, malformed or too deeply nested text, or one with text after its root (a NUL
// byte ends what is read).
template <typename Handler>
bool readJsonEvents(const char* text, std::size_t size, Handler& handler,
                    const JsonReadOptions& options = JsonReadOptions(), std::string* error = nullptr) {
    if (!text || size == 0) {
        if (error) *error = "empty text";
        return false;
    }
    rapidjson::MemoryStream stream(text, size);
    detail::JsonEventFilter<Handler> filter(handler, options);
    const auto parse = [&](rapidjson::Reader& reader) {
        constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
        constexpr unsigned kNanFlags = kFlags | rapidjson::kParseNanAndInfFlag;
        return options.nanAndInfinity ? reader.Parse<kNanFlags>(stream, filter) : reader.Parse<kFlags>(stream, filter);
    };
    detail::ThreadReader& shared = detail::threadReader();
    rapidjson::ParseResult result;
    if (shared.busy) {
        rapidjson::Reader own;  // a text read while another is: never in the engine's own handlers
        result = parse(own);
    } else {
        shared.busy = true;
        result = parse(shared.reader);
        shared.busy = false;
    }
    if (result.IsError()) return detail::jsonFailure(error, filter.tooDeep(), result, options.maxDepth);
    // The stream reads a NUL byte as its end: anything after one is text left over.
    if (stream.Tell() != size) return detail::jsonTrailingText(error, stream.Tell());
    return true;
}

}  // namespace engine
