#include "Core/JsonController.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include <rapidjson/reader.h>

#include "engine/2d/Utf8.h"
#include "engine/base/JsonReader.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

// A scalar's value; containers are filled by the caller.
Value scalarOf(const rapidjson::Value& json) {
    switch (json.GetType()) {
        case rapidjson::kFalseType: return Value(false);
        case rapidjson::kTrueType: return Value(true);
        case rapidjson::kStringType: return Value(json.GetString());  // up to an escaped NUL
        case rapidjson::kNumberType:
            if (json.IsDouble()) return Value(json.GetDouble());
            if (json.IsInt()) return Value(json.GetInt());
            if (json.IsInt64()) return Value(static_cast<long long>(json.GetInt64()));
            return Value::Null;  // 2^63 .. 2^64 - 1 has no kind of its own
        default: return Value::Null;
    }
}

// Turns a new slot into an empty container of the json's kind; false for a scalar.
bool startContainer(const rapidjson::Value& json, Value& slot) {
    if (json.IsArray()) {
        ValueVector elements;
        elements.reserve(json.Size());  // slots are referenced while their siblings are added
        slot = Value(std::move(elements));
        return true;
    }
    if (json.IsObject()) {
        slot = Value(ValueMap());
        return true;
    }
    slot = scalarOf(json);
    return false;
}

// A text as the writer puts it out: up to its first NUL byte, with each byte that belongs to no
// well-formed UTF-8 sequence written as U+FFFD. The writer copies bytes as they come, and a
// validating reader refuses a whole message for one stray byte.
std::string jsonText(const std::string& text) {
    static const char kReplacement[] = "\xEF\xBF\xBD";
    const std::size_t end = std::strlen(text.c_str());
    std::string out;
    out.reserve(end);
    for (std::size_t i = 0; i < end;) {
        const std::size_t n = engine::utf8SequenceLength(text, i);
        if (n == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

// Most texts are already what the writer puts out (no NUL, valid UTF-8): those are written
// from their own bytes.
bool writtenAsIs(const std::string& text) {
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = engine::utf8SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void writeText(JsonController::Writer& writer, const std::string& text) {
    if (writtenAsIs(text)) {
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return;
    }
    const std::string valid = jsonText(text);
    writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
}

void writeKey(JsonController::Writer& writer, const std::string& key) {
    if (writtenAsIs(key)) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        return;
    }
    const std::string validKey = jsonText(key);
    writer.Key(validKey.data(), static_cast<rapidjson::SizeType>(validKey.size()));
}

void writeObject(JsonController::Writer& writer, const ValueMap& map) {
    writer.StartObject();
    for (const auto& [key, member] : map) {
        writeKey(writer, key);
        JsonController::recurseRapidJson(writer, member);
    }
    writer.EndObject();
}

void writeArray(JsonController::Writer& writer, const ValueVector& vector) {
    writer.StartArray();
    for (const Value& element : vector) JsonController::recurseRapidJson(writer, element);
    writer.EndArray();
}

// The calling thread's buffer and writer, kept from one text to the next; one that grew very
// large is let go after use.
struct ThreadWriter {
    rapidjson::StringBuffer buffer;
    JsonController::Writer writer{buffer};

    JsonController::Writer& start() {
        buffer.Clear();
        writer.Reset(buffer);
        return writer;
    }
    std::string take() {
        std::string text(buffer.GetString(), buffer.GetSize());
        if (buffer.GetSize() > kKeep) {
            buffer.Clear();
            buffer.ShrinkToFit();
        }
        return text;
    }
    static constexpr std::size_t kKeep = 1 << 20;
};

ThreadWriter& threadWriter() {
    thread_local ThreadWriter writer;
    return writer;
}

}  // namespace

std::string JsonController::getJsonStringFromValueMap(const ValueMap& map) {
    ThreadWriter& out = threadWriter();
    writeObject(out.start(), map);
    return out.take();
}

std::string JsonController::getJsonStringFromValueVector(const ValueVector& vector) {
    ThreadWriter& out = threadWriter();
    writeArray(out.start(), vector);
    return out.take();
}

void JsonController::writeValueMap(Writer& writer, const ValueMap& map) {
    writeObject(writer, map);
}

void JsonController::recurseRapidJson(Writer& writer, const Value& value) {
    switch (value.getType()) {
        case Value::Type::BYTE: writer.Uint(value.asByte()); break;
        case Value::Type::INTEGER: writer.Int(value.asInt()); break;
        case Value::Type::UNSIGNED: writer.Uint(value.asUnsignedInt()); break;
        case Value::Type::INT64: writer.Int64(value.asLong()); break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: {
            // A float is widened first, so its text shows the float's binary value.
            const double d = value.asDouble();
            if (std::isfinite(d)) writer.Double(d);
            else writer.Null();
            break;
        }
        case Value::Type::BOOLEAN: writer.Bool(value.asBool()); break;
        case Value::Type::STRING: writeText(writer, value.getStringRef()); break;
        case Value::Type::VECTOR: writeArray(writer, value.asValueVector()); break;
        case Value::Type::MAP: writeObject(writer, value.asValueMap()); break;
        case Value::Type::INT_KEY_MAP:
            writer.StartObject();
            for (const auto& [key, member] : value.asIntKeyMap()) {
                writer.Key(std::to_string(key).c_str());
                recurseRapidJson(writer, member);
            }
            writer.EndObject();
            break;
        case Value::Type::NONE:
        default: writer.Null(); break;
    }
}

bool JsonController::parseDocument(const std::string& text, rapidjson::Document& document) {
    engine::JsonReadOptions options;
    options.maxDepth = kMaxDepth;
    return engine::readJson(text, document, options);
}

Value JsonController::getValueFromJson(const std::string& text) {
    // Straight into the value tree, as the document of parseDocument would turn into it.
    engine::JsonReadOptions options;
    options.maxDepth = kMaxDepth;
    Value value;
    engine::readJson(text.data(), text.size(), value, options);
    return value;
}

Value JsonController::parseValueFromJsonValue(const rapidjson::Value& json) {
    Value root;
    if (!startContainer(json, root)) return root;

    // Depth-first with an explicit stack of open containers; a slot is complete before the next
    // member of its parent is taken, so a repeated key simply replaces a finished value.
    struct Open {
        const rapidjson::Value* json;
        Value* value;
        rapidjson::SizeType next;
    };
    std::vector<Open> open;
    open.push_back({&json, &root, 0});
    while (!open.empty()) {
        Open& top = open.back();
        const rapidjson::Value& source = *top.json;
        const rapidjson::Value* child;
        Value* slot;
        if (source.IsArray()) {
            if (top.next == source.Size()) {
                open.pop_back();
                continue;
            }
            child = &source[top.next++];
            ValueVector& elements = top.value->asValueVector();
            elements.emplace_back();
            slot = &elements.back();
        } else {
            if (top.next == source.MemberCount()) {
                open.pop_back();
                continue;
            }
            const auto member = source.MemberBegin() + top.next++;
            child = &member->value;
            slot = &top.value->asValueMap()[member->name.GetString()];
        }
        if (startContainer(*child, *slot)) {
            if (open.size() >= static_cast<std::size_t>(kMaxDepth)) return Value::Null;
            open.push_back({child, slot, 0});  // `top` is not used after this
        }
    }
    return root;
}

ValueMap JsonController::getValueMapFromJson(const std::string& text) {
    Value value = getValueFromJson(text);
    if (value.getType() != Value::Type::MAP) return ValueMap();
    return std::move(value.asValueMap());
}

ValueVector JsonController::getValueVectorFromJson(const std::string& text) {
    Value value = getValueFromJson(text);
    if (value.getType() != Value::Type::VECTOR) return ValueVector();
    return std::move(value.asValueVector());
}

ValueMap JsonController::getValueMapFromJsonFile(const std::string& fileName, bool) {
    return getValueMapFromJson(engine::FileUtils::getInstance()->getStringFromFile(fileName));
}

ValueVector JsonController::getValueVectorFromJsonFile(const std::string& fileName) {
    return getValueVectorFromJson(engine::FileUtils::getInstance()->getStringFromFile(fileName));
}
