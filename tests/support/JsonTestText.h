#pragma once

#include <string>
#include <vector>

namespace test_support {

// One file of the JSONTestSuite parsing set under tests/data: its name tells the verdict
// ("y_" must be accepted, "n_" rejected, "i_" either) and its text is the file's bytes.
struct JsonSuiteFile {
    std::string name;
    std::string text;
};
std::vector<JsonSuiteFile> jsonParsingSuite();

// depth copies of open, then inner, then depth copies of close.
std::string nestedJson(int depth, const std::string& open, const std::string& inner, const std::string& close);

}  // namespace test_support
