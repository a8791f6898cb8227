#include "engine/base/JsonReader.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include <rapidjson/error/en.h>

#include "engine/base/Value.h"

namespace engine {

// The numbers are converted here, not by rapidjson: its own conversion is off by a unit in the
// last place for many doubles (a double written and read back came back changed), and its
// full-precision one is undefined for a zero with a large negative exponent.
bool readJsonNumber(const char* s, std::size_t n, bool nanAndInfinity, JsonNumber& number) {
    // The reader has checked the number's syntax (NaN and Infinity only when allowed): an
    // integer is one that parses to its end, in range; a literal starts with N or I.
    const char* end = s + n;
    const char lead = n == 0 ? '\0' : *s == '-' && n > 1 ? s[1] : *s;
    const bool literal = lead == 'N' || lead == 'I';
    if (literal && !nanAndInfinity) return false;
    if (!literal && n > 0) {
        if (*s == '-') {
            std::int64_t value = 0;
            const std::from_chars_result parsed = std::from_chars(s, end, value);
            if (parsed.ec == std::errc() && parsed.ptr == end) {
                number.kind = JsonNumber::Kind::INT64;
                number.i = value;
                return true;
            }
        } else {
            std::uint64_t value = 0;
            const std::from_chars_result parsed = std::from_chars(s, end, value);
            if (parsed.ec == std::errc() && parsed.ptr == end) {
                number.kind = JsonNumber::Kind::UINT64;
                number.u = value;
                return true;
            }
        }
    }
    number.kind = JsonNumber::Kind::DOUBLE;
    // Correctly rounded either way; strtod (on a copy, as it needs the NUL) takes the literals
    // and the values beyond a double's range: one too small reads as its nearest (or zero),
    // one too large is refused as rapidjson refuses it.
    if (!literal) {
        double value = 0;
        const std::from_chars_result parsed = std::from_chars(s, end, value);
        if (parsed.ec == std::errc() && parsed.ptr == end) {
            number.d = value;
            return true;
        }
    }
    const std::string text(s, n);
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isinf(value) && !literal) return false;
    number.d = value;
    return true;
}

namespace detail {

ThreadReader& threadReader() {
    thread_local ThreadReader reader;
    return reader;
}

bool jsonFailure(std::string* error, bool tooDeep, const rapidjson::ParseResult& result, int maxDepth) {
    if (error) {
        *error = tooDeep ? "nested deeper than " + std::to_string(maxDepth) + " levels"
                         : std::string(rapidjson::GetParseError_En(result.Code()));
        *error += " at byte " + std::to_string(result.Offset());
    }
    return false;
}

bool jsonTrailingText(std::string* error, std::size_t at) {
    if (error) *error = "text after the root at byte " + std::to_string(at);
    return false;
}

}  // namespace detail

namespace {

// Hands the filtered events to a document.
class DocumentBuilder {
public:
    explicit DocumentBuilder(rapidjson::Document& document) : _document(document) {}

    bool Null() { return _document.Null(); }
    bool Bool(bool b) { return _document.Bool(b); }
    bool Number(const JsonNumber& n) {
        switch (n.kind) {
            case JsonNumber::Kind::INT64: return _document.Int64(n.i);
            case JsonNumber::Kind::UINT64: return _document.Uint64(n.u);
            case JsonNumber::Kind::DOUBLE:
            default: return _document.Double(n.d);
        }
    }
    bool String(const char* s, rapidjson::SizeType n) { return _document.String(s, n, true); }
    bool Key(const char* s, rapidjson::SizeType n) { return _document.Key(s, n, true); }
    bool StartObject() { return _document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) { return _document.EndObject(members); }
    bool StartArray() { return _document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return _document.EndArray(elements); }

private:
    rapidjson::Document& _document;
};

std::size_t lengthToNul(const char* s, std::size_t n) {
    const void* nul = std::memchr(s, 0, n);
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - s) : n;
}

}  // namespace

bool JsonValueBuilder::Number(const JsonNumber& n) {
    switch (n.kind) {
        case JsonNumber::Kind::INT64:
            if (n.i >= INT_MIN && n.i <= INT_MAX) return add(Value(static_cast<int>(n.i)));
            return add(Value(static_cast<long long>(n.i)));
        case JsonNumber::Kind::UINT64:
            if (n.u <= static_cast<std::uint64_t>(INT_MAX)) return add(Value(static_cast<int>(n.u)));
            if (n.u <= static_cast<std::uint64_t>(INT64_MAX)) return add(Value(static_cast<long long>(n.u)));
            return add(Value());  // 2^63 .. 2^64 - 1 has no kind of its own
        case JsonNumber::Kind::DOUBLE:
        default: return add(Value(n.d));
    }
}

bool JsonValueBuilder::String(const char* s, rapidjson::SizeType n) {
    return add(Value(std::string(s, lengthToNul(s, n))));
}

bool JsonValueBuilder::Key(const char* s, rapidjson::SizeType n) {
    _open.back().key.assign(s, lengthToNul(s, n));
    return true;
}

bool JsonValueBuilder::StartObject() {
    _open.push_back(Open{Value(ValueMap()), std::string(), 0, true});
    return true;
}

bool JsonValueBuilder::StartArray() {
    _open.push_back(Open{Value(), std::string(), _elements.size(), false});
    return true;
}

bool JsonValueBuilder::add(Value&& value) {
    if (_open.empty()) {
        _root = std::move(value);
        return true;
    }
    Open& top = _open.back();
    if (top.object) {
        // A repeated key keeps its last value; keys mostly come in order, so the hint holds.
        ValueMap& map = top.value.asValueMap();
        map.insert_or_assign(map.end(), top.key, std::move(value));
    } else {
        _elements.push_back(std::move(value));
    }
    return true;
}

bool JsonValueBuilder::close() {
    Open& top = _open.back();
    Value done;
    if (top.object) {
        done = std::move(top.value);
    } else {
        const auto first = _elements.begin() + static_cast<std::ptrdiff_t>(top.first);
        done = Value(ValueVector(std::make_move_iterator(first), std::make_move_iterator(_elements.end())));
        _elements.erase(first, _elements.end());
    }
    _open.pop_back();
    return add(std::move(done));
}

bool readJson(const char* text, std::size_t size, rapidjson::Document& document, const JsonReadOptions& options,
              std::string* error) {
    document.SetNull();
    bool ok = false;
    auto generator = [&](rapidjson::Document& handler) {
        DocumentBuilder builder(handler);
        ok = readJsonEvents(text, size, builder, options, error);
        return ok;
    };
    document.Populate(generator);
    if (!ok) document.SetNull();
    return ok;
}

bool readJson(const char* text, std::size_t size, Value& value, const JsonReadOptions& options, std::string* error) {
    JsonValueBuilder builder;
    if (!readJsonEvents(text, size, builder, options, error)) {
        value = Value();
        return false;
    }
    value = std::move(builder.root());
    return true;
}

}  // namespace engine
