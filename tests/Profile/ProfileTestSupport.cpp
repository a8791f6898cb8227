/*
 * Gives the profile tests a view of what the code under test sends and publishes, and a store of
 * their own to run on. Sent texts are parsed back into packets, events are noted by listeners, and
 * the local store is moved to a file for the running test. The recorder and the store undo their
 * setup on destruction, so they must live as long as the code they serve.
 */
#include "ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Core/UserLocalStorage.h"
#include "Network/IPacket.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/RecordingProtocol.h"

namespace profile_test {

std::vector<std::pair<std::string, engine::ValueMap>> userRouteMessages(
    const test_support::RecordingProtocol& transport) {
    std::vector<std::pair<std::string, engine::ValueMap>> out;
    for (const std::string& text : transport.sent()) {
        IPacket* envelope = IPacket::createReceivedPacket(text);
        // Texts that do not parse as a packet are skipped without a failure.
        if (!envelope) continue;
        if (envelope->getRouterType() == ROUTE_HEADER::USER) {
            out.emplace_back(envelope->getPayloadType(), envelope->getPayload());
        }
        // The packet is released here by hand, so the type and payload have to be stored before
        // this point.
        envelope->release();
    }
    return out;
}

EventRecorder::EventRecorder(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // The listener keeps a pointer to this recorder, so the recorder must stay at its address
        // while registered.
        PWEventListener* listener = PWEventListener::create(
            name, [this, name](engine::Value value) { _seen.push_back(Seen{name, std::move(value)}); }, this, false);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
}

EventRecorder::~EventRecorder() {
    // Removes only the listeners that have this recorder as target; others stay.
    PWEventListener::removeAllListenerForTarget(this);
}

std::vector<std::string> EventRecorder::names() const {
    std::vector<std::string> out;
    for (const Seen& s : _seen) out.push_back(s.name);
    return out;
}

std::size_t EventRecorder::count(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(_seen.begin(), _seen.end(), [&name](const Seen& s) { return s.name == name; }));
}

FreshLocalStore::FreshLocalStore() {
    // This is null when no test is running, so the object must be created inside one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    _path = engine::FileUtils::getInstance()->getWritablePath() + "store-" + info->test_suite_name() + "-" +
            info->name() + ".json";
    engine::FileUtils::getInstance()->removeFile(_path);
    UserLocalStorage::reset();
    engine::UserDefault::getInstance()->resetWithFile(_path);
}

FreshLocalStore::~FreshLocalStore() {
    UserLocalStorage::reset();
    engine::UserDefault::getInstance()->resetWithFile("");
    // The file is deleted last, once the store no longer points at it.
    engine::FileUtils::getInstance()->removeFile(_path);
}

}  // namespace profile_test
