#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Value.h"

namespace test_support {
class RecordingProtocol;
}

namespace profile_test {

// The user-route messages the transport has sent, as (payload type, payload).
std::vector<std::pair<std::string, engine::ValueMap>> userRouteMessages(
    const test_support::RecordingProtocol& transport);

// Records the named bus events, in order, with their values.
class EventRecorder {
public:
    explicit EventRecorder(const std::vector<std::string>& names);
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    struct Seen {
        std::string name;
        engine::Value value;
    };
    const std::vector<Seen>& seen() const { return _seen; }
    std::vector<std::string> names() const;
    std::size_t count(const std::string& name) const;
    void clear() { _seen.clear(); }

private:
    std::vector<Seen> _seen;
};

// A fresh local store in a file of its own for the test, dropped afterwards.
class FreshLocalStore {
public:
    FreshLocalStore();
    ~FreshLocalStore();
    FreshLocalStore(const FreshLocalStore&) = delete;
    FreshLocalStore& operator=(const FreshLocalStore&) = delete;

private:
    std::string _path;
};

}  // namespace profile_test
