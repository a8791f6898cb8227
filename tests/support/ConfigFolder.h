#pragma once

#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace test_support {

// Configuration files of the test's own, in a folder named after the running test and searched
// before the shipped ones. The configuration store is made afresh at both ends and the search
// paths come back as they were; the folder is removed afterwards.
class ConfigFolder {
public:
    ConfigFolder();
    ~ConfigFolder();
    ConfigFolder(const ConfigFolder&) = delete;
    ConfigFolder& operator=(const ConfigFolder&) = delete;

    // Writes <config>.json; a store already made keeps what it has read.
    void write(const std::string& config, const std::string& text) const;

private:
    TestFolder _folder{"config-fixtures"};
    std::string _path;
    std::vector<std::string> _savedSearchPaths;
};

}  // namespace test_support
