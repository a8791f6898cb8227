#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Profile/ConfigController.h"
#include "engine/platform/FileUtils.h"

namespace match_test {

// Configuration files of the test's own, found before the shipped ones by a configuration store
// made afresh; the store and the search paths come back as they were afterwards.
class ConfigFixture {
public:
    ConfigFixture() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _path = files->getWritablePath() + "match-config/" + info->test_suite_name() + "-" + info->name() + "/";
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
        files->createDirectory(_path);
        _savedSearchPaths = files->getSearchPaths();
        files->setSearchPaths({_path, "config"});
        ConfigController::reset();
    }
    ~ConfigFixture() {
        ConfigController::reset();
        engine::FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ConfigFixture(const ConfigFixture&) = delete;
    ConfigFixture& operator=(const ConfigFixture&) = delete;

    // Writes <config>.json; a store already made keeps what it has read.
    void write(const std::string& config, const std::string& text) const {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, _path + config + ".json"));
    }

private:
    std::string _path;
    std::vector<std::string> _savedSearchPaths;
};

}  // namespace match_test
