/*
 * A value that can hold nothing, a number, a boolean, a string or a container of further values.
 * Strings and containers live on the heap and belong to one Value: copying duplicates the whole
 * tree, while moving hands over the pointer and leaves the source empty. _type alone tells which
 * member of _field is valid, so the two must change together. The readers convert between kinds
 * instead of failing: numbers saturate, text is parsed from its start, and a kind that does not
 * fit gives zero or something empty.
 */
#include "engine/base/Value.h"

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace engine {

const Value Value::Null;

namespace {

// The const container readers return references, so a value of another kind needs an empty object
// that outlives the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

template <typename T>
T clampDouble(double d) {
    // NaN fails both range tests below and would reach the cast, where converting it to an integer
    // is undefined.
    if (std::isnan(d)) return 0;
    // For unsigned types the minimum is 0, so a negative number such as -3.7 becomes 0.
    if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    // max() of 64-bit types is not exactly representable: compare against 2^63 / 2^64.
    if (d >= std::ldexp(1.0, std::numeric_limits<T>::digits)) return std::numeric_limits<T>::max();
    // The number is now in range, which keeps the cast defined. For int the upper limit tested is
    // 2^31, so 2147483647.5 passes and is cut to 2147483647.
    return static_cast<T>(d);  // truncation toward zero
}

template <typename T>
T clampInt64(std::int64_t v) {
    // With an unsigned T this turns every negative number into 0.
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    // Comparing as unsigned lets one test serve signed and unsigned T. A negative v would look
    // huge that way, so v > 0 keeps -5 from becoming the maximum of int.
    if (static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()) && v > 0)
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// The leading decimal integer of a text (after optional spaces and sign), 0 when there is none.
std::int64_t leadingInteger(const std::string& s) {
    // Parsing stops at the first character that does not fit: "12abc" gives 12, "3.9" gives 3 and
    // "abc" gives 0.
    long long v = std::strtoll(s.c_str(), nullptr, 10);  // saturates on overflow
    return static_cast<std::int64_t>(v);
}

double leadingDouble(const std::string& s) {
    // Unlike leadingInteger() this understands fractions and exponents, so the text "1e3" reads as
    // 1000 here but as 1 there.
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? 0.0 : v;
}

// Shortest text that reads back as the same number.
template <typename F>
std::string shortestText(F value, int maxDigits) {
    // NaN is unequal even to itself, so the comparison in the loop could never accept it.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    // Adds significant digits until the text reads back as the same number. For 0.25, one digit
    // gives "0.2", which differs; two digits give "0.25" and the loop ends.
    for (int precision = 1; precision <= maxDigits; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        F back;
        // The text is parsed in the value's own type, so a float is judged at float precision:
        // 0.1f is done at "0.1" instead of needing the digits of its double form.
        if constexpr (std::is_same_v<F, float>) back = std::strtof(buf, nullptr);
        else back = std::strtod(buf, nullptr);
        if (back == value) break;
    }
    return buf;
}

// A value of another kind is never changed by reading it: the caller gets a scratch
// container, emptied on every such call, and writes to it go nowhere.
template <typename Container>
Container& scratch() {
    // There is one container per type and thread. The next mismatched read of the same type clears
    // it, so a reference to it must not be kept.
    thread_local Container container;
    container.clear();
    return container;
}

// BOOLEAN is left out on purpose of the comparison rules: true is not a number and does not equal
// the integer 1.
bool isIntegerKind(Value::Type t) {
    return t == Value::Type::BYTE || t == Value::Type::INTEGER || t == Value::Type::UNSIGNED ||
           t == Value::Type::INT64;
}

bool isFloatingKind(Value::Type t) {
    return t == Value::Type::FLOAT || t == Value::Type::DOUBLE;
}

void appendDescription(std::ostringstream& out, const Value& v, int depth) {
    // Indentation of this level, used for its closing bracket; the elements get two spaces more.
    const std::string pad(static_cast<size_t>(depth) * 2, ' ');
    switch (v.getType()) {
        case Value::Type::NONE: out << "null"; break;
        case Value::Type::STRING: out << '"' << v.asString() << '"'; break;
        case Value::Type::VECTOR: {
            out << "[";
            bool first = true;
            for (const auto& e : v.asValueVector()) {
                // The separator goes in front of each element, so no comma follows the last one.
                out << (first ? "\n" : ",\n") << pad << "  ";
                appendDescription(out, e, depth + 1);
                first = false;
            }
            // If first is still true there were no elements, and the brackets close on the same
            // line as "[]".
            out << (first ? "]" : "\n" + pad + "]");
            break;
        }
        case Value::Type::MAP: {
            out << "{";
            bool first = true;
            for (const auto& [k, e] : v.asValueMap()) {
                out << (first ? "\n" : ",\n") << pad << "  \"" << k << "\": ";
                appendDescription(out, e, depth + 1);
                first = false;
            }
            out << (first ? "}" : "\n" + pad + "}");
            break;
        }
        case Value::Type::INT_KEY_MAP: {
            out << "{";
            bool first = true;
            // Integer keys are written without quotes, which tells this kind apart from a
            // string-keyed map in the output.
            for (const auto& [k, e] : v.asIntKeyMap()) {
                out << (first ? "\n" : ",\n") << pad << "  " << k << ": ";
                appendDescription(out, e, depth + 1);
                first = false;
            }
            out << (first ? "}" : "\n" + pad + "}");
            break;
        }
        // Only numbers and booleans are left here, and asString() has a text for each of them.
        default: out << v.asString(); break;
    }
}

}  // namespace

Value::Value() noexcept = default;
Value::Value(unsigned char v) noexcept : _type(Type::BYTE) { _field.byteVal = v; }
Value::Value(int v) noexcept : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(unsigned int v) noexcept : _type(Type::UNSIGNED) { _field.unsignedVal = v; }
// The width of long differs between platforms. Storing it as INT64 gives the same kind everywhere.
Value::Value(long v) noexcept : _type(Type::INT64) { _field.int64Val = static_cast<std::int64_t>(v); }
Value::Value(long long v) noexcept : _type(Type::INT64) { _field.int64Val = static_cast<std::int64_t>(v); }
Value::Value(unsigned long v) noexcept : _type(Type::INT64) { _field.int64Val = static_cast<std::int64_t>(v); }
Value::Value(unsigned long long v) noexcept : _type(Type::INT64) { _field.int64Val = static_cast<std::int64_t>(v); }
Value::Value(float v) noexcept : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) noexcept : _type(Type::DOUBLE) { _field.doubleVal = v; }
Value::Value(bool v) noexcept : _type(Type::BOOLEAN) { _field.boolVal = v; }
// A null pointer becomes an empty string, so the kind is STRING and not NONE.
Value::Value(const char* v) : _type(Type::STRING) { _field.strVal = new std::string(v ? v : ""); }
Value::Value(const std::string& v) : _type(Type::STRING) { _field.strVal = new std::string(v); }
// Moving in the content still allocates the holder object, so this constructor and the container
// ones can throw and are not noexcept.
Value::Value(std::string&& v) : _type(Type::STRING) { _field.strVal = new std::string(std::move(v)); }
Value::Value(const ValueVector& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(v); }
Value::Value(ValueVector&& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(std::move(v)); }
Value::Value(const ValueMap& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(v); }
Value::Value(ValueMap&& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(std::move(v)); }
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP) { _field.intKeyMapVal = new ValueMapIntKey(v); }
Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP) {
    _field.intKeyMapVal = new ValueMapIntKey(std::move(v));
}

Value::Value(const Value& other) { copyFrom(other); }

Value::Value(Value&& other) noexcept : _type(other._type), _field(other._field) {
    // The pointer now belongs to this object. Without the reset both destructors would delete it.
    other._type = Type::NONE;
    other._field = Field{};
}

Value::~Value() { clear(); }

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // The copy is complete before the old content is freed. That matters when other sits
        // inside this value's own container, and it leaves this value unchanged if an allocation
        // throws.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        clear();
        _type = other._type;
        _field = other._field;
        other._type = Type::NONE;
        other._field = Field{};
    }
    return *this;
}

// Overwrites _field without freeing it, so the object must not own anything yet. If an allocation
// throws during copy construction, no destructor runs on the half-set object.
void Value::copyFrom(const Value& other) {
    _type = other._type;
    switch (other._type) {
        case Type::STRING: _field.strVal = new std::string(*other._field.strVal); break;
        case Type::VECTOR: _field.vectorVal = new ValueVector(*other._field.vectorVal); break;
        case Type::MAP: _field.mapVal = new ValueMap(*other._field.mapVal); break;
        case Type::INT_KEY_MAP: _field.intKeyMapVal = new ValueMapIntKey(*other._field.intKeyMapVal); break;
        default: _field = other._field; break;
    }
}

// Deleting a container destroys its elements, which clear themselves in turn. The reset to NONE
// makes a second call harmless.
void Value::clear() {
    switch (_type) {
        case Type::STRING: delete _field.strVal; break;
        case Type::VECTOR: delete _field.vectorVal; break;
        case Type::MAP: delete _field.mapVal; break;
        case Type::INT_KEY_MAP: delete _field.intKeyMapVal; break;
        default: break;
    }
    _type = Type::NONE;
    _field = Field{};
}

bool Value::isNumber() const {
    return isIntegerKind(_type) || isFloatingKind(_type);
}

// Numbers compare across widths but not across families: a BYTE 5 equals an INT64 5, while the
// integer 1 and the double 1.0 differ. Other kinds must match exactly, and containers compare
// element by element.
bool Value::operator==(const Value& other) const {
    // Because of this shortcut a value holding NaN equals itself, although it does not equal a
    // copy of itself.
    if (this == &other) return true;
    // All four integer kinds fit into 64 signed bits, so asLong() loses nothing here.
    if (isIntegerKind(_type) && isIntegerKind(other._type)) {
        return asLong() == other.asLong();
    }
    if (isFloatingKind(_type) && isFloatingKind(other._type)) {
        if (_type == Type::FLOAT && other._type == Type::FLOAT) return _field.floatVal == other._field.floatVal;
        // The float is widened, not the double narrowed: 0.5f equals 0.5, but 0.1f does not equal
        // 0.1.
        return asDouble() == other.asDouble();
    }
    if (_type != other._type) return false;
    switch (_type) {
        case Type::NONE: return true;
        case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
        case Type::STRING: return *_field.strVal == *other._field.strVal;
        case Type::VECTOR: return *_field.vectorVal == *other._field.vectorVal;
        case Type::MAP: return *_field.mapVal == *other._field.mapVal;
        case Type::INT_KEY_MAP: return *_field.intKeyMapVal == *other._field.intKeyMapVal;
        default: return false;
    }
}

std::int64_t Value::asLong() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return _field.intVal;
        case Type::UNSIGNED: return _field.unsignedVal;
        case Type::INT64: return _field.int64Val;
        // Fractions are cut toward zero, so -2.9 gives -2; NaN gives 0.
        case Type::FLOAT: return clampDouble<std::int64_t>(_field.floatVal);
        case Type::DOUBLE: return clampDouble<std::int64_t>(_field.doubleVal);
        case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
        case Type::STRING: return leadingInteger(*_field.strVal);
        default: return 0;
    }
}

int Value::asInt() const {
    switch (_type) {
        case Type::INTEGER: return _field.intVal;
        case Type::FLOAT: return clampDouble<int>(_field.floatVal);
        case Type::DOUBLE: return clampDouble<int>(_field.doubleVal);
        // The remaining kinds go through 64 bits and are then clamped: an INT64 of 5000000000
        // gives 2147483647, and the text "42" gives 42.
        default: return clampInt64<int>(asLong());
    }
}

unsigned int Value::asUnsignedInt() const {
    switch (_type) {
        case Type::UNSIGNED: return _field.unsignedVal;
        case Type::FLOAT: return clampDouble<unsigned int>(_field.floatVal);
        case Type::DOUBLE: return clampDouble<unsigned int>(_field.doubleVal);
        // Negative input ends at 0, so both the integer -5 and the text "-5" give 0.
        default: return clampInt64<unsigned int>(asLong());
    }
}

unsigned char Value::asByte() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::FLOAT: return clampDouble<unsigned char>(_field.floatVal);
        case Type::DOUBLE: return clampDouble<unsigned char>(_field.doubleVal);
        // Out-of-range numbers are clamped and do not wrap: 300 gives 255 and not 44.
        default: return clampInt64<unsigned char>(asLong());
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal;
        case Type::INTEGER: return _field.intVal;
        case Type::UNSIGNED: return _field.unsignedVal;
        // A double holds integers exactly up to 2^53; larger ones may be rounded.
        case Type::INT64: return static_cast<double>(_field.int64Val);
        case Type::FLOAT: return _field.floatVal;
        case Type::DOUBLE: return _field.doubleVal;
        case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
        case Type::STRING: return leadingDouble(*_field.strVal);
        default: return 0.0;
    }
}

float Value::asFloat() const {
    if (_type == Type::FLOAT) return _field.floatVal;
    // Other kinds go through double and are rounded to float, so the integer 16777217 becomes
    // 16777216.
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (_type) {
        case Type::BYTE: return _field.byteVal != 0;
        case Type::INTEGER: return _field.intVal != 0;
        case Type::UNSIGNED: return _field.unsignedVal != 0;
        case Type::INT64: return _field.int64Val != 0;
        case Type::FLOAT: return _field.floatVal != 0.f;
        // NaN is unequal to zero and therefore counts as true, although asLong() turns it into 0.
        case Type::DOUBLE: return _field.doubleVal != 0.0;
        case Type::BOOLEAN: return _field.boolVal;
        case Type::STRING: {
            const std::string& s = *_field.strVal;
            // Only these exact texts are false. "0.0", "False" and "no" are all true, so the
            // result can differ from reading the same text as a number.
            return !(s.empty() || s == "0" || s == "false");
        }
        default: return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::BYTE: return std::to_string(_field.byteVal);
        case Type::INTEGER: return std::to_string(_field.intVal);
        case Type::UNSIGNED: return std::to_string(_field.unsignedVal);
        case Type::INT64: return std::to_string(_field.int64Val);
        // Nine significant digits are enough to restore any float and 17 any double, so the search
        // in shortestText() ends with a faithful text.
        case Type::FLOAT: return shortestText(_field.floatVal, 9);
        case Type::DOUBLE: return shortestText(_field.doubleVal, 17);
        case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
        case Type::STRING: return *_field.strVal;
        // Containers and NONE give an empty string; getDescription() is the one that prints their
        // content.
        default: return std::string();
    }
}

const ValueVector& Value::asValueVector() const {
    return _type == Type::VECTOR ? *_field.vectorVal : kEmptyVector;
}

// Writing through this does not turn another kind into a list. To fill an empty Value, assign a
// ValueVector to it first.
ValueVector& Value::asValueVector() {
    return _type == Type::VECTOR ? *_field.vectorVal : scratch<ValueVector>();
}

const ValueMap& Value::asValueMap() const {
    return _type == Type::MAP ? *_field.mapVal : kEmptyMap;
}

ValueMap& Value::asValueMap() {
    return _type == Type::MAP ? *_field.mapVal : scratch<ValueMap>();
}

// A string-keyed MAP is not converted, even if its keys look like numbers; it reads as empty here.
const ValueMapIntKey& Value::asIntKeyMap() const {
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : kEmptyIntKeyMap;
}

ValueMapIntKey& Value::asIntKeyMap() {
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : scratch<ValueMapIntKey>();
}

std::string Value::getDescription() const {
    std::ostringstream out;
    appendDescription(out, *this, 0);
    return out.str();
}

}  // namespace engine
