#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// The whole content of a file; "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces the file's content, making its folders as needed.
void writeFile(const std::filesystem::path& path, const std::string& content);

// A folder of the running test's own under the writable path, "[<area>/]<suite>-<test>":
// empty when the test starts, removed when the test ends.
class TestFolder {
public:
    explicit TestFolder(const std::string& area = std::string());
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace test_support
