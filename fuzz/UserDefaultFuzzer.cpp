// Arbitrary bytes as the key-value store's file, read the way the store reads it on start; then
// every kind is asked of the keys the text names. Any key the file holds as a kind the store
// keeps must be found; a text the reader refuses leaves the store empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, const std::string&, const std::string&) {});  // a corrupt file logs
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = fuzz_support::scratchFolder() + "UserDefault.json";
    fuzz_support::writeScratchFile(path, data, size);
    engine::UserDefault::destroyInstance();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->resetWithFile(path);

    rapidjson::Document document;
    engine::JsonReadOptions options;
    options.nanAndInfinity = true;
    const bool read = engine::readJson(reinterpret_cast<const char*>(data), size, document, options);
    std::vector<std::string> keys = {"", "k", "KD:user:pid"};
    if (read && document.IsObject()) {
        for (const auto& member : document.GetObject()) {
            std::string key(member.name.GetString(), member.name.GetStringLength());
            if (key.find('\0') != std::string::npos || keys.size() > 64) continue;
            const bool held = member.value.IsBool() || member.value.IsNumber() || member.value.IsString();
            // A repeated key keeps its last value, which may be of a kind the store drops.
            bool repeated = false;
            for (const auto& other : document.GetObject()) {
                if (&other != &member && other.name == member.name) repeated = true;
            }
            if (held && !repeated && !store->isValueForKey(key.c_str())) std::abort();
            keys.push_back(std::move(key));
        }
    }
    for (const std::string& key : keys) {
        const char* k = key.c_str();
        if (!read && store->isValueForKey(k)) std::abort();
        (void)store->getBoolForKey(k);
        (void)store->getIntegerForKey(k, 1);
        (void)store->getInt64ForKey(k, 1);
        (void)store->getFloatForKey(k, 1.f);
        (void)store->getDoubleForKey(k, 1.0);
        (void)store->getStringForKey(k, "x");
    }
    engine::UserDefault::destroyInstance();
    return 0;
}
