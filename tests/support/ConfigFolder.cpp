/*
 * Swaps the shared file search paths for the test's folder followed by "config", and puts the
 * saved ones back on destruction.
 */
#include "support/ConfigFolder.h"

#include <gtest/gtest.h>

#include "Profile/ConfigController.h"
#include "engine/platform/FileUtils.h"

namespace test_support {

ConfigFolder::ConfigFolder() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    _path = _folder.path().string() + "/";
    _savedSearchPaths = files->getSearchPaths();
    files->setSearchPaths({_path, "config"});
    ConfigController::reset();
}

ConfigFolder::~ConfigFolder() {
    ConfigController::reset();
    engine::FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
}

void ConfigFolder::write(const std::string& config, const std::string& text) const {
    // A failed write is a fatal failure but returns only from this function, so the calling test
    // runs on.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, _path + config + ".json"));
}

}  // namespace test_support
