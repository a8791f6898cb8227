/*
 * Gives each test a running scene with the popup stack in it and private storage, then undoes all
 * of that afterwards. Tests drive the popups by path: a node is looked up below the popup, tapped
 * through the injected input, and virtual frames are run until the result shows. What the popups
 * do outside themselves lands in the sounds and events lists, which start empty for each test. The
 * second fixture adds a scripted game server and joins the connection to it before the test body
 * starts, so its set-up has to run after the first one's and its teardown before it.
 */
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Bridges/SoundController.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "Network/WebSocketProtocol.h"
#include "Popups/PopupController.h"
#include "Popups/PopupLayer.h"
#include "Popups/PopupSettings.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ConfigController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/base/Clock.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "support/ClockGuard.h"
#include "support/FrameDriver.h"
#include "support/GameTestServer.h"
#include "support/UiFixture.h"

namespace dormant_test {

// Records the addresses the popups open.
class RecordingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The popup stack's base layer in a running scene (z-order 99, as the main scene places it),
// a local store, profile, configuration and telemetry of the test's own, and records of the
// sounds played, the addresses opened and the bus events the dormant popups publish.
class DormantFixture : public ludo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The suite and test names become part of the file name, so tests running at the same time
        // in separate processes do not share a store. Case Foo of suite FriendMatch writes to
        // dormant-FriendMatch-Foo.json.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        storePath = engine::FileUtils::getInstance()->getWritablePath() + "dormant-" + info->test_suite_name() + "-" +
                    info->name() + ".json";
        // A run that died before TearDown leaves its file behind, and its values would otherwise
        // be read as this test's starting state.
        engine::FileUtils::getInstance()->removeFile(storePath);
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile(storePath);
        ProfileSettings::setStatsUrl("");
        resetControllers();
        // The observer captures this, so TearDown has to clear it before the fixture is destroyed.
        engine::setPlaybackObserver([this](const engine::AudioPlayback& played) { sounds.push_back(played.file); });
        app = std::make_unique<RecordingApp>();
        // The base layer is fetched after resetControllers, since a layer taken earlier would
        // belong to a controller that has been dropped.
        scene->addChild(popups()->getBaseLayer(), 99);
        for (const char* name : {Events::EVENT_QUEUE_NOTIF, Events::EVENT_CHEST_BTN_TOGGLE}) {
            // The fixture is the listener's target, the handle by which TearDown finds and removes
            // both listeners. The lambda takes name by value because the loop variable changes on
            // the next round. An event is recorded as its name, a colon, a space and the described
            // value.
            PWEventListener* listener = PWEventListener::create(
                name, [this, name](engine::Value value) { events.push_back(name + (": " + describe(value))); }, this,
                false);
            engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        }
    }
    void TearDown() override {
        // Listeners go first, so nothing published while the popups are torn down reaches the
        // events list.
        PWEventListener::removeAllListenerForTarget(this);
        PopupController::reset();
        // A popup that sends starts the connection; it goes with the test.
        NetworkController::reset();
        app.reset();
        engine::setPlaybackObserver(nullptr);
        resetControllers();
        PopupSettings::restoreDefaults();
        ProfileSettings::restoreDefaults();
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile("");
        // The file is deleted only after UserDefault has been pointed away from it.
        engine::FileUtils::getInstance()->removeFile(storePath);
        UiFixture::TearDown();
    }
    // Runs at both ends of a test, so neither an earlier test's singletons nor this one's carry
    // over.
    static void resetControllers() {
        ViewUtils::reset();
        PopupController::reset();
        UserController::reset();
        ConfigController::reset();
        StatsController::reset();
        AnalyticsController::reset();
        SoundController::reset();
    }
    // A map becomes "key=value " for each entry, in the map's own order and with a trailing space:
    // one entry a of 1 gives "a=1 ", and an empty map gives "". Expected texts have to include
    // that last space.
    static std::string describe(const engine::Value& value) {
        if (value.getType() == engine::Value::Type::MAP) {
            std::string text;
            for (const auto& [key, entry] : value.asValueMap()) text += key + "=" + entry.asString() + " ";
            return text;
        }
        return value.asString();
    }

    // These accessors ask for the singleton at each call, because a pointer kept across
    // resetControllers would refer to a dropped object.
    static PopupController* popups() { return PopupController::sharedController(); }
    static User* user() { return UserController::sharedController()->getCurrentUser(); }
    static UserLocalStorage* store() { return UserLocalStorage::getInstance(); }
    // The telemetry records queued, without their times: "group,value,d1,d2,d3,d4,d5" each, one
    // a line.
    static std::string counted() {
        const std::string queue = StatsController::sharedController()->serializeCounterQueue();
        std::string records;
        std::size_t start = 0;
        // A bar opens each record, so text before the first bar is skipped and a queue without
        // bars gives an empty string.
        while ((start = queue.find('|', start)) != std::string::npos) {
            const std::size_t end = queue.find('|', start + 1);
            std::string record =
                queue.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
            // The time is the last field, so cutting at the last comma removes it:
            // "shop,1,a,b,c,d,e,170" becomes "shop,1,a,b,c,d,e".
            records += record.substr(0, record.rfind(',')) + "\n";
            // Steps just past the current bar, so the next search finds the following record's bar
            // and not the same one again.
            start = start + 1;
        }
        return records;
    }

    // The top popup, when it is of the kind.
    template <typename T>
    static T* top() {
        // Popups are numbered from one, so the open count is also the top one's index. A top popup
        // of another kind gives null, which lets a test check what lies on top.
        return dynamic_cast<T*>(popups()->getPopup(popups()->getOpenCount()));
    }
    // The node at the path below the popup (its first step the scene root's name).
    static engine::Node* at(engine::Node* popup, const std::string& path) {
        return popup ? engine::findNodeByPath(popup, path) : nullptr;
    }
    template <typename T>
    static T* as(engine::Node* popup, const std::string& path) {
        // Null stands both for no node at the path and for a node of another type.
        return dynamic_cast<T*>(at(popup, path));
    }
    static std::string textAt(engine::Node* popup, const std::string& path) {
        auto* text = as<engine::ui::Text>(popup, path);
        // The marker keeps a failed look-up distinct from a text that is really empty, and it
        // shows up in the failed comparison.
        return text ? text->getString() : "<none>";
    }
    static bool shown(engine::Node* popup, const std::string& path) {
        engine::Node* node = at(popup, path);
        // False covers a hidden node and a path that leads nowhere.
        return node && engine::isNodeShown(node);
    }
    // A tap by touch on the node at the path below the popup.
    void tap(engine::Node* popup, const std::string& path) {
        // A frame of zero length lets pending changes settle before the node is looked up, without
        // moving timers on.
        engine::Director::getInstance()->mainLoop(0.f);
        engine::Node* node = at(popup, path);
        // A fatal assertion leaves only this helper, so the calling test goes on to its next
        // statement.
        ASSERT_NE(node, nullptr) << path;
        ASSERT_EQ(input.tapNode(node), engine::InputInjector::TapResult::TAPPED) << path;
    }
    // A tap on the dim, away from every popup's buttons.
    void tapDim() {
        engine::Director::getInstance()->mainLoop(0.f);
        input.tap(engine::Vec2(5.f, 5.f));
    }
    // Virtual time in 1/30 s frames.
    static void wait(float seconds) { runFrames(static_cast<int>(std::ceil(seconds * 30.f))); }

    std::string storePath;
    std::unique_ptr<RecordingApp> app;
    std::vector<std::string> sounds;
    std::vector<std::string> events;
    test_support::ClockGuard clockGuard;
};

// DormantFixture with the real connection controller joined to the scripted game server.
class DormantServerFixture : public DormantFixture {
protected:
    void SetUp() override {
        DormantFixture::SetUp();
        // Address and factory are in place before the first sharedController call, which is what
        // starts the connection.
        NetworkSettings::setGameServerUrl(server.url());
        NetworkController::setProtocolFactory([](ProtocolType type) -> NetworkProtocol* {
            return type == ProtocolType::WEB_SOCKET ? WebSocketProtocol::create() : nullptr;
        });
        NetworkController* network = NetworkController::sharedController();
        // A failed join is fatal here, and gtest then skips the test body.
        ASSERT_TRUE(until([network] { return network->isJoined(); }));
    }
    void TearDown() override {
        // The connection ends while its factory and settings still stand. The server is a member,
        // so it outlives this whole method.
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        NetworkSettings::restoreDefaults();
        DormantFixture::TearDown();
    }
    static bool until(const std::function<bool()>& done) { return test_support::driveFramesUntil(done); }
    // The count covers everything received since the server started, so n is a running total and
    // not a number of new packets. More than n also passes; an exact number needs a separate check
    // of server.count.
    bool serverGot(const std::string& route, const std::string& type, std::size_t n = 1) {
        return until([&] { return server.count(route, type) >= n; });
    }
    engine::ValueMap lastPayload(const std::string& route, const std::string& type) const {
        // Later matches overwrite earlier ones, and with no match the map stays empty.
        engine::ValueMap last;
        for (const auto& e : server.received()) {
            if (e.route == route && e.payloadType == type) last = e.payload;
        }
        return last;
    }
    void serverSends(const std::string& route, const std::string& type, const std::string& payloadJson) {
        // Needs at least one open connection, which the join in SetUp provides.
        server.send(server.openConnections().front(), route, type, payloadJson);
    }

    test_support::GameTestServer server;
};

}  // namespace dormant_test
