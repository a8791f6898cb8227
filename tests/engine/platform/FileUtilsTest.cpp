/*
 * Exercises FileUtils against real files in a temporary folder: name lookup, whole-file reads,
 * folder checks, writes, temporary folders and path normalization. FileUtils is a shared
 * singleton, so the fixture saves its root, search paths and writable path before each test,
 * points it at a small tree, and puts the saved settings back afterwards. Lookups go through the
 * search paths first and the root last, and the tree repeats one file name with different content
 * so that the winner shows. Writes are resolved against a writable path that the tests set
 * themselves. One test forks a child and kills it while it writes, to check that a file is
 * replaced as a whole.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestFiles.h"

using engine::FileUtils;
using test_support::readFile;
using test_support::writeFile;
namespace fs = std::filesystem;

namespace {

// A resource tree of its own, with a secret file beside it that no relative name may reach.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old settings are read before any of them is changed, because TearDown hands exactly
        // these values back to the singleton.
        fu = FileUtils::getInstance();
        savedRoot = fu->getResourceRoot();
        savedPaths = fu->getSearchPaths();
        savedWritable = fu->getWritablePath();
        root = base / "res";
        // Each a.txt holds the name of its own folder, so the content read back tells which copy a
        // lookup picked.
        writeFile(root / "a.txt", "root-a");
        writeFile(root / "config" / "a.txt", "config-a");
        writeFile(root / "config" / "baseConfig.json", "{}");
        writeFile(root / "hd" / "a.txt", "hd-a");
        writeFile(root / "hd" / "board.png", "png");
        writeFile(root / "Sound" / "press.mp3", "mp3");
        writeFile(base / "secret.txt", "secret");
        fu->setResourceRoot(root.string());
        fu->setSearchPaths({"config", "hd"});
    }
    void TearDown() override {
        fu->setResourceRoot(savedRoot);
        fu->setSearchPaths(savedPaths);
        fu->setWritablePath(savedWritable);
    }
    std::string r(const std::string& relative) const { return (root / relative).string(); }

    FileUtils* fu = nullptr;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    std::string savedWritable;
    test_support::TestFolder folder;
    // A reference into folder, so folder must stay declared above it: members are initialized in
    // declaration order.
    const fs::path& base = folder.path();
    fs::path root;
};

TEST_F(FileUtilsTest, ResolvesThroughSearchPathsInOrderThenTheRoot) {
    struct Case {
        std::string name;
        std::string expected;  // relative to the root; "" = not found
    };
    const std::vector<Case> cases = {
        {"a.txt", "config/a.txt"},             // the first search path wins over later ones and the root
        {"board.png", "hd/board.png"},         // only in the second search path
        {"Sound/press.mp3", "Sound/press.mp3"},  // only under the root
        {"./board.png", "hd/board.png"},
        {"hd/../a.txt", "config/a.txt"},       // ".." inside the name, staying inside
        {"press.mp3", ""},
        {"missing.txt", ""},
        {"", ""},
        {"config", ""},                        // a folder is not a file
        {"../secret.txt", ""},                 // ".." may not climb out of a search path or the root
        {"config/../../secret.txt", ""},
        {"Sound/../../secret.txt", ""},
        {"..", ""},
        {std::string("a.txt\0/../../secret.txt", 23), ""},  // cut short at the NUL it would be a.txt
    };
    for (const auto& c : cases) {
        // Names the failing case in the output, since all cases share the same two expectations.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fu->fullPathForFilename(c.name), c.expected.empty() ? "" : r(c.expected));
        // Existence must agree with the lookup for every name, including those refused for
        // climbing out.
        EXPECT_EQ(fu->isFileExist(c.name), !c.expected.empty());
    }
}

TEST_F(FileUtilsTest, SearchPathOrderAndFormsCanBeChanged) {
    fu->setSearchPaths({"hd", "config"});
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), r("hd/a.txt"));
    // The flag puts the new path at the front. The earlier "config" entry is not removed, and each
    // entry is reported with a trailing slash, hence config/, hd/, config/ below.
    fu->addSearchPath("config", true);
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), r("config/a.txt"));
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"config/", "hd/", "config/"}));

    // With no search paths left the root itself is still searched, so the root's own copy is
    // found.
    fu->setSearchPaths({});
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), r("a.txt"));

    // An absolute search path is used as it is, not under the root.
    fu->setSearchPaths({(root / "hd").string()});
    EXPECT_EQ(fu->fullPathForFilename("a.txt"), r("hd/a.txt"));

    // An absolute name is used as it is, whatever the search paths.
    const std::string secret = (base / "secret.txt").string();
    EXPECT_EQ(fu->fullPathForFilename(secret), secret);
    // Being absolute does not skip the existence check.
    EXPECT_EQ(fu->fullPathForFilename(secret + ".missing"), "");
}

TEST_F(FileUtilsTest, ReadsWholeFilesTextAndBytes) {
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "config-a");
    // The explicit length is needed: the first byte is NUL, and without a length the string would
    // end there. The bytes catch a reader that stops at NUL or changes non-text bytes.
    const std::string binary("\x00\x01\xff\x00z", 5);
    writeFile(root / "hd" / "blob.bin", binary);
    EXPECT_EQ(fu->getStringFromFile("blob.bin"), binary);
    EXPECT_EQ(fu->getDataFromFile("blob.bin"), std::vector<unsigned char>(binary.begin(), binary.end()));

    EXPECT_EQ(fu->getStringFromFile("missing.txt"), "");
    // A refused or missing file gives the same empty result as a file with no content, so callers
    // who must tell them apart need isFileExist.
    EXPECT_TRUE(fu->getDataFromFile("../secret.txt").empty());
    EXPECT_EQ(fu->getStringFromFile("config"), "");
}

TEST_F(FileUtilsTest, FindsFoldersOnTheSearchPathsAndTheRoot) {
    EXPECT_TRUE(fu->isDirectoryExist("Sound"));
    EXPECT_TRUE(fu->isDirectoryExist(root.string()));
    EXPECT_FALSE(fu->isDirectoryExist("a.txt"));
    EXPECT_FALSE(fu->isDirectoryExist("nowhere"));
    // The parent of the root does exist on disk; it is reported as missing because a relative name
    // may not climb out.
    EXPECT_FALSE(fu->isDirectoryExist(".."));
}

TEST_F(FileUtilsTest, WritablePathIsCreatedOnDemandAndEndsInSlash) {
    const fs::path target = base / "data" / "deeper";
    fu->setWritablePath(target.string());
    // Setting the path creates nothing. The folder appears with the first getWritablePath call, so
    // this check has to come before that call.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(fu->getWritablePath(), target.string() + "/");
    EXPECT_TRUE(fs::is_directory(target));

    // The default follows XDG_DATA_HOME.
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, because the text getenv points to may change once setenv runs. Afterwards the old
    // pointer only tells whether the variable was set at all.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    fu->setWritablePath("");
    // Fetched while the variable still points into the test folder. The environment is restored
    // before the expectations, which work on the stored result.
    const std::string path = fu->getWritablePath();
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, (base / "xdg" / "LudoMarsh").string() + "/");
    EXPECT_TRUE(fs::is_directory(base / "xdg" / "LudoMarsh"));
}

TEST_F(FileUtilsTest, WritesReplaceFilesAndStayInsideTheWritablePath) {
    fu->setWritablePath((base / "w").string());
    const fs::path w = base / "w";
    ASSERT_TRUE(fu->writeStringToFile("first", "notes.txt"));
    // The second text is longer and the write after it is empty, so both growing and shrinking a
    // file are covered; an empty write must leave no old bytes behind.
    ASSERT_TRUE(fu->writeStringToFile("second, longer", "notes.txt"));
    EXPECT_EQ(readFile(w / "notes.txt"), "second, longer");
    ASSERT_TRUE(fu->writeDataToFile(std::vector<unsigned char>{}, "notes.txt"));
    EXPECT_EQ(readFile(w / "notes.txt"), "");
    // Nothing but the file itself is left in the folder.
    std::vector<std::string> names;
    // Lists the folder after three writes to one name, so a helper file left over from any of them
    // would show up as an extra entry.
    for (const auto& e : fs::directory_iterator(w)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"notes.txt"});

    // The folder must exist; createDirectory makes it and its parents.
    EXPECT_FALSE(fu->writeStringToFile("x", "sub/dir/f.txt"));
    // The failed write must not have created part of the missing folder path either.
    EXPECT_FALSE(fs::exists(w / "sub"));
    EXPECT_TRUE(fu->createDirectory("sub/dir"));
    EXPECT_TRUE(fu->writeStringToFile("x", "sub/dir/f.txt"));
    EXPECT_EQ(readFile(w / "sub" / "dir" / "f.txt"), "x");

    // Relative paths may not leave the writable path.
    EXPECT_FALSE(fu->writeStringToFile("oops", "../escaped.txt"));
    EXPECT_FALSE(fs::exists(base / "escaped.txt"));
    EXPECT_FALSE(fu->createDirectory("../escaped"));
    EXPECT_FALSE(fu->removeFile("../secret.txt"));
    // A name with a NUL inside is refused; passed on as a C string it would be cut to "a" and
    // reach a different file.
    EXPECT_FALSE(fu->writeStringToFile("x", std::string("a\0b", 3)));
    EXPECT_TRUE(fs::exists(base / "secret.txt"));

    EXPECT_TRUE(fu->removeFile("notes.txt"));
    EXPECT_FALSE(fs::exists(w / "notes.txt"));
    EXPECT_TRUE(fu->removeFile("notes.txt"));  // already gone
}

// A writer killed at any moment leaves the old or the new content, never a mix or a part.
TEST_F(FileUtilsTest, TemporaryFoldersAreFreshAndUnderTmpdir) {
    const fs::path tmp = base / "tmp";
    fs::create_directories(tmp);
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);
    // Both folders are made while TMPDIR is changed, and the variable is put back before the first
    // ASSERT, which would leave the test early on failure.
    const std::string a = FileUtils::makeTemporaryFolder("ludo-x");
    const std::string b = FileUtils::makeTemporaryFolder("ludo-x");
    if (saved) ::setenv("TMPDIR", savedValue.c_str(), 1);
    else ::unsetenv("TMPDIR");
    ASSERT_FALSE(a.empty());
    // The same prefix twice must still give two separate folders.
    EXPECT_NE(a, b);
    for (const std::string& made : {a, b}) {
        EXPECT_TRUE(fs::is_directory(made)) << made;
        EXPECT_EQ(fs::path(made).parent_path(), tmp);
        // rfind with start position 0 can match only at the beginning, so this is a prefix test;
        // what follows "ludo-x-" is left open.
        EXPECT_EQ(fs::path(made).filename().string().rfind("ludo-x-", 0), 0u) << made;
    }
}

TEST_F(FileUtilsTest, KilledWriterLeavesTheOldOrTheNewFile) {
    const fs::path w = base / "w";
    fu->setWritablePath(w.string());
    const std::string target = (w / "state.bin").string();
    // Two contents of equal size, 262144 bytes of one letter each. Any mix or shortened file then
    // differs from both, and the size makes a write last long enough to be interrupted.
    const std::string a(256 * 1024, 'a');
    const std::string b(256 * 1024, 'b');
    ASSERT_TRUE(fu->createDirectory(w.string()));
    ASSERT_TRUE(fu->writeStringToFile(a, target));

    // The rounds repeat the kill because its exact moment depends on scheduling. The file is not
    // reset between them, so a round starts from whatever the last one left.
    for (int round = 0; round < 12; ++round) {
        // The child reports the start of each write through this pipe, which lets the parent kill
        // it near a write instead of after a guessed delay.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The child stays in this loop until it is killed or leaves by _exit, so it never
            // returns into the test framework it inherited. Even n writes b and odd n writes a, so
            // neighbouring writes always differ.
            for (unsigned n = 0;; ++n) {
                // Tell the parent a write is starting, then write.
                if (::write(ready[1], "w", 1) != 1) ::_exit(1);
                FileUtils::getInstance()->writeStringToFile(n % 2 ? a : b, target);
            }
        }
        ::close(ready[1]);
        char c;
        // Waits for one, two or three start signals depending on the round. In round 2 it reads
        // three bytes, so at least two writes have finished and a third has been announced when
        // the kill is sent.
        for (int k = 0; k < 1 + round % 3; ++k) ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);

        // Read only after waitpid has returned, when the child can no longer touch the file.
        const std::string content = readFile(target);
        ASSERT_TRUE(content == a || content == b) << "round " << round << ": " << content.size() << " bytes";
    }
}

TEST(FileUtilsPaths, NormalizesLexically) {
    // The result comes from the text alone. In "a/../../b" the first ".." cancels "a" and the
    // second has nothing left to cancel, so it stays: "../b". Under an absolute path it is dropped
    // instead, as "/../a" shows, and a trailing slash survives.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a/b/../c", "a/c"},   {"/a//b/./c/", "/a/b/c/"}, {"../a", "../a"},
        {"/../a", "/a"},       {"a/..", "."},             {"./", "."},
        {"a/../../b", "../b"}, {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FileUtils::normalizePath(in), out) << in;
}

}  // namespace
