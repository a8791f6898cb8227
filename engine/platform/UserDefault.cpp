/*
 * Keeps typed values in memory in front of one JSON file and replaces that file when a value
 * changes. Reads and sets take the store's mutex, compare the file's stamp with the recorded one
 * and load the file again when they differ, laying unsaved changes over it. A setter marks its
 * change as pending before the write, and the mark stays until a write succeeds, so neither a
 * refresh nor a failed write loses it. Methods ending in Locked expect the caller to hold _mutex,
 * which is not recursive.
 */
#include "engine/platform/UserDefault.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/writer.h>
#include <rapidjson/stringbuffer.h>

#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

const char* const kTag = "UserDefault";
const char* const kFileName = "UserDefault.json";
const char* const kCorruptSuffix = ".corrupt";

UserDefault*& instanceSlot() {
    static UserDefault* instance = nullptr;
    return instance;
}

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

std::string defaultPath() {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

// Reads to the end of the file in 16 KiB pieces. On false, out keeps the bytes read before the
// error, and loadLocked() passes on their count. A signal that interrupts read() is no failure, so
// EINTR tries again.
bool readDescriptor(int fd, std::string& out) {
    out.clear();
    char buffer[16 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

// Whether a process with this pid may still be writing (alive, or not ours to signal).
bool processMayBeAlive(long pid) {
    // The range check comes first because kill() takes 0 and negative ids for process groups, and
    // a number too large for pid_t would change in the cast. Signal 0 sends nothing and only
    // checks that the process exists.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes the temporaries "<file>.tmp.<pid>.<n>" of writers that were killed before their
// rename: their process is gone, or it is this one, which writes the file only under the
// store's lock that the caller holds.
void removeStaleTemporaries(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    // "/data/a.json" gives the folder "/data" and the prefix "a.json.tmp."; "/a.json" gives the
    // folder "/", and a bare "a.json" gives ".".
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        // <pid>.<n>, both decimal
        const std::string rest = name.substr(prefix.size());
        const std::string::size_type dot = rest.find('.');
        auto digits = [](const std::string& t) {
            // At most 18 digits keeps the number below the signed 64-bit limit of about 9.2e18.
            // Names that do not fit the pattern, such as "a.json.tmp.12.x", are left alone.
            return !t.empty() && t.size() <= 18 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (dot == std::string::npos || !digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) continue;
        const long pid = std::stol(rest.substr(0, dot));
        if (pid == static_cast<long>(::getpid()) || !processMayBeAlive(pid)) stale.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    for (const std::string& file : stale) {
        if (::unlink(file.c_str()) == 0) logTagged(LogLevel::Info, kTag, "removed the stale temporary %s", file.c_str());
    }
}

}  // namespace

bool UserDefault::Stamp::operator==(const Stamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           mtimeSec == o.mtimeSec && mtimeNsec == o.mtimeNsec;
}

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    UserDefault*& instance = instanceSlot();
    if (!instance) instance = new UserDefault();
    return instance;
}

// Pointers from earlier getInstance() calls are invalid afterwards. The destructor writes nothing,
// so call flush() first when a failed write should still be retried.
void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    UserDefault*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

UserDefault::~UserDefault() {
    if (_heldFd >= 0) ::close(_heldFd);
}

// Takes ownership of fd and closes the one held before; -1 means there is no file. The stamp comes
// from the descriptor rather than the path, so it describes the very file that was opened, even if
// the path has been replaced since.
void UserDefault::holdFileLocked(int fd) {
    if (_heldFd >= 0) ::close(_heldFd);
    _heldFd = fd;
    _stamp = fd >= 0 ? stampOf(_path, fd) : Stamp();
}

UserDefault::Stamp UserDefault::stampOf(const std::string& path, int fd) {
    Stamp stamp;
    struct stat st {};
    if ((fd >= 0 ? ::fstat(fd, &st) : ::stat(path.c_str(), &st)) != 0) return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.mtimeSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    stamp.mtimeNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return stamp;
}

bool UserDefault::parse(const std::string& text, Entries& out) {
    out.clear();
    rapidjson::Document doc;
    JsonReadOptions options;
    options.nanAndInfinity = true;  // the writer writes them
    if (!readJson(text, doc, options) || !doc.IsObject()) return false;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        const auto& v = it->value;
        Entry e;
        if (v.IsBool()) {
            e.kind = Entry::Kind::Bool;
            e.b = v.GetBool();
        } else if (v.IsInt64()) {
            // Tested before IsNumber(), which is also true for integers: 5 becomes Int, while 5.0
            // and 9223372036854775808, one above the 64-bit maximum, become Double.
            e.kind = Entry::Kind::Int;
            e.i = v.GetInt64();
        } else if (v.IsNumber()) {
            e.kind = Entry::Kind::Double;
            e.d = v.GetDouble();
        } else if (v.IsString()) {
            e.kind = Entry::Kind::String;
            e.s.assign(v.GetString(), v.GetStringLength());
        } else {
            continue;  // not a kind the store holds
        }
        out[std::string(it->name.GetString(), it->name.GetStringLength())] = std::move(e);
    }
    return true;
}

// One key per line, so the file reads (and diffs) easily.
std::string UserDefault::serialize(const Entries& entries) {
    using Writer = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteNanAndInfFlag>;
    // No entries give "{}" and a newline. Entries is a std::map, so the keys come out sorted and
    // the same content gives the same text.
    std::string text = "{";
    bool first = true;
    for (const auto& [key, e] : entries) {
        rapidjson::StringBuffer buffer;
        Writer writer(buffer);
        writer.String(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        text += first ? "\n    " : ",\n    ";
        first = false;
        text.append(buffer.GetString(), buffer.GetSize());
        text += ": ";
        // A Writer accepts one root value, and the key already was one; Reset() lets the same
        // writer produce the value as another.
        buffer.Clear();
        writer.Reset(buffer);
        switch (e.kind) {
            case Entry::Kind::Bool: writer.Bool(e.b); break;
            case Entry::Kind::Int: writer.Int64(e.i); break;
            case Entry::Kind::Double: writer.Double(e.d); break;
            case Entry::Kind::String:
                writer.String(e.s.data(), static_cast<rapidjson::SizeType>(e.s.size()));
                break;
        }
        text.append(buffer.GetString(), buffer.GetSize());
    }
    text += first ? "}\n" : "\n}\n";
    return text;
}

bool UserDefault::entryFromValue(const Value& value, Entry& out) {
    switch (value.getType()) {
        case Value::Type::BOOLEAN:
            out.kind = Entry::Kind::Bool;
            out.b = value.asBool();
            return true;
        case Value::Type::BYTE:
        case Value::Type::INTEGER:
        case Value::Type::UNSIGNED:
        case Value::Type::INT64:
            out.kind = Entry::Kind::Int;
            out.i = value.asLong();
            return true;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            out.kind = Entry::Kind::Double;
            out.d = value.asDouble();
            return true;
        case Value::Type::STRING:
            out.kind = Entry::Kind::String;
            out.s = value.asString();
            return true;
        default:
            return false;
    }
}

// Builds the new map apart and moves it in at the end, because the merge still needs the old
// values. With keepPending, unsaved changes are laid over the file: if it holds a = 1 and b = 2
// while a = 5 and the removal of b are pending, the result is a = 5 alone. Without it, pending
// changes are dropped.
void UserDefault::loadLocked(bool keepPending) {
    if (!keepPending) removeStaleTemporaries(_path);  // opening the file
    Entries fresh;
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    // The stamp is taken before the read, so a change made in place during the read that alters
    // the size or time shows up at the next refresh.
    holdFileLocked(fd);
    if (fd >= 0) {
        std::string text;
        bool read = readDescriptor(fd, text);
        if (!read || !parse(text, fresh)) {
            fresh.clear();
            keepAsideLocked(text.size());
        }
    }
    if (keepPending) {
        for (const auto& [key, present] : _pendingKeys) {
            auto it = _entries.find(key);
            if (present && it != _entries.end()) fresh[key] = it->second;
            else fresh.erase(key);
        }
    } else {
        _pendingKeys.clear();
    }
    _entries = std::move(fresh);
}

// The next write would replace an unreadable file for good: it moves to "<file>.corrupt" first
// (the newest such file replaces an older one). An empty file holds nothing worth keeping.
void UserDefault::keepAsideLocked(std::size_t size) {
    // This early return and the one after a failed rename leave the descriptor held. The stamp
    // therefore still matches, and the same bad file is not parsed and logged again on each read.
    if (size == 0) {
        logTagged(LogLevel::Error, kTag, "ignoring unreadable or corrupt store %s (0 bytes)", _path.c_str());
        return;
    }
    const std::string aside = _path + kCorruptSuffix;
    if (::rename(_path.c_str(), aside.c_str()) != 0) {
        logTagged(LogLevel::Error, kTag, "ignoring unreadable or corrupt store %s (%zu bytes); cannot keep it aside: %s",
                  _path.c_str(), size, std::strerror(errno));
        return;
    }
    // The file is gone from its place: nothing held stands for it any more.
    holdFileLocked(-1);
    logTagged(LogLevel::Error, kTag, "ignoring unreadable or corrupt store %s (%zu bytes); kept as %s", _path.c_str(),
              size, aside.c_str());
}

// The path is worked out on first use and then kept: changing the writable path later does not
// move the store until resetWithFile() or a new instance.
void UserDefault::ensurePathLocked() {
    if (_path.empty()) _path = defaultPath();
}

void UserDefault::ensureLoadedLocked() {
    ensurePathLocked();
    if (!_loaded) {
        loadLocked(false);
        _loaded = true;
        return;
    }
    refreshLocked();
}

// Compares the file now at the path with the one last loaded or written. A replaced file shows
// another inode and a deleted one has exists false; either causes a load that keeps pending
// changes.
void UserDefault::refreshLocked() {
    if (!(stampOf(_path) == _stamp)) loadLocked(true);
}

// The pointer leads into _entries, which the next load replaces, so use it only while still
// holding the lock. Null when the key is null or missing.
const UserDefault::Entry* UserDefault::findLocked(const char* key) {
    if (!key) return nullptr;
    ensureLoadedLocked();
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second;
}

// If the host added lang while volume = 3 is pending, the refresh loads lang, keeps volume on top,
// and the new file holds both. On failure the pending marks stay, so the next change or flush()
// writes those values too.
bool UserDefault::writeLocked() {
    refreshLocked();  // keep what the host wrote meanwhile
    std::string text = serialize(_entries);
    if (!FileUtils::getInstance()->writeStringToFile(text, _path)) {
        logTagged(LogLevel::Error, kTag, "cannot write %s; values stay in memory", _path.c_str());
        return false;
    }
    _pendingKeys.clear();
    // Opens the new file to record its stamp. With the old stamp kept, the next access would take
    // this write for someone else's change and load again.
    holdFileLocked(::open(_path.c_str(), O_RDONLY | O_CLOEXEC));
    return true;
}

bool UserDefault::Entry::operator==(const Entry& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Kind::Bool: return b == o.b;
        case Kind::Int: return i == o.i;
        // With ==, a stored NaN would never match itself and would be written on each set, and 0.0
        // set over -0.0 would be skipped.
        case Kind::Double: return std::memcmp(&d, &o.d, sizeof d) == 0;  // NaN and -0.0 too
        case Kind::String: return s == o.s;
    }
    return false;
}

void UserDefault::putLocked(const char* key, const Entry& entry) {
    if (!key) return;
    ensureLoadedLocked();
    auto it = _entries.find(key);
    // The same value again costs no write (a failed write of it stays pending for flush).
    if (it != _entries.end() && it->second == entry) return;
    _entries[key] = entry;
    // Must be marked before writeLocked(): its refresh may rebuild _entries from the file, and
    // only keys marked pending keep their value from memory.
    _pendingKeys[key] = true;
    writeLocked();
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Entry* e = findLocked(key);
    return e && e->kind == Entry::Kind::Bool ? e->b : defaultValue;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Entry* e = findLocked(key);
    if (!e) return defaultValue;
    // Clamped and truncated the way Value converts; NaN has no integer.
    if (e->kind == Entry::Kind::Int) return Value(e->i).asInt();
    if (e->kind == Entry::Kind::Double) return std::isnan(e->d) ? defaultValue : Value(e->d).asInt();
    return defaultValue;
}

std::int64_t UserDefault::getInt64ForKey(const char* key, std::int64_t defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Entry* e = findLocked(key);
    if (!e) return defaultValue;
    if (e->kind == Entry::Kind::Int) return e->i;
    if (e->kind == Entry::Kind::Double) return std::isnan(e->d) ? defaultValue : Value(e->d).asLong();
    return defaultValue;
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Entry* e = findLocked(key);
    if (!e) return defaultValue;
    if (e->kind == Entry::Kind::Double) return e->d;
    // Integers beyond 2^53 may round: 9007199254740993 reads as 9007199254740992.
    if (e->kind == Entry::Kind::Int) return static_cast<double>(e->i);
    return defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Entry* e = findLocked(key);
    if (!e) return defaultValue;
    if (e->kind == Entry::Kind::Double) return static_cast<float>(e->d);
    if (e->kind == Entry::Kind::Int) return static_cast<float>(e->i);
    return defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    const Entry* e = findLocked(key);
    return e && e->kind == Entry::Kind::String ? e->s : defaultValue;
}

// The setters return nothing: a failed write is logged and the value stays in memory as pending,
// which flush() can retry and report.
void UserDefault::setBoolForKey(const char* key, bool value) {
    Entry e;
    e.kind = Entry::Kind::Bool;
    e.b = value;
    std::lock_guard<std::mutex> lock(_mutex);
    putLocked(key, e);
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    setInt64ForKey(key, value);
}

void UserDefault::setInt64ForKey(const char* key, std::int64_t value) {
    Entry e;
    e.kind = Entry::Kind::Int;
    e.i = value;
    std::lock_guard<std::mutex> lock(_mutex);
    putLocked(key, e);
}

// Widening is exact, so getFloatForKey() gives the same value back; getDoubleForKey() shows the
// float's own value, about 0.10000000149011612 for 0.1f.
void UserDefault::setFloatForKey(const char* key, float value) {
    setDoubleForKey(key, static_cast<double>(value));
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    Entry e;
    e.kind = Entry::Kind::Double;
    e.d = value;
    std::lock_guard<std::mutex> lock(_mutex);
    putLocked(key, e);
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    Entry e;
    e.kind = Entry::Kind::String;
    e.s = value;
    std::lock_guard<std::mutex> lock(_mutex);
    putLocked(key, e);
}

bool UserDefault::isValueForKey(const char* key) {
    std::lock_guard<std::mutex> lock(_mutex);
    return findLocked(key) != nullptr;
}

void UserDefault::deleteValueForKey(const char* key) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    ensureLoadedLocked();
    if (_entries.erase(key) == 0) return;
    // false marks a removal: a load that happens before a write succeeds erases the key again
    // instead of bringing it back from the file.
    _pendingKeys[key] = false;
    writeLocked();
}

bool UserDefault::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    ensureLoadedLocked();
    if (_pendingKeys.empty()) return true;
    return writeLocked();
}

void UserDefault::reload() {
    std::lock_guard<std::mutex> lock(_mutex);
    ensurePathLocked();
    // Reads the file even when its stamp is unchanged, unlike refreshLocked().
    loadLocked(true);
    _loaded = true;
}

void UserDefault::resetWithFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    // A relative file lies under the writable path, where the file utilities write it.
    if (path.empty()) _path = defaultPath();
    else if (FileUtils::isAbsolutePath(path)) _path = path;
    else _path = FileUtils::getInstance()->getWritablePath() + path;
    // Pending changes belong to the old file and are dropped, not carried into the new one.
    // loadLocked() then closes the old descriptor.
    _entries.clear();
    _pendingKeys.clear();
    loadLocked(false);
    _loaded = true;
}

std::string UserDefault::getFilePath() {
    std::lock_guard<std::mutex> lock(_mutex);
    ensurePathLocked();
    return _path;
}

// Edits a copy of the file's content and leaves _entries, _pendingKeys and the stamp alone. The
// replaced file no longer matches the stamp, so the next read loads it; a value still pending
// under the same key wins over the one written here. The lock keeps this store's own writes from
// falling between the read and the write.
bool UserDefault::writeAsHost(const std::string& key, const Value& value) {
    Entry entry;
    const bool remove = value.isNull();
    if (!remove && !entryFromValue(value, entry)) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    ensurePathLocked();
    Entries onDisk;
    std::string text;
    int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        bool read = readDescriptor(fd, text);
        ::close(fd);
        if (!read || !parse(text, onDisk)) onDisk.clear();
    }
    if (remove) onDisk.erase(key);
    else onDisk[key] = entry;
    return FileUtils::getInstance()->writeStringToFile(serialize(onDisk), _path);
}

}  // namespace engine
