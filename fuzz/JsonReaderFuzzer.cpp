// Arbitrary bytes as JSON text, through the engine's bounded reader and the game's value reader.
// A text that reads is never nested deeper than the bound; allowing NaN and Infinity, or a
// higher bound, only ever reads more texts, never fewer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Core/JsonController.h"
#include "engine/base/JsonReader.h"

namespace {

int depthOf(const rapidjson::Value& root) {
    int deepest = 0;
    std::vector<std::pair<const rapidjson::Value*, int>> open{{&root, 0}};
    while (!open.empty()) {
        auto [value, depth] = open.back();
        open.pop_back();
        if (value->IsArray()) {
            ++depth;
            for (const auto& element : value->GetArray()) open.emplace_back(&element, depth);
        } else if (value->IsObject()) {
            ++depth;
            for (const auto& member : value->GetObject()) open.emplace_back(&member.value, depth);
        }
        if (depth > deepest) deepest = depth;
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);

    engine::JsonReadOptions shallow;
    shallow.maxDepth = 3;
    rapidjson::Document document;
    const bool readShallow = engine::readJson(text, size, document, shallow);
    if (readShallow && depthOf(document) > shallow.maxDepth) std::abort();

    const bool read = engine::readJson(text, size, document);
    if (read && depthOf(document) > engine::JsonReadOptions::kDefaultMaxDepth) std::abort();
    if (readShallow && !read) std::abort();

    engine::JsonReadOptions nan;
    nan.nanAndInfinity = true;
    rapidjson::Document lenient;
    if (read && !engine::readJson(text, size, lenient, nan)) std::abort();

    // The game's reader goes through the same one.
    const engine::Value value = JsonController::getValueFromJson(std::string(text, size));
    if (value.getType() != engine::Value::Type::NONE && !read) std::abort();
    return 0;
}
