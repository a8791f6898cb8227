/*
 * Reads and writes whole files in binary mode, so bytes stay unchanged, and gives a test a folder
 * that is emptied on construction and removed on destruction.
 */
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/platform/FileUtils.h"

namespace test_support {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

TestFolder::TestFolder(const std::string& area) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test "Reads" of suite "Files" gives "Files-Reads"; outside a running test the info pointer
    // is null.
    const std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "no-test";
    _path = std::filesystem::path(engine::FileUtils::getInstance()->getWritablePath()) / area / name;
    std::error_code ec;
    // Clears what an earlier run left if it ended before its destructor ran.
    std::filesystem::remove_all(_path, ec);
    std::filesystem::create_directories(_path, ec);
}

TestFolder::~TestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

}  // namespace test_support
