/*
 * Runs the loading scene frame by frame over the state machine, while a recording host JVM answers
 * the questions about network and Facebook. What a frame does depends on the current state: START
 * publishes the preload event, LOGIN shows the buttons or goes on by itself, PLAYER_LOAD clears
 * the login choice and STEADY opens the lobby. Tests write stored values and host answers first,
 * call start(), step frames, and then read the state, the counters and the host calls. Reading
 * either record empties it, so a bare hostCalls() or counted() discards what came before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Popups/StartOfflinePopup.h"
#include "Shell/BaseState.h"
#include "Shell/LoadingScene.h"
#include "Shell/MainScene.h"
#include "Shell/ShellFixture.h"
#include "engine/2d/Scene.h"
#include "engine/ui/InputInjector.h"
#include "support/jvm/HostJvm.h"

namespace {

// Keys for setAnswer(): the host class path, a dot and the method whose result is being set.
const char* const kConnected = "org/hostshell/app/DeviceInfoInterface.isConnected";
const char* const kOpenSession = "org/hostshell/app/FacebookInterface.openActiveSession";

// The loading scene running over a started machine, against the recording host classes.
class LoadingScreen : public shell_test::ShellFixtureOn<test_support::HostJvmTest> {
protected:
    void SetUp() override {
        ShellFixtureOn::SetUp();
        // Online is the default; a test for the offline case sets "false" before start().
        setAnswer(kConnected, "true");
    }

    // Starts the machine and the scene; the first frame ends the start state.
    void start() {
        // The machine is built before the scene runs because the scene's frames act on the
        // machine's state. No frame is run here, so a test can still look at the untouched layout.
        machine()->initializeStateMachines();
        engine::Director::getInstance()->runWithScene(LoadingScene::createScene());
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(scene, nullptr);
        loading = dynamic_cast<LoadingScene*>(scene->getChildren().front());
        ASSERT_NE(loading, nullptr);
    }
    StateMachineController* machine() { return StateMachineController::sharedController(); }
    // True only when the buttons have replaced the spinner; both visible at once counts as not
    // shown.
    bool panelShown() const {
        return loading->getLoginPanel() && loading->getLoginPanel()->isVisible() &&
               !loading->getSpinnerNode()->isVisible();
    }
    engine::InputInjector::TapResult tap(const std::string& name) {
        engine::Node* panel = loading->getLoginPanel();
        engine::Node* button = panel->getChildByName(name);
        // The offline button leaves the panel for the layer once a player id is stored, so the
        // layer is searched as well. A name found in neither place gives MISSING.
        if (!button) button = loading->getChildByName(name);
        engine::InputInjector finger;
        return button ? finger.tapNode(button) : engine::InputInjector::TapResult::MISSING;
    }
    static bool contains(const std::vector<std::string>& counts, const std::string& what) {
        for (const std::string& c : counts) {
            if (c == what) return true;
        }
        return false;
    }

    // Belongs to the running scene. After a Director reset it must not be used until start() has
    // set it again.
    LoadingScene* loading = nullptr;
};

TEST_F(LoadingScreen, TheSceneHoldsTheNamedNodes) {
    start();
    engine::Node* spinner = loading->getSpinnerNode();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getName(), "loadingNode");
    engine::Node* spin = spinner->getChildByName("spinnerNode");
    ASSERT_NE(spin, nullptr);
    EXPECT_NE(spin->getChildByName("spinnerLarge"), nullptr);
    EXPECT_NE(spin->getChildByName("spinnerSmall"), nullptr);
    EXPECT_TRUE(spin->isVisible());  // spinning from the start
    ASSERT_NE(loading->getLoginPanel(), nullptr);
    EXPECT_NE(loading->getLoginPanel()->getChildByName("fbLoginButton"), nullptr);
    EXPECT_NE(loading->getLoginPanel()->getChildByName("playGuestBtn"), nullptr);
    // Until a frame has looked at the login state, the panel exists but stays hidden behind the
    // spinner.
    EXPECT_FALSE(loading->getLoginPanel()->isVisible());
}

TEST_F(LoadingScreen, TheLoginStateByNetworkSocialLoginPlayerAndRooms) {
    // The rows show which condition wins. Without network the buttons appear even with a player
    // and a room saved; a social login goes on without a player id; a room without a player id is
    // not enough; a player id goes on only together with a last room or an invite.
    const struct {
        const char* name;
        bool connected, social;
        const char *pid, *lastRoom, *invite;
        bool panel;
        State after;
        bool gameBack;
    } table[] = {
        {"no network", false, false, "p1", "r1", "", true, AppState::LOGIN, false},
        {"social login", true, true, "", "", "", false, AppState::PLAYER_LOAD, false},
        {"no player id", true, false, "", "r1", "", true, AppState::LOGIN, false},
        {"a last room", true, false, "p1", "r1", "", false, AppState::PLAYER_LOAD, true},
        {"an invite", true, false, "p1", "", "i9", false, AppState::PLAYER_LOAD, true},
        {"a returning player", true, false, "p1", "", "", true, AppState::LOGIN, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        resetAll();
        // The fixture's SetUp ran only once, so each row drops the previous row's scene and sets
        // the engine up again before a new loading scene is started.
        engine::Director::getInstance()->reset();
        EngineFixture::SetUp();
        setAnswer(kConnected, row.connected ? "true" : "false");
        UserLocalStorage* store = UserLocalStorage::getInstance();
        store->markConnected(row.social);
        store->setPid(row.pid);
        store->setLastRoomId(row.lastRoom);
        store->setInviteRoomId(row.invite);
        start();
        runFrames(1);  // the start state ends on the preload event
        ASSERT_EQ(machine()->getCurrentState(), AppState::LOGIN);
        // Throws away what the start state caused, so the checks below concern only the next
        // frame, in which the login decision is made.
        hostCalls();
        counted();
        runFrames(1);
        EXPECT_EQ(panelShown(), row.panel);
        EXPECT_EQ(machine()->getCurrentState(), row.after);
        const std::string calls = hostCalls();
        EXPECT_EQ(calls.find("hideNetworkError") != std::string::npos, row.connected);
        // The room and the invite fill the last two fields: "game,1,game_back,r1," for a last
        // room, "game,1,game_back,,i9" for an invite. The row without network builds the first
        // text too, but there it must not be counted.
        const std::string gameBack = std::string("game,1,game_back,") + row.lastRoom + "," + row.invite;
        EXPECT_EQ(contains(counted(), gameBack), row.gameBack);
        store->setInviteRoomId("");
        store->setLastRoomId("");
    }
}

TEST_F(LoadingScreen, AFirstVisitGuestGoesOnToThePlayerLoad) {
    UserLocalStorage::getInstance()->incrementVisitNumber();  // as the splash scene counts it
    start();
    runFrames(2);
    ASSERT_EQ(machine()->getCurrentState(), AppState::LOGIN);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(loading->getChildByName(LoadingScene::kOfflineButton));  // no player id: not on the layer
    counted();
    // On visit number 1 the guest button moves the machine inside the tap, with no dialog in
    // between.
    EXPECT_EQ(tap(LoadingScene::kGuestButton), engine::InputInjector::TapResult::TAPPED);
    EXPECT_EQ(machine()->getCurrentState(), AppState::PLAYER_LOAD);
    EXPECT_TRUE(loading->getSpinnerNode()->isVisible());
    EXPECT_TRUE(contains(counted(), "funnel,1,register,guest,"));
    EXPECT_TRUE(loading->isLoginChoiceMade());
    runFrames(1);  // the player load clears the choice
    EXPECT_FALSE(loading->isLoginChoiceMade());
}

TEST_F(LoadingScreen, ALaterVisitAsksAboutFacebookFirstAndTheAnswerDecides) {
    // SetUp covers only one start, so both answers get a full restart of controllers, Director and
    // engine.
    for (bool positive : {false, true}) {
        SCOPED_TRACE(positive ? "login using Facebook" : "continue as guest");
        resetAll();
        engine::Director::getInstance()->reset();
        EngineFixture::SetUp();
        setAnswer(kConnected, "true");
        setAnswer(kOpenSession, "true");
        UserLocalStorage* store = UserLocalStorage::getInstance();
        // Two increments make this visit number 2, which is what brings up the Facebook dialog;
        // the first-visit test above increments once.
        store->incrementVisitNumber();
        store->incrementVisitNumber();
        start();
        runFrames(2);
        ASSERT_TRUE(panelShown());
        hostCalls();
        counted();
        EXPECT_EQ(tap(LoadingScene::kGuestButton), engine::InputInjector::TapResult::TAPPED);
        // The tap alone decides nothing: the machine waits in LOGIN until the dialog's answer
        // arrives as an event.
        EXPECT_EQ(machine()->getCurrentState(), AppState::LOGIN);  // the dialog first
        EXPECT_NE(hostCalls().find("org/hostshell/app/AlertViewInterface.showDialog(fbAlert|Login with Facebook|"
                                   "- Get 10 Gems FREE!\n- Use Same Account across devices\n"
                                   "- Use your profile pic in game|LOGIN USING FACEBOOK|CONTINUE AS GUEST)"),
                  std::string::npos);
        EXPECT_TRUE(contains(counted(), "funnel,1,showfbalert,,"));

        // Stands in for the player's answer: true means login with Facebook, false means continue
        // as guest.
        publish(Events::EVENT_FB_ALERT_RESPONSE, engine::Value(positive));
        EXPECT_TRUE(loading->isLoginChoiceMade());
        EXPECT_TRUE(loading->getSpinnerNode()->isVisible());
        if (positive) {
            EXPECT_NE(hostCalls().find("FacebookInterface.openActiveSession(false)"), std::string::npos);
            EXPECT_EQ(machine()->getCurrentState(), AppState::LOGIN);  // waits for the login's outcome
            // The last field "alert" tells a choice made in the dialog from one made on the
            // button, which is counted as "register,guest," with that field empty.
            EXPECT_TRUE(contains(counted(), "funnel,1,register,fb,alert"));
            publish(Events::EVENT_FACEBOOK_LOGIN_FAILED);
            EXPECT_TRUE(panelShown());  // the buttons again
            runFrames(1);
            EXPECT_EQ(machine()->getCurrentState(), AppState::LOGIN);  // the choice stays made: polling keeps still
        } else {
            EXPECT_EQ(machine()->getCurrentState(), AppState::PLAYER_LOAD);
            EXPECT_TRUE(contains(counted(), "funnel,1,register,guest,alert"));
        }
    }
}

TEST_F(LoadingScreen, WithoutNetworkTheButtonsShowTheHostsNotice) {
    setAnswer(kConnected, "false");
    start();
    runFrames(2);
    ASSERT_TRUE(panelShown());
    hostCalls();
    // TAPPED says only that the button took the touch; the checks below show that no login was
    // started.
    EXPECT_EQ(tap(LoadingScene::kGuestButton), engine::InputInjector::TapResult::TAPPED);
    EXPECT_EQ(tap(LoadingScene::kFacebookButton), engine::InputInjector::TapResult::TAPPED);
    const std::string calls = hostCalls();
    std::size_t notices = 0;
    // Searching on from one character after the last match counts the notices, and two taps must
    // give two of them.
    for (std::size_t at = calls.find("showNetworkError"); at != std::string::npos; at = calls.find("showNetworkError", at + 1)) {
        ++notices;
    }
    EXPECT_EQ(notices, 2u);
    EXPECT_EQ(calls.find("openActiveSession"), std::string::npos);
    // With no choice recorded, the player can press a button again once the network is back.
    EXPECT_FALSE(loading->isLoginChoiceMade());
}

TEST_F(LoadingScreen, TheOfflineButtonShowsOnlyWithAPlayerIdInTheTopRightCorner) {
    UserLocalStorage::getInstance()->setPid("p1");
    setAnswer(kConnected, "false");
    start();
    auto* offline = loading->getChildByName(LoadingScene::kOfflineButton);
    ASSERT_NE(offline, nullptr);  // moved onto the layer itself
    EXPECT_TRUE(offline->isVisible());
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Size size = offline->getContentSize();
    // The position is that of the button's centre, so half its size is taken off along with a
    // margin of 10, and a further 35 from the top. For a visible area of 480 by 320 and a button
    // of 100 by 40 that gives x = 480 - 50 - 10 = 420 and y = 320 - 20 - 10 - 35 = 255.
    EXPECT_FLOAT_EQ(offline->getPosition().x, visible.width - size.width / 2 - 10);
    EXPECT_FLOAT_EQ(offline->getPosition().y, visible.height - size.height / 2 - 10 - 35);
    counted();
    engine::InputInjector finger;
    EXPECT_EQ(finger.tapNode(offline), engine::InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(contains(counted(), "funnel,1,offline,loading,"));
    ASSERT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    EXPECT_NE(dynamic_cast<StartOfflinePopup*>(PopupController::sharedController()->getPopup(1)), nullptr);
}

TEST_F(LoadingScreen, WithNothingListeningTheFourthFrameEndsTheStartState) {
    start();
    // The start state's listener gone: the three publications reach nobody.
    PWEventListener::removeAllListenerForTarget(machine()->getCurrentStateObject());
    // While the state stays START, each frame publishes the preload event again, so the count
    // reaches 3 with nobody answering. In the other tests the first publication is heard and one
    // frame is enough.
    runFrames(3);
    EXPECT_EQ(machine()->getCurrentState(), AppState::START);
    EXPECT_EQ(loading->getPreloadCount(), 3);
    // After three unanswered publications the scene stops relying on the event and moves the
    // machine on itself, so startup cannot hang here.
    runFrames(1);
    EXPECT_EQ(machine()->getCurrentState(), AppState::LOGIN);
}

TEST_F(LoadingScreen, TheReadyStateClosesThePopupsAndMovesToTheLobbyOnce) {
    start();
    runFrames(1);
    // Opened during LOGIN, so there is something for the ready state to close.
    PopupController::sharedController()->openGenericPopup("T", "x", "OK", "", [] {}, nullptr, false);
    ASSERT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    counted();
    // Jumps straight to the ready state, skipping login and player load, so the next frame has
    // only the move to the lobby to do.
    machine()->setCurrentState(AppState::STEADY);
    runFrames(1);
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 0);
    EXPECT_TRUE(SceneController::sharedController()->checkCurrentPage(PageNames::PAGE_LOBBY));
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), SceneController::sharedController()->getMainScene());
    runFrames(5);  // the loading scene's update stopped under the main scene
    // Five more frames add no second "lobby_open"; had the update kept running, it would have met
    // STEADY again.
    EXPECT_EQ(counted(), std::vector<std::string>{"funnel,1,lobby_open,,"});
    // The main scene was pushed over the loading scene, which stays on the stack beneath it, hence
    // two.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 2u);
}

}  // namespace
