#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// The persistent key-value store of the application, kept as one JSON object in
// "UserDefault.json" under the writable path.
//
// Every set writes the file at once (an atomic replace: temporary file, fsync, rename), so a
// value that was set survives a crash; flush() only retries a write that failed. The host may
// change the same file (see writeAsHost): each read first takes in a file changed by someone
// else, so such keys are read through.
//
// Kinds: a read gives the default when the key is missing or holds another kind. The number
// kinds read each other (int, 64-bit int, float, double; a floating value read as an integer
// is truncated toward zero and clamped; NaN gives the default). A double keeps every bit.
//
// A corrupt or truncated file (nesting deeper than the JSON reader's bound among them) is
// reported with one log line and read as empty; unless empty, it is first moved aside to
// "<file>.corrupt" ("UserDefault.json.corrupt"; the newest replaces an older one), so that no
// write overwrites it. Opening a file removes the temporaries that
// writers killed before their rename left beside it.
// Safe to call from any thread.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Drops the instance; the next getInstance() loads the default file again.
    static void destroyInstance();

    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    std::int64_t getInt64ForKey(const char* key, std::int64_t defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string());

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setInt64ForKey(const char* key, std::int64_t value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    bool isValueForKey(const char* key);
    void deleteValueForKey(const char* key);

    // Writes what a failed write left unsaved; true when the file holds every value.
    bool flush();

    // Reads the file again; values not yet saved stay on top of it.
    void reload();
    // Points the store at another file ("" = the default under the writable path; a relative
    // path is taken under the writable path), dropping what is in memory, and loads it. For
    // tests and for a host with its own location.
    void resetWithFile(const std::string& path);
    std::string getFilePath();

    // Writes one key into the store's file the way the host does: straight into the file,
    // next to this process's values and not through them. Accepts bool, the integer kinds,
    // float, double and string values; a null value removes the key.
    bool writeAsHost(const std::string& key, const Value& value);

private:
    struct Entry {
        enum class Kind { Bool, Int, Double, String } kind = Kind::Int;
        bool b = false;
        std::int64_t i = 0;
        double d = 0.0;
        std::string s;
        bool operator==(const Entry& o) const;
    };
    struct Stamp {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t mtimeSec = 0;
        std::int64_t mtimeNsec = 0;
        bool operator==(const Stamp& o) const;
    };
    using Entries = std::map<std::string, Entry>;

    UserDefault() = default;
    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    // Holds the descriptor of the file last read or written and records its stamp. Holding
    // it keeps that inode allocated, so any replacement of the file shows another inode.
    void holdFileLocked(int fd);

    void ensurePathLocked();
    void ensureLoadedLocked();
    void refreshLocked();
    void loadLocked(bool keepPending);
    void keepAsideLocked(std::size_t size);
    const Entry* findLocked(const char* key);
    void putLocked(const char* key, const Entry& entry);
    bool writeLocked();

    // The stamp of the file at path, or of the open descriptor when one is given.
    static Stamp stampOf(const std::string& path, int fd = -1);
    static bool parse(const std::string& text, Entries& out);
    static std::string serialize(const Entries& entries);
    static bool entryFromValue(const Value& value, Entry& out);

    std::mutex _mutex;
    std::string _path;
    bool _loaded = false;
    Entries _entries;
    // Changes not yet in the file: a value, or a removal (absent entry).
    std::map<std::string, bool> _pendingKeys;
    Stamp _stamp;
    int _heldFd = -1;
};

}  // namespace engine
