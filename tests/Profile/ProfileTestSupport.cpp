#include "ProfileTestSupport.h"

#include <filesystem>
#include <system_error>

namespace profile_test {

ConfigFixtureFolder::ConfigFixtureFolder(const std::string& name) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    _path = files->getWritablePath() + "config-fixtures/" + name + "/";
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
    files->createDirectory(_path);
    _savedSearchPaths = files->getSearchPaths();
    files->setSearchPaths({_path, "config"});
}

ConfigFixtureFolder::~ConfigFixtureFolder() {
    engine::FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

void ConfigFixtureFolder::write(const std::string& config, const std::string& text) const {
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, _path + config + ".json"));
}

}  // namespace profile_test
