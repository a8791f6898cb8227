#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Value;

using ValueVector = std::vector<Value>;
// Sorted by key, so every walk over a map (and so every payload text) is deterministic.
using ValueMap = std::map<std::string, Value>;
using ValueMapIntKey = std::map<int, Value>;

// The variant value every payload, configuration entry and event carries.
class Value {
public:
    // The numbering is part of the interface: callers compare type numbers (MAP is 10).
    enum class Type {
        NONE = 0,
        BYTE = 1,
        INTEGER = 2,
        UNSIGNED = 3,
        INT64 = 4,
        FLOAT = 5,
        DOUBLE = 6,
        BOOLEAN = 7,
        STRING = 8,
        VECTOR = 9,
        MAP = 10,
        INT_KEY_MAP = 11,
    };

    static const Value Null;

    Value() noexcept;
    explicit Value(unsigned char v) noexcept;
    Value(int v) noexcept;
    Value(unsigned int v) noexcept;
    Value(long v) noexcept;                 // 64-bit on the platforms we build for
    Value(long long v) noexcept;
    Value(unsigned long v) noexcept;        // kept as a 64-bit integer
    Value(unsigned long long v) noexcept;   // kept as a 64-bit integer
    Value(float v) noexcept;
    Value(double v) noexcept;
    Value(bool v) noexcept;
    Value(const char* v);
    Value(const std::string& v);
    Value(std::string&& v);
    Value(const ValueVector& v);
    Value(ValueVector&& v);
    Value(const ValueMap& v);
    Value(ValueMap&& v);
    Value(const ValueMapIntKey& v);
    Value(ValueMapIntKey&& v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }
    bool isNumber() const;

    // Conversions never fail: a value of another kind gives the nearest sensible answer
    // (0, "", false, an empty container). Texts read as numbers take their leading number;
    // floating values are truncated toward zero and clamped to the target's range.
    unsigned char asByte() const;
    int asInt() const;
    unsigned int asUnsignedInt() const;
    std::int64_t asLong() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    // The text of a STRING value without a copy; the empty text for every other kind.
    const std::string& getStringRef() const { return _type == Type::STRING ? *_field.strVal : kEmptyText; }

    // A value of another kind gives an empty container and is left as it is: reading
    // never changes a value (writes through the non-const form of a wrong kind are lost).
    const ValueVector& asValueVector() const;
    ValueVector& asValueVector();
    const ValueMap& asValueMap() const;
    ValueMap& asValueMap();
    const ValueMapIntKey& asIntKeyMap() const;
    ValueMapIntKey& asIntKeyMap();

    void clear();
    // A readable rendering for logs and test failures.
    std::string getDescription() const;

private:
    void copyFrom(const Value& other);

    static inline const std::string kEmptyText{};

    Type _type = Type::NONE;
    union Field {
        unsigned char byteVal;
        int intVal;
        unsigned int unsignedVal;
        std::int64_t int64Val;
        float floatVal;
        double doubleVal;
        bool boolVal;
        std::string* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    } _field{};
};

}  // namespace engine
