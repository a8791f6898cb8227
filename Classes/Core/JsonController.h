#pragma once

#include <string>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "engine/base/Value.h"

// JSON text to value trees and back; every edge of the game (wire, configuration files,
// analytics) goes through it. Stateless; safe on any thread.
class JsonController {
public:
    using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

    // Deepest nesting of arrays and objects a text may have; deeper texts read as malformed.
    static constexpr int kMaxDepth = 1024;

    JsonController() = delete;

    // Pretty JSON (four spaces per level), members in the map's iteration order.
    static std::string getJsonStringFromValueMap(const engine::ValueMap& map);
    static std::string getJsonStringFromValueVector(const engine::ValueVector& vector);
    // Writes one value. Null and non-finite numbers become null, so the text is always valid JSON.
    static void recurseRapidJson(Writer& writer, const engine::Value& value);
    // The text of getJsonStringFromValueMap into the writer (one value, or a member's value).
    static void writeValueMap(Writer& writer, const engine::ValueMap& map);

    // The whole text as one JSON document: nothing but white space after the root, at most
    // kMaxDepth levels of arrays and objects, parsed without recursion; every number reads as
    // its nearest double unless it is an integer that fits 64 bits. False for an empty,
    // malformed or too deeply nested text.
    static bool parseDocument(const std::string& text, rapidjson::Document& document);
    // The value of the whole text; Value::Null for an empty, malformed or too deeply nested text.
    static engine::Value getValueFromJson(const std::string& text);
    // Value::Null when the tree is nested deeper than kMaxDepth.
    static engine::Value parseValueFromJsonValue(const rapidjson::Value& json);
    // Empty unless the text is a JSON object.
    static engine::ValueMap getValueMapFromJson(const std::string& text);
    // Empty unless the text is a JSON array.
    static engine::ValueVector getValueVectorFromJson(const std::string& text);
    // The file is looked up on the resource search paths; a missing one reads as an empty text.
    // The flag is not used.
    static engine::ValueMap getValueMapFromJsonFile(const std::string& fileName, bool flag = false);
    static engine::ValueVector getValueVectorFromJsonFile(const std::string& fileName);
};
