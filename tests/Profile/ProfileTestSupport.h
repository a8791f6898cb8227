#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace profile_test
