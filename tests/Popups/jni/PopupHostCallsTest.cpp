// The popups' host calls against the recording host classes in the embedded JVM, and the name
// change against the scripted game server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Constants.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "Network/WebSocketProtocol.h"
#include "Popups/EditUsernamePopup.h"
#include "Popups/PopupController.h"
#include "Popups/PopupLayer.h"
#include "Popups/PopupSettings.h"
#include "Popups/SettingsPopup.h"
#include "Popups/WatchAdPopup.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/Keyboard.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "support/FrameDriver.h"
#include "support/GameTestServer.h"
#include "support/jvm/HostJvm.h"

namespace {

using engine::Value;

// Prefix of every host class path in the recorded calls. It is joined with names such as
// "AdsInterface.playAd(...)" both when answers are set and when calls are compared.
const std::string kApp = "org/hostshell/app/";

// The popup stack in a running scene, a fresh store and profile, and the recording host.
class PopupsWithHost : public test_support::HostJvmTest {
protected:
    void SetUp() override {
        HostJvmTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The store file carries the test's name, so two tests of this suite do not share one. It
        // is removed first because a run that was cut short may have left it behind.
        storePath = engine::FileUtils::getInstance()->getWritablePath() + "popups-jni-" + info->name() + ".json";
        engine::FileUtils::getInstance()->removeFile(storePath);
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile(storePath);
        ProfileSettings::setStatsUrl("");
        resetAll();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        scene->addChild(popups()->getBaseLayer(), 99);
        // The result is dropped on purpose: reading the record also empties it, so calls made
        // during the setup do not show up in a test's expectations.
        hostCalls();
    }
    void TearDown() override {
        engine::ui::Keyboard::getInstance()->detach();
        // TearDown runs before the fixture's members are destroyed, so the controller goes while
        // the server held by NameChangeOnline still exists.
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        NetworkSettings::setGameServerUrl("");
        resetAll();
        // The listeners made by record() capture this fixture and append to its events, so they
        // must be gone before the fixture is.
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
        ProfileSettings::restoreDefaults();
        PopupSettings::restoreDefaults();
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile("");
        engine::FileUtils::getInstance()->removeFile(storePath);
        HostJvmTest::TearDown();
    }
    static void resetAll() {
        PopupController::reset();
        ViewUtils::reset();
        UserController::reset();
        SceneController::reset();
        StatsController::reset();
        AnalyticsController::reset();
    }

    static PopupController* popups() { return PopupController::sharedController(); }
    static User* user() { return UserController::sharedController()->getCurrentUser(); }
    // Sets the network through the same deserialisation a profile goes through: the code sits
    // under "experiment" as "adNet". In the cases below 2 leads to admob and 0 to unity.
    static void useAdNetwork(int code) {
        user()->deserialize({{"experiment", Value(engine::ValueMap{{"adNet", Value(code)}})}});
    }
    // The open count doubles as the number of the topmost popup: with settings and the name edit
    // open it asks for popup 2. The result is null when that popup is of another type.
    template <typename T>
    static T* top() {
        return dynamic_cast<T*>(popups()->getPopup(popups()->getOpenCount()));
    }
    // Paths start at the popup's first child, not at the popup itself. A null popup, one without
    // children, or a node of another type all give null, so callers check before use.
    template <typename T = engine::Node>
    static T* at(engine::Node* popup, const std::string& path) {
        if (!popup || popup->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<T*>(engine::findNodeByPath(popup->getChildren().front(), path));
    }
    // Takes the same paths as at(). A null popup counts as a failed tap, so the result of top()
    // can be passed in unchecked and the surrounding assertion reports it.
    bool tap(engine::Node* popup, const std::string& path) {
        if (!popup || popup->getChildrenCount() == 0) return false;
        return input.tapNode(popup->getChildren().front(), path) == engine::InputInjector::TapResult::TAPPED;
    }
    // The recorded calls into one host class ("AdsInterface"), one a line; every call is then
    // forgotten (the click sound asks the device bridge on each press).
    static std::string callsOf(const std::string& bridge) {
        // The added newline closes the last line, which the loop would otherwise miss. An empty
        // record becomes one empty line, and that matches no prefix.
        std::string all = hostCalls() + "\n";
        std::string kept;
        for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = all.substr(start, end - start);
            // rfind with position 0 tests only the start of the line. The dot after the class name
            // keeps a longer class name with the same beginning out.
            if (line.rfind(kApp + bridge + ".", 0) == 0) kept += line + "\n";
        }
        return kept;
    }
    // Counts 30 frames to the second, and the added half rounds to the nearest frame: 0.3 seconds
    // run 9 frames, 0.2 seconds run 6.
    static void wait(float seconds) { runFrames(static_cast<int>(seconds * 30.f + 0.5f)); }

    // Several names may be recorded in one test. They all append to the same list, so the order
    // between different events can be checked too.
    void record(const std::string& name) {
        PWEventListener* listener = PWEventListener::create(
            name, [this, name](Value v) { events.emplace_back(name, std::move(v)); }, this, false);
        // A failed ASSERT leaves only this function, not the calling test, but it keeps a null
        // listener from being registered.
        ASSERT_NE(listener, nullptr);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    engine::Scene* scene = nullptr;
    engine::InputInjector input;
    // Event names with their values, in order of arrival across all recorded names.
    std::vector<std::pair<std::string, Value>> events;

private:
    std::string storePath;
};

class WatchAdWithHost : public PopupsWithHost {};

// The network name follows the user's code, while the flag tells the two offers apart: true for
// coins, false for gems.
TEST_F(WatchAdWithHost, OffersPlayTheUsersNetworkWithTheKindFlag) {
    struct Case {
        int adNet;
        const char* offer;
        const char* call;
    };
    const std::vector<Case> cases = {
        {2, "getCoinBtn", "AdsInterface.playAd(admob|true)"},
        {2, "getGemBtn", "AdsInterface.playAd(admob|false)"},
        {0, "getGemBtn", "AdsInterface.playAd(unity|false)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        useAdNetwork(c.adNet);
        popups()->openWatchAdPopup();
        wait(0.3f);
        // Only the Vungle network is asked whether it is ready.
        EXPECT_EQ(callsOf("AdsInterface"), "");
        // The check just above has emptied the record, so the next one sees only what this tap
        // caused.
        ASSERT_TRUE(tap(top<WatchAdPopup>(), std::string("watchNode/") + c.offer));
        EXPECT_EQ(callsOf("AdsInterface"), kApp + c.call + "\n");
        // Each case opens its own popup, so this one has to be gone before the next round looks
        // for the topmost.
        popups()->closePopup(true);
        wait(0.2f);
    }
}

TEST_F(WatchAdWithHost, AnUnreadyVungleNetworkDisablesBothOffers) {
    // A fresh user is already on Vungle, which is why this test sets no network. The assertion
    // guards that precondition.
    ASSERT_EQ(user()->getAdNetwork(), ThirdParty::VUNGLE);
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        // The answer must stand before the popup opens: the question is asked during opening, and
        // the call is looked for without running a frame in between.
        setAnswer(kApp + "AdsInterface.isSuccessfullyIntialised", ready ? "true" : "false");
        popups()->openWatchAdPopup();
        EXPECT_NE(hostCalls().find(kApp + "AdsInterface.isSuccessfullyIntialised(false)"), std::string::npos);
        for (const char* kind : {"Coin", "Gem"}) {
            // Button and message names differ in case: "Coin" leads to "getCoinBtn" and
            // "coinMessage", "Gem" to "getGemBtn" and "gemMessage".
            auto* button = at<engine::ui::Widget>(top<WatchAdPopup>(), std::string("watchNode/get") + kind + "Btn");
            auto* message = at<engine::ui::Text>(
                top<WatchAdPopup>(), std::string("watchNode/") + (kind[0] == 'C' ? "coin" : "gem") + "Message");
            ASSERT_TRUE(button && message);
            EXPECT_EQ(button->isEnabled(), ready) << kind;
            if (!ready) {
                EXPECT_EQ(message->getString(), "We dont' have Ads to show. Please try again later.");
            }
        }
        popups()->closePopup(true);
        wait(0.2f);
    }
}

class SettingsWithHost : public PopupsWithHost {
protected:
    SettingsPopup* open() {
        popups()->openSettingsPopup(true);
        wait(0.3f);
        return top<SettingsPopup>();
    }
};

TEST_F(SettingsWithHost, SupportComposesAnEMailWithThePlayerId) {
    // The empty id covers a player who has none yet: the mail is still composed, with nothing
    // after "User ID - ".
    for (const char* pid : {"", "P-1042"}) {
        SCOPED_TRACE(pid);
        user()->deserialize({{"id", Value(pid)}});
        open();
        // Empties the record, so that calls made while the popup opened are not mixed with those
        // of the tap.
        hostCalls();
        ASSERT_TRUE(tap(top<SettingsPopup>(), "supportBtn"));
        // The recorded arguments are separated by bars: the subject, the body with the player id,
        // and the address.
        EXPECT_EQ(callsOf("InviteInterface"),
                  kApp + "InviteInterface.initiateEmail(Contact Us|User ID - " + pid +
                      " <br> ---- Please write below this line ------ |support@ludomarsh.com)\n");
        popups()->closePopup(true);
        wait(0.2f);
    }
}

// The same button has two meanings. With the fresh store nobody is connected and it opens a
// session; once the store says connected it logs out.
TEST_F(SettingsWithHost, TheSocialButtonLogsInOrOutThroughTheHost) {
    open();
    hostCalls();
    ASSERT_TRUE(tap(top<SettingsPopup>(), "fbButton"));
    EXPECT_EQ(callsOf("FacebookInterface"), kApp + "FacebookInterface.openActiveSession(false)\n");
    popups()->closePopup(true);
    wait(0.2f);

    UserLocalStorage::getInstance()->markConnected(true);
    UserLocalStorage::getInstance()->setSnuid("778899");
    open();
    hostCalls();
    ASSERT_TRUE(tap(top<SettingsPopup>(), "fbButton"));
    EXPECT_EQ(callsOf("FacebookInterface"), kApp + "FacebookInterface.logOut()\n");
    // Logging out also clears the local state, and this is checked straight after the tap without
    // running further frames.
    EXPECT_FALSE(UserLocalStorage::getInstance()->isGameCentreEnabled());
    EXPECT_EQ(UserLocalStorage::getInstance()->getSnuid(), "");
}

// The name change with the device online, against the scripted game server.
class NameChangeOnline : public PopupsWithHost {
protected:
    void SetUp() override {
        // The base setup comes first because it resets the user and the controllers; a name filled
        // in before it would be lost.
        PopupsWithHost::SetUp();
        setAnswer(kApp + "DeviceInfoInterface.isConnected", "true");
        NetworkSettings::setGameServerUrl(server.url());
        // Only the web socket is supplied; a request for another protocol type gets null.
        NetworkController::setProtocolFactory([](ProtocolType type) -> NetworkProtocol* {
            return type == ProtocolType::WEB_SOCKET ? WebSocketProtocol::create() : nullptr;
        });
        user()->deserialize(
            {{"name", Value("Ravi")}, {"userMeta", Value(engine::ValueMap{{"nameEditLeft", Value(true)}})}});
        // Recording starts after the user is filled in, so the list holds nothing from the steps
        // above.
        record(Events::EVENT_USER_ALIAS_UPDATE);
        record(Events::EVENT_SHOW_BROADCAST_MSG);
    }
    // Settings, then the name edit above it, with a new name typed.
    EditUsernamePopup* typeName(const std::string& name) {
        popups()->openSettingsPopup(true);
        wait(0.3f);
        // These checks are EXPECTs because an ASSERT cannot be used in a function that returns a
        // value. Callers learn of a missing field from the null result.
        EXPECT_TRUE(tap(top<SettingsPopup>(), "changeNameNode/editNameBtn"));
        wait(0.3f);
        auto* popup = top<EditUsernamePopup>();
        auto* field = at<engine::ui::TextField>(popup, "usernameTextField");
        EXPECT_TRUE(popup && field);
        if (!field) return nullptr;
        // The tap must give the keyboard to this field: the loop below ends only when the
        // deletions reach it and its old text is gone.
        EXPECT_TRUE(tap(popup, "usernameTextField"));
        engine::ui::Keyboard* keyboard = engine::ui::Keyboard::getInstance();
        while (!field->getString().empty()) keyboard->deleteBackward();
        keyboard->insertText(name);
        return popup;
    }

    // As a member it is constructed before SetUp, which needs its address, and destroyed after
    // TearDown.
    test_support::GameTestServer server;
};

TEST_F(NameChangeOnline, AJoinedSaveTellsTheServerOnceAndClosesEveryLevel) {
    NetworkController* network = NetworkController::sharedController();
    // Saving is refused while the join is unanswered, as the last test shows, so the join has to
    // be complete before the popup is used.
    ASSERT_TRUE(test_support::driveFramesUntil([network] { return network->isJoined(); }));
    EditUsernamePopup* popup = typeName("Ravindra");
    ASSERT_NE(popup, nullptr);
    // Settings and the name edit. The count of 0 after saving therefore shows that both were
    // closed, not just the upper one.
    ASSERT_EQ(popups()->getOpenCount(), 2);
    ASSERT_TRUE(tap(popup, "saveChangesBtn"));

    EXPECT_EQ(user()->getAlias(), "Ravindra");
    // The save uses up the permitted change: the flag was true in SetUp.
    EXPECT_FALSE(user()->getUserMeta().at("nameEditLeft").asBool());
    EXPECT_EQ(popups()->getOpenCount(), 0);
    EXPECT_FALSE(engine::ui::Keyboard::getInstance()->isOpen());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, Events::EVENT_USER_ALIAS_UPDATE);
    EXPECT_EQ(events[1].first, Events::EVENT_SHOW_BROADCAST_MSG);
    EXPECT_EQ(events[1].second, Value("Your name was successfully changed."));

    ASSERT_TRUE(server.waitForEnvelope("us", "EU"));
    // A moment more for anything else to arrive.
    test_support::driveFramesUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(server.count("us", "EU"), 1u);
    // Other messages may have arrived as well and are skipped. The comparison is of the whole map,
    // so an extra key beside the name would fail it.
    for (const auto& envelope : server.received()) {
        if (envelope.payloadType != "EU") continue;
        EXPECT_EQ(envelope.payload, (engine::ValueMap{{"UN", Value("Ravindra")}}));
    }
}

TEST_F(NameChangeOnline, WhileNotJoinedNothingIsSentOrChanged) {
    server.setJoinAnswer(test_support::GameTestServer::JoinAnswer::Silent);
    NetworkController* network = NetworkController::sharedController();
    // Waiting until the server has counted the join request shows that the connection works and
    // only the answer is absent, so the refusal below comes from not being joined.
    ASSERT_TRUE(test_support::driveFramesUntil([this] { return server.count("jo") >= 1; }));
    ASSERT_FALSE(network->isJoined());
    EditUsernamePopup* popup = typeName("Ravindra");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(tap(popup, "saveChangesBtn"));

    EXPECT_EQ(user()->getAlias(), "Ravi");
    EXPECT_TRUE(user()->getUserMeta().at("nameEditLeft").asBool());
    EXPECT_TRUE(events.empty());
    // Both popups stay open, with the error shown in the upper one.
    EXPECT_EQ(popups()->getOpenCount(), 2);
    auto* error = at<engine::ui::Text>(popup, "errorMessage");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->getString(), "Not able to connect. Try again.");
    // The condition is never true, so this just runs frames for the full 300 milliseconds and
    // gives a stray message time to arrive before the count of 0 is checked.
    test_support::driveFramesUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(server.count("us", "EU"), 0u);
}

}  // namespace
