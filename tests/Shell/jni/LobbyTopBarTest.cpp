// The lobby's chest and top bar against the scripted game server: the chest's claim reaches the
// server as "DB" while the bar credits the coins locally; a bar whose description lacks its coin
// or gem icon credits at once and tells the server nothing; the games-service button through
// the recording host.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Core/Globals.h"
#include "Core/JsonController.h"
#include "LobbyFixture.h"
#include "Network/NetworkController.h"
#include "Network/NetworkSettings.h"
#include "Network/WebSocketProtocol.h"
#include "Shell/HudController.h"
#include "Shell/HudLayer.h"
#include "Popups/SettingsPopup.h"
#include "Popups/StartOfflinePopup.h"
#include "Popups/WatchAdPopup.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "support/GameTestServer.h"
#include "support/TestFiles.h"

namespace {

using engine::InputInjector;
using lobby_test::Lobby;

// The lobby over the real connection, joined to the scripted server on loopback.
class LobbyOnServer : public Lobby {
protected:
    void SetUp() override {
        Lobby::SetUp();
        NetworkSettings::setGameServerUrl(server.url());
        NetworkController::setProtocolFactory([](ProtocolType type) -> NetworkProtocol* {
            return type == ProtocolType::WEB_SOCKET ? WebSocketProtocol::create() : nullptr;
        });
        join();
    }
    // The connection joined; what the join itself brings (the user record's request) is not
    // the lobby's.
    void join() {
        NetworkController* network = NetworkController::sharedController();
        ASSERT_TRUE(test_support::driveFramesUntil([network] { return network->isJoined(); }));
        settle();
        joined = server.received().size();
    }
    void TearDown() override {
        NetworkController::reset();
        NetworkController::setProtocolFactory(nullptr);
        NetworkSettings::setGameServerUrl("");
        if (!savedSearchPaths.empty()) engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        Lobby::TearDown();
    }

    // Real time for anything still on its way to the server, without moving game time.
    static void settle() {
        test_support::driveFramesUntil([] { return false; }, std::chrono::milliseconds(300));
    }
    // The user-route envelopes since the join, as their payload types.
    std::vector<std::string> userRoute() const { return payloadTypes(false); }
    std::vector<std::string> userPayloads() const { return payloadTypes(true); }
    std::vector<std::string> payloadTypes(bool payloads) const {
        std::vector<std::string> out;
        const std::vector<test_support::GameTestServer::Envelope> got = server.received();
        for (std::size_t i = joined; i < got.size(); ++i) {
            if (got[i].route == "us") out.push_back(payloads ? got[i].payloadText : got[i].payloadType);
        }
        return out;
    }

    // The bar's real description without the named nodes, found first on the search paths.
    void hudWithout(const std::vector<std::string>& names) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        engine::ValueMap description =
            JsonController::getValueMapFromJson(files->getStringFromFile("scenes/hudLayer.csb.json"));
        ASSERT_FALSE(description.empty());
        int dropped = 0;
        const std::function<void(engine::ValueMap&)> prune = [&](engine::ValueMap& n) {
            auto children = n.find("children");
            if (children == n.end()) return;
            engine::ValueVector kept;
            for (engine::Value& child : children->second.asValueVector()) {
                engine::ValueMap& c = child.asValueMap();
                const auto name = c.find("name");
                if (name != c.end() && std::find(names.begin(), names.end(), name->second.asString()) != names.end()) {
                    ++dropped;
                    continue;
                }
                prune(c);
                kept.push_back(child);
            }
            children->second = engine::Value(kept);
        };
        prune(description["root"].asValueMap());
        ASSERT_EQ(dropped, static_cast<int>(names.size()));
        test_support::writeFile(shadow.path() / "scenes" / "hudLayer.csb.json",
                                JsonController::getJsonStringFromValueMap(description));
        savedSearchPaths = files->getSearchPaths();
        files->addSearchPath(shadow.path().string() + "/", true);
    }

    test_support::GameTestServer server;
    test_support::TestFolder shadow{"lobby-shadow"};
    std::vector<std::string> savedSearchPaths;
    std::size_t joined = 0;
};

// A ready chest claimed by touch: "bonus.mp3", exactly one "DB" with an empty payload at the
// server, the bonus credited by the bar as its coins land and never sent as a coin change, the
// countdown restarted at the interval. The countdown reaching 0 shows the ready view with the
// "collect" loop again, and the next claim asks the server once more.
TEST_F(LobbyOnServer, AChestClaimAsksTheServerWithDBAndTheBarCreditsTheBonusLocally) {
    user()->deserialize(engine::ValueMap{{"chest", engine::Value(engine::ValueMap{{"interval", engine::Value(5)}})}});
    enter();
    engine::Node* ready = node("tabNodes/tabButton4/view1");
    engine::Node* counting = node("tabNodes/tabButton4/view2");
    ASSERT_TRUE(ready && counting);
    ASSERT_TRUE(ready->isVisible());
    const int bonus = user()->getBonusAmount();
    ASSERT_GT(bonus, 0);
    const std::int64_t before = user()->getCoins();
    HudLayer* bar = HudController::sharedController()->getHudLayer();
    engine::Node* counter = bar->getRootNode()->getChildByName("coinContainer")->getChildByName("coinCount");

    ASSERT_EQ(tap("tabNodes/tabButton4"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(played("bonus.mp3"));
    EXPECT_FALSE(ready->isVisible());
    EXPECT_TRUE(counting->isVisible());
    EXPECT_FLOAT_EQ(user()->getNextChestTime(), 5.f);
    ASSERT_TRUE(server.waitForEnvelope("us", "DB"));
    EXPECT_EQ(userPayloads(), std::vector<std::string>{"{}"});
    // Nothing is credited before the first coin lands (0.8 s), all of it by the last (1.25 s).
    frames(3);
    EXPECT_EQ(user()->getCoins(), before);
    wait(1.3f);
    EXPECT_EQ(user()->getCoins(), before + bonus);
    EXPECT_EQ(text(counter), Globals::getLocaleNumber(before + bonus, true, false, true, false, false, false));
    EXPECT_EQ(text(node("tabNodes/tabButton4/view2/timeleft")),
              Globals::formatTimeEasy(static_cast<std::int64_t>(user()->getNextChestTime())));
    settle();
    EXPECT_EQ(userRoute(), std::vector<std::string>{"DB"});

    // 5 s after the claim the chest is ready again, attracting with "collect".
    wait(3.8f);
    EXPECT_TRUE(ready->isVisible());
    EXPECT_FALSE(counting->isVisible());
    ASSERT_NE(page->getTimeline(), nullptr);
    EXPECT_TRUE(page->getTimeline()->isPlaying());
    ASSERT_EQ(tap("tabNodes/tabButton4"), InputInjector::TapResult::TAPPED);
    ASSERT_TRUE(server.waitForEnvelope("us", "DB", 2));
    wait(3.5f);
    EXPECT_EQ(user()->getCoins(), before + 2 * bonus);
    settle();
    EXPECT_EQ(userRoute(), (std::vector<std::string>{"DB", "DB"}));
}

// Without its "coin" or "gem" icon the bar credits that kind at once (the counter shows it at
// once), flies the other kind as usual and is busy until 2.0 s after that kind's last landing;
// without both nothing flies, nothing makes the bar busy and the next reward follows on the next
// frame. The server is told nothing in any case.
TEST_F(LobbyOnServer, ABarWithoutItsCoinOrGemIconCreditsThatKindAtOnce) {
    struct Case {
        std::vector<std::string> missing;
        bool coinsAtOnce, gemsAtOnce;
        float busyUntil;  // 0: never busy
    };
    const Case cases[] = {
        {{"coin"}, true, false, 0.8f + 0.05f * 2 + 2.f},   // gems fly from the start
        {{"gem"}, false, true, 0.8f + 0.05f * 10 + 2.f},   // coins fly as usual
        {{"coin", "gem"}, true, true, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing.size() == 2 ? "both" : c.missing.front());
        hudWithout(c.missing);
        enter();
        HudLayer* bar = HudController::sharedController()->getHudLayer();
        ASSERT_NE(bar, nullptr);
        engine::Node* coins = bar->getRootNode()->getChildByName("coinContainer");
        engine::Node* gems = bar->getRootNode()->getChildByName("gemContainer");
        ASSERT_EQ(coins->getChildByName("coin") == nullptr, c.coinsAtOnce);
        ASSERT_EQ(gems->getChildByName("gem") == nullptr, c.gemsAtOnce);
        const std::int64_t coinsBefore = user()->getCoins();
        const int gemsBefore = user()->getPotions();
        const std::size_t children = bar->getChildrenCount();

        UserController::sharedController()->addToPendingHudChange(reward(2, 25, 0));
        frames(1);
        EXPECT_FALSE(UserController::sharedController()->isPendingHudChange());
        EXPECT_EQ(user()->getCoins(), coinsBefore + (c.coinsAtOnce ? 25 : 0));
        EXPECT_EQ(user()->getPotions(), gemsBefore + (c.gemsAtOnce ? 2 : 0));
        EXPECT_EQ(text(coins->getChildByName("coinCount")),
                  Globals::getLocaleNumber(user()->getCoins(), true, false, true, false, false, false));
        EXPECT_EQ(text(gems->getChildByName("gemCount")),
                  Globals::getLocaleNumber(user()->getPotions(), true, false, true, false, false, false));
        if (c.busyUntil == 0.f) {
            EXPECT_EQ(bar->getChildrenCount(), children);
            EXPECT_TRUE(bar->canShowPendingHudChange());
            UserController::sharedController()->addToPendingHudChange(reward(1, 5, 0));
            frames(1);
            EXPECT_EQ(user()->getCoins(), coinsBefore + 30);
            EXPECT_EQ(user()->getPotions(), gemsBefore + 3);
        } else {
            EXPECT_GT(bar->getChildrenCount(), children);
            EXPECT_FALSE(bar->canShowPendingHudChange());
            wait(c.busyUntil - 0.15f);
            EXPECT_EQ(user()->getCoins(), coinsBefore + 25);
            EXPECT_EQ(user()->getPotions(), gemsBefore + 2);
            EXPECT_EQ(bar->getChildrenCount(), children);
            EXPECT_FALSE(bar->canShowPendingHudChange());
            wait(0.3f);
            EXPECT_TRUE(bar->canShowPendingHudChange());
        }
        settle();
        EXPECT_TRUE(userRoute().empty());
        startOver();
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        join();
    }
}

// The games-service button shows the achievements to a signed-in player and signs a signed-out
// one in; a host without the bridge gets no call and the button does no harm.
TEST_F(Lobby, TheGamesServiceButtonShowsAchievementsOrSignsIn) {
    struct Case {
        const char* name;
        bool hostHasBridge;
        const char* signedIn;
        std::vector<std::string> calls;
    };
    const std::string bridge = "org/hostshell/app/GameServiceInterface.";
    const Case cases[] = {
        {"signed in", true, "true", {bridge + "isLoggedIn()", bridge + "showGPlayAchievements()"}},
        {"signed out", true, "false", {bridge + "isLoggedIn()", bridge + "login(true)"}},
        {"no bridge", false, "true", {}},
    };
    enter();
    engine::Node* button = HudController::sharedController()->getHudLayer()->getRootNode()->getChildByName("gameServiceBtn");
    ASSERT_NE(button, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::setHostClassesPresent(c.hostHasBridge);
        setAnswer(bridge + "isLoggedIn", c.signedIn);
        hostCalls();
        counted();
        ASSERT_EQ(input.tapNode(button), InputInjector::TapResult::TAPPED);
        std::vector<std::string> calls;
        const std::string all = hostCalls();
        for (std::size_t start = 0, end; start < all.size(); start = end + 1) {
            end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(start, end - start);
            if (line.rfind(bridge, 0) == 0) calls.push_back(line);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 0);
        std::vector<std::string> activity;
        for (const std::string& n : counted()) {
            if (n.rfind("activity,", 0) == 0) activity.push_back(n);
        }
        EXPECT_TRUE(activity.empty());
    }
    test_support::setHostClassesPresent(true);
}

// The top bar's texts follow the profile through the bus; each of its buttons does its own thing.
TEST_F(Lobby, TheTopBarsTextsFollowTheProfileAndEachButtonActs) {
    enter();
    HudLayer* bar = HudController::sharedController()->getHudLayer();
    ASSERT_NE(bar, nullptr);
    engine::Node* root = bar->getRootNode();
    const auto at = [root](const std::string& container, const std::string& name) {
        engine::Node* parent = container.empty() ? root : root->getChildByName(container);
        return parent ? parent->getChildByName(name) : nullptr;
    };
    const auto number = [](std::int64_t n) { return Globals::getLocaleNumber(n, true, false, true, false, false, false); };
    EXPECT_EQ(text(at("", "playerName")), user()->getAlias());
    EXPECT_EQ(text(at("", "playerLevel")), "Level " + std::to_string(user()->getLevel()));
    EXPECT_EQ(text(at("coinContainer", "coinCount")), number(user()->getCoins()));
    EXPECT_EQ(text(at("gemContainer", "gemCount")), number(user()->getPotions()));
    EXPECT_EQ(text(at("crownContainer", "value")), user()->getXPvsMax());

    user()->setCoins(1234567);
    user()->setPotions(42);
    user()->setAlias("Zoya");
    user()->setLevel(7);
    user()->setXP(50);
    for (const char* event : {Events::EVENT_USER_COIN_UPDATE, Events::EVENT_USER_POTION_UPDATE,
                              Events::EVENT_USER_ALIAS_UPDATE, Events::EVENT_USER_XP_UPDATE}) {
        publish(event);
    }
    EXPECT_EQ(text(at("coinContainer", "coinCount")), number(1234567));
    EXPECT_EQ(text(at("gemContainer", "gemCount")), number(42));
    EXPECT_EQ(text(at("", "playerName")), "Zoya");
    EXPECT_EQ(text(at("", "playerLevel")), "Level 7");
    EXPECT_EQ(text(at("crownContainer", "value")), user()->getXPvsMax());

    enum class Opens { WATCH_AD, SETTINGS, OFFLINE, TICKER };
    struct Row {
        const char* container;
        const char* button;
        const char* detail;  // "" for none
        Opens opens;
    };
    const Row rows[] = {
        {"coinContainer", "coinShopButton", "", Opens::WATCH_AD},
        {"gemContainer", "gemShopButton", "", Opens::WATCH_AD},
        {"", "adWatchBtn", "watchAd", Opens::WATCH_AD},
        {"", "settingsBtn", "settingsBtn", Opens::SETTINGS},
        {"", "playOfflineBtn", "playoffline", Opens::OFFLINE},
        {"crownContainer", "crownButton", "crown_click", Opens::TICKER},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        counted();
        ASSERT_EQ(input.tapNode(at(row.container, row.button)), InputInjector::TapResult::TAPPED);
        std::vector<std::string> activity;
        for (const std::string& n : counted()) {
            if (n.rfind("activity,", 0) == 0) activity.push_back(n);
        }
        EXPECT_EQ(activity, *row.detail ? std::vector<std::string>{std::string("activity,1,") + row.detail + ",hud,"}
                                        : std::vector<std::string>{});
        switch (row.opens) {
            case Opens::WATCH_AD: EXPECT_NE(top<WatchAdPopup>(), nullptr); break;
            case Opens::SETTINGS: {
                SettingsPopup* settings = top<SettingsPopup>();
                ASSERT_NE(settings, nullptr);
                engine::Node* nameRow = settings->getChildren().front()->getChildByName("changeNameNode");
                ASSERT_NE(nameRow, nullptr);
                EXPECT_TRUE(nameRow->isVisible());  // with the name and its edit button
                break;
            }
            case Opens::OFFLINE: EXPECT_NE(top<StartOfflinePopup>(), nullptr); break;
            case Opens::TICKER:
                EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 0);
                EXPECT_EQ(text(node("chestWarning/text")), "Crowns help you Level up. " + user()->nextLevelMessage());
                break;
        }
        PopupController::sharedController()->closePopup(true);
        wait(0.4f);
    }
}

}  // namespace
