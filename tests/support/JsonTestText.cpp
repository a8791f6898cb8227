/*
 * Supplies JSON input for parser tests, either read from the suite's files or built to a chosen
 * nesting depth.
 */
#include "support/JsonTestText.h"

#include <filesystem>

#include "support/TestFiles.h"

namespace test_support {

std::vector<JsonSuiteFile> jsonParsingSuite() {
    const std::filesystem::path dir = std::filesystem::path(LUDO_TESTDATA_DIR) / "JSONTestSuite" / "test_parsing";
    std::vector<JsonSuiteFile> files;
    // Files come in no particular order.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files.push_back({entry.path().filename().string(), readFile(entry.path())});
    }
    return files;
}

std::string nestedJson(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    // depth must not be negative, as the cast would request a huge reserve; nestedJson(2, "[",
    // "1", "]") gives [[1]].
    text.reserve(static_cast<std::size_t>(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

}  // namespace test_support
