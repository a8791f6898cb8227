/*
 * Resolves names to files and directories, reads files whole, and replaces files through a
 * temporary that is renamed into place. Reads go through resolve, which tries the search paths in
 * order and then the resource root; writes go through writeSidePath, which puts relative names
 * under the writable folder. A file written by relative name is therefore found by a relative read
 * only if a search path or the root leads there. Relative names that climb out are refused on both
 * sides, while absolute ones bypass the folders. The mutex guards the configured paths and is
 * released before files are looked up, read or written.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string currentDirectory() {
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string("/") : withSlash(cwd.string());
}

std::string defaultResourceRoot() {
#ifdef LUDO_DEFAULT_RESOURCE_ROOT
    return withSlash(LUDO_DEFAULT_RESOURCE_ROOT);
#else
    return currentDirectory() + "Resources/";
#endif
}

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        // pw_dir points into the local buffer; the conversion to std::string copies it before the
        // buffer goes away.
        return found->pw_dir;
    }
    return std::string();
}

// Relative values of XDG_DATA_HOME are ignored. With it unset and HOME=/home/a, the result is
// /home/a/.local/share/LudoMarsh/.
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "LudoMarsh/";
    std::string home = homeDirectory();
    if (!home.empty()) return withSlash(home) + ".local/share/LudoMarsh/";
    return "/tmp/LudoMarsh/";
}

// A relative name cleaned up, or "" when it would climb out of the folder it is put under.
std::string confinedRelative(const std::string& name) {
    // Normalizing first leaves .. only at the start of a relative path, so checking the start is
    // enough: a/../b becomes b and passes, a/../../b becomes ../b and is refused.
    std::string clean = FileUtils::normalizePath(name);
    if (clean.empty() || clean == "." || clean == "./") return std::string();
    if (clean == ".." || clean.compare(0, 3, "../") == 0) return std::string();
    return clean;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked, so the pointer and the remaining size advance by
        // what it took.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& out) {
    out.clear();
    if (path.empty()) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // The size is only a hint for the reservation. The loop reads until end of file, so a file
    // that changes length meanwhile is still read to its end.
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            // Drops what was read so far, so a caller that ignores the result sees an empty string
            // and not a truncated file.
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

// Temporary file in the target's folder, then fsync, rename over the target and fsync the
// folder, so the rename itself survives a power cut.
bool atomicReplace(const std::string& path, const unsigned char* data, std::size_t size) {
    if (path.empty() || path.back() == '/') return false;
    static std::atomic<unsigned> counter{0};
    std::string folder;
    std::string::size_type slash = path.rfind('/');
    // data/a.txt gives data, /a.txt gives /, and a bare a.txt gives the current directory.
    folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);

    std::string temp;
    int fd = -1;
    // Process id and counter keep concurrent writers apart. O_EXCL refuses a name that already
    // exists, such as a leftover temporary, and the loop moves on to the next number; any other
    // error gives up at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The data must be on disk before the rename, or a crash could leave the target's name on a
    // partial file. close is checked too, since it can report a late write error.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename has already taken effect, so failing to open or sync the folder does not change
    // the result.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

// Never deleted, so it stays usable while static objects are destroyed at exit.
FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

// Works on the text alone, using parts as a stack from which .. removes the last entry.
// /a/./b/../c/ becomes /a/c/, and /.. becomes / because nothing lies above the root. Empty input
// stays empty, but a relative path that cancels out, such as a/.., becomes a single dot.
std::string FileUtils::normalizePath(const std::string& path) {
    if (path.empty()) return path;
    const bool absolute = path[0] == '/';
    const bool trailing = path.back() == '/';
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == ".") {
            // nothing
        } else if (part == "..") {
            // A kept .. must not be removed by the next one, or ../../x would shrink to x.
            if (!parts.empty() && parts.back() != "..") parts.pop_back();
            else if (!absolute) parts.push_back(part);
        } else {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.push_back('/');
        out += parts[i];
    }
    if (out.empty()) return ".";
    if (trailing && out.back() != '/') out.push_back('/');
    return out;
}

std::string FileUtils::makeTemporaryFolder(const std::string& prefix) {
    std::error_code ec;
    std::string base = fs::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string.
    std::string pattern = withSlash(base) + prefix + "-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) return made;
    return std::string();
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// An empty path drops the override, and the default root applies again.
void FileUtils::setResourceRoot(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    _resourceRoot = path.empty() ? std::string() : withSlash(normalizePath(path));
}

// The caller must hold _mutex; locking it again here would deadlock. A relative root is joined to
// the current directory on each call, so it follows a change of directory.
std::string FileUtils::resourceRootLocked() const {
    std::string root = _resourceRoot.empty() ? defaultResourceRoot() : _resourceRoot;
    if (!isAbsolutePath(root)) root = currentDirectory() + root;
    return withSlash(normalizePath(root));
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return resourceRootLocked();
}

// Relative entries are stored as given plus a closing slash and joined to the root only in
// resolve, so a later setResourceRoot moves them too. An empty entry becomes ./, which stands for
// the root itself.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    for (const auto& p : paths) _searchPaths.push_back(withSlash(p.empty() ? std::string("./") : p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string entry = withSlash(path.empty() ? std::string("./") : path);
    if (front) _searchPaths.insert(_searchPaths.begin(), entry);
    else _searchPaths.push_back(entry);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

std::string FileUtils::resolve(const std::string& name, bool wantDirectory) const {
    // A NUL would cut the name short on its way to the system.
    if (name.empty() || name.find('\0') != std::string::npos) return std::string();
    auto exists = [wantDirectory](const std::string& p) {
        return wantDirectory ? isDirectory(p) : isRegularFile(p);
    };
    if (isAbsolutePath(name)) return exists(name) ? name : std::string();

    std::string relative = confinedRelative(name);
    if (relative.empty()) return std::string();

    std::string root;
    std::vector<std::string> folders;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        root = resourceRootLocked();
        for (const auto& sp : _searchPaths) {
            std::string folder = isAbsolutePath(sp) ? sp : root + sp;
            folders.push_back(withSlash(normalizePath(folder)));
        }
    }
    folders.push_back(root);
    // With root /g/, search path hd/ and name ui/a.png, this tries /g/hd/ui/a.png and then
    // /g/ui/a.png. The folders are a local copy, so the lock is not held during the file checks.
    for (const auto& folder : folders) {
        std::string candidate = folder + relative;
        if (exists(candidate)) return candidate;
    }
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    return resolve(name, false);
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !resolve(name, false).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    return !resolve(path, true).empty();
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string content;
    // An unresolved name arrives as an empty path, which readWholeFile rejects, so missing,
    // unreadable and empty files all give an empty string.
    readWholeFile(resolve(name, false), content);
    return content;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string content;
    readWholeFile(resolve(name, false), content);
    return std::vector<unsigned char>(content.begin(), content.end());
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        path = _writablePath.empty() ? defaultWritablePath() : _writablePath;
    }
    if (!isDirectory(path)) {
        std::error_code ec;
        fs::create_directories(path, ec);
        // The path is returned even when the folder could not be made; the failure then shows up
        // in the write that uses it.
        if (ec) logTagged(LogLevel::Error, "FileUtils", "cannot create the writable folder %s: %s",
                          path.c_str(), ec.message().c_str());
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::string clean;
    if (!path.empty()) {
        clean = path;
        // Made absolute at once, so unlike a relative resource root it does not follow later
        // changes of the current directory.
        if (!isAbsolutePath(clean)) clean = currentDirectory() + clean;
        clean = withSlash(normalizePath(clean));
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _writablePath = clean;
}

// An empty result means the name was refused, and the callers turn it into failure. For a relative
// name, getWritablePath creates the writable folder as a side effect, but not subfolders within
// the name; those need createDirectory before a file can be written there.
std::string FileUtils::writeSidePath(const std::string& path) const {
    if (path.empty() || path.find('\0') != std::string::npos) return std::string();
    if (isAbsolutePath(path)) return normalizePath(path);
    std::string relative = confinedRelative(path);
    if (relative.empty()) return std::string();
    return getWritablePath() + relative;
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& path) const {
    return writeDataToFile(content.data(), content.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) const {
    return writeDataToFile(data.data(), data.size(), path);
}

bool FileUtils::writeDataToFile(const void* data, std::size_t size, const std::string& path) const {
    if (!data && size > 0) return false;
    // An empty vector may hand over a null pointer. With size 0 a valid dummy address is passed
    // instead, and an empty file is written.
    static const unsigned char none = 0;
    const auto* bytes = size > 0 ? static_cast<const unsigned char*>(data) : &none;
    return atomicReplace(writeSidePath(path), bytes, size);
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::string target = writeSidePath(path);
    if (target.empty()) return false;
    std::error_code ec;
    fs::create_directories(target, ec);
    // Judged by the end state, so a directory that already existed counts as success.
    return isDirectory(target);
}

bool FileUtils::removeFile(const std::string& path) const {
    std::string target = writeSidePath(path);
    if (target.empty() || target.back() == '/') return false;
    if (::unlink(target.c_str()) == 0) return true;
    // A file that is already gone counts as removed; other errors, such as missing permission,
    // give false.
    return errno == ENOENT;
}

}  // namespace engine
