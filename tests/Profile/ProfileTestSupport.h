#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

namespace profile_test {

// A folder of configuration files searched before the shipped ones, removed afterwards; the
// search paths come back as they were.
class ConfigFixtureFolder {
public:
    explicit ConfigFixtureFolder(const std::string& name);
    ~ConfigFixtureFolder();
    ConfigFixtureFolder(const ConfigFixtureFolder&) = delete;
    ConfigFixtureFolder& operator=(const ConfigFixtureFolder&) = delete;

    // Writes <config>.json with the text.
    void write(const std::string& config, const std::string& text) const;
    const std::string& path() const { return _path; }

private:
    std::string _path;
    std::vector<std::string> _savedSearchPaths;
};

// Records the named bus events, in order, with their values.
class EventRecorder {
public:
    explicit EventRecorder(const std::vector<std::string>& names);
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    struct Seen {
        std::string name;
        engine::Value value;
    };
    const std::vector<Seen>& seen() const { return _seen; }
    std::vector<std::string> names() const;
    std::size_t count(const std::string& name) const;
    void clear() { _seen.clear(); }

private:
    std::vector<Seen> _seen;
};

// A fresh local store in a file of its own for the test, dropped afterwards.
class FreshLocalStore {
public:
    FreshLocalStore();
    ~FreshLocalStore();
    FreshLocalStore(const FreshLocalStore&) = delete;
    FreshLocalStore& operator=(const FreshLocalStore&) = delete;

private:
    std::string _path;
};

}  // namespace profile_test
