#include "support/ConfigFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "Profile/ConfigController.h"
#include "engine/platform/FileUtils.h"

namespace test_support {

ConfigFolder::ConfigFolder() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    _path = files->getWritablePath() + "config-fixtures/" + info->test_suite_name() + "-" + info->name() + "/";
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
    files->createDirectory(_path);
    _savedSearchPaths = files->getSearchPaths();
    files->setSearchPaths({_path, "config"});
    ConfigController::reset();
}

ConfigFolder::~ConfigFolder() {
    ConfigController::reset();
    engine::FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void ConfigFolder::write(const std::string& config, const std::string& text) const {
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, _path + config + ".json"));
}

}  // namespace test_support
