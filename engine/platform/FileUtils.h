#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Finds and reads the application's resources, and reads and writes its own data files.
//
// Resolution of a name: an absolute path is used as it is. A relative name is tried under
// each search path in order, then under the resource root itself. A relative search path is
// taken relative to the resource root. A name never resolves outside the folder it is tried
// under: "../x" is not looked for above a search path.
//
// Paths of the write side (writeStringToFile, createDirectory, removeFile ...) that are
// relative are taken under the writable path, and may not leave it either.
//
// Safe to call from any thread.
class FileUtils {
public:
    static FileUtils* getInstance();

    // The folder relative search paths and names hang from; "" restores the default
    // (the build's Resources folder when known, otherwise "Resources/" in the working folder).
    void setResourceRoot(const std::string& path);
    std::string getResourceRoot() const;

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    // As set; every entry ends in "/".
    std::vector<std::string> getSearchPaths() const;

    // The full path of an existing regular file, or "" when none is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Relative names are looked for as folders under the search paths and the root.
    bool isDirectoryExist(const std::string& path) const;

    // The whole content of a resolved file; empty when missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;

    // The folder for the application's own files; always ends in "/" and is created when
    // missing. Default: $XDG_DATA_HOME/LudoMarsh/, else ~/.local/share/LudoMarsh/.
    std::string getWritablePath() const;
    // "" restores the default.
    void setWritablePath(const std::string& path);

    // Replaces the file atomically: readers see the old content or the new one, never a
    // part; after a crash the old or the new file is there. The folder must exist.
    bool writeStringToFile(const std::string& content, const std::string& path) const;
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) const;
    bool writeDataToFile(const void* data, std::size_t size, const std::string& path) const;

    // Creates the folder and its missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;
    // True when the file is gone afterwards (also when it was never there).
    bool removeFile(const std::string& path) const;

    // A fresh folder under the system's temporary folder ($TMPDIR, else /tmp), named
    // "<prefix>-XXXXXX", without a trailing "/"; "" when none can be made. The caller removes it.
    static std::string makeTemporaryFolder(const std::string& prefix);

    // Lexical clean-up: folds "." and "..", doubled slashes; keeps a trailing "/".
    static std::string normalizePath(const std::string& path);
    static bool isAbsolutePath(const std::string& path);

private:
    FileUtils() = default;

    std::string resourceRootLocked() const;
    std::string resolve(const std::string& name, bool wantDirectory) const;
    // A write-side path: absolute as it is, relative under the writable path; "" when a
    // relative path would leave the writable path.
    std::string writeSidePath(const std::string& path) const;

    mutable std::mutex _mutex;
    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
};

}  // namespace engine
