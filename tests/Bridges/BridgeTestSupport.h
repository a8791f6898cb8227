#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Core/PWEventListener.h"
#include "Core/UserLocalStorage.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "support/TestFiles.h"

namespace bridges_test {

// The named bus events, in order, with their values.
class EventLog {
public:
    struct Seen {
        std::string name;
        engine::Value value;
    };
    explicit EventLog(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            PWEventListener* listener = PWEventListener::create(
                name, [this, name](engine::Value value) { _seen.push_back(Seen{name, std::move(value)}); }, this,
                false);
            engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        }
    }
    ~EventLog() { PWEventListener::removeAllListenerForTarget(this); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // The list grows with later events, so a reference to one of its entries may not survive the
    // next event.
    const std::vector<Seen>& seen() const { return _seen; }
    void clear() { _seen.clear(); }

private:
    std::vector<Seen> _seen;
};

// A local store of the test's own, in a file dropped afterwards.
class FreshStore {
public:
    FreshStore() {
        // The test framework has this information only while a test runs, so build the store
        // inside a test or its fixture. Suite "Ads" with test "Loads" gives
        // "bridges-Ads-Loads.json".
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _path = engine::FileUtils::getInstance()->getWritablePath() + "bridges-" + info->test_suite_name() + "-" +
                info->name() + ".json";
        // Drops a file left by an earlier run that did not reach the destructor, so the test
        // starts with no stored values.
        engine::FileUtils::getInstance()->removeFile(_path);
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile(_path);
    }
    ~FreshStore() {
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile("");
        engine::FileUtils::getInstance()->removeFile(_path);
    }
    FreshStore(const FreshStore&) = delete;
    FreshStore& operator=(const FreshStore&) = delete;

private:
    std::string _path;
};

// Sound files of these names under "Sound/" in a folder of the test's own, searched first; the
// search paths come back as they were.
class SoundFolder {
public:
    explicit SoundFolder(const std::vector<std::string>& names)
        : _saved(engine::FileUtils::getInstance()->getSearchPaths()) {
        // The content is a single letter: the files can be found by name but hold no playable
        // sound.
        for (const std::string& name : names) test_support::writeFile(_folder.path() / "Sound" / name, "x");
        engine::FileUtils::getInstance()->addSearchPath(_folder.path().string() + "/", true);
    }
    // Runs before the members are destroyed, so the paths stop naming the folder while it still
    // exists.
    ~SoundFolder() { engine::FileUtils::getInstance()->setSearchPaths(_saved); }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

private:
    test_support::TestFolder _folder{"sounds"};
    std::vector<std::string> _saved;
};

}  // namespace bridges_test
