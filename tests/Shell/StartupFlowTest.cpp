/*
 * Drives the startup state machine with published events alone, without a scene or frames, since
 * the transitions happen inside the publish calls. The tests follow the path from START through
 * LOGIN and PLAYER_LOAD to STEADY, along with the funnel counts queued on the way. They also cover
 * the next and fallback state of the table's entries, calls made by states that have already been
 * left, the profile data kept at login, and the reconnect packet sent during the room check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Shell/BaseState.h"
#include "ShellFixture.h"
#include "Network/IPacket.h"
#include "Network/NetworkSettings.h"
#include "support/RecordingProtocol.h"

using namespace engine;

namespace {

using shell_test::ShellFixture;

class StartupFlow : public ShellFixture {
protected:
    StateMachineController* machine() { return StateMachineController::sharedController(); }
    // Runs the flow up to the login state.
    void toLogin() {
        // Needs a machine that is not built yet, because a second build returns false. A failing
        // ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(machine()->initializeStateMachines());
        publish(Events::EVENT_PRELOAD_DONE);
        ASSERT_EQ(machine()->getCurrentState(), AppState::LOGIN);
    }
};

TEST_F(StartupFlow, RunsStartToSteadyInsideThePublishCallsWithItsCounts) {
    ASSERT_TRUE(machine()->initializeStateMachines());
    EXPECT_TRUE(machine()->isInitialized());
    EXPECT_EQ(machine()->getCurrentState(), AppState::START);
    EXPECT_FALSE(machine()->initializeStateMachines());  // a second build changes nothing
    EXPECT_EQ(machine()->getCurrentState(), AppState::START);
    // Reading the counters empties the queue, so the comparisons further down see only what was
    // added since. The single entry here also shows that the refused second build did not count
    // the start state again.
    EXPECT_EQ(counted(), std::vector<std::string>{"funnel,1,state_start,,"});

    publish(Events::EVENT_PRELOAD_DONE);
    EXPECT_EQ(machine()->getCurrentState(), AppState::LOGIN);
    EXPECT_EQ(counted(), std::vector<std::string>{"funnel,1,state_login,,"});
    publish(Events::EVENT_PRELOAD_DONE);  // the start state no longer listens
    EXPECT_EQ(machine()->getCurrentState(), AppState::LOGIN);

    publish(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, engine::Value("success"));
    EXPECT_EQ(machine()->getCurrentState(), AppState::PLAYER_LOAD);
    EXPECT_FALSE(UserLocalStorage::getInstance()->isGameCentreEnabled());  // "success" stores no profile
    EXPECT_EQ(counted(), std::vector<std::string>{"funnel,1,state_userload,,"});
    // Asks exists() rather than sharedController(), which would create the controller and make the
    // check pass by itself.
    EXPECT_TRUE(Singleton<NetworkController>::exists());  // the player load made the connection

    // The user record: config load and room check pass straight through to the ready state.
    publish(Events::EVENT_PLAYER_LOADED);
    // One publish runs three transitions: PLAYER_LOAD to CONFIG_LOAD, on to ROOM_CHECK and then to
    // STEADY. Of these only the room check queues a count.
    EXPECT_EQ(machine()->getCurrentState(), AppState::STEADY);
    EXPECT_EQ(counted(), std::vector<std::string>{"funnel,1,state_roomcheck,,"});
    // Nothing publishes these two; their states have left and do not listen any more.
    publish(Events::EVENT_CONFIG_LOADED);
    publish(Events::EVENT_ROOM_CHECK_DONE);
    publish(Events::EVENT_PLAYER_LOADED);
    EXPECT_EQ(machine()->getCurrentState(), AppState::STEADY);
    EXPECT_TRUE(counted().empty());
}

TEST_F(StartupFlow, TheStatesTheirNamesNextAndFallback) {
    ASSERT_TRUE(machine()->initializeStateMachines());
    // STEADY names itself as its next state, which makes it the end of the flow. NONE as a
    // fallback means that there is nowhere to go back to.
    const struct {
        State state;
        const char* name;
        State next, fallback;
    } table[] = {
        {AppState::NO_NETWORK, "StateNoNetwork", AppState::START, AppState::NONE},
        {AppState::START, "StateStart", AppState::LOGIN, AppState::NONE},
        {AppState::LOGIN, "StateLogin", AppState::PLAYER_LOAD, AppState::START},
        {AppState::PLAYER_LOAD, "StatePlayerLoad", AppState::CONFIG_LOAD, AppState::LOGIN},
        {AppState::CONFIG_LOAD, "StateConfigLoad", AppState::ROOM_CHECK, AppState::LOGIN},
        {AppState::STEADY, "StateSteady", AppState::STEADY, AppState::LOGIN},
        {AppState::RELOAD_START, "StateReload", AppState::START, AppState::NONE},
        {AppState::ROOM_CHECK, "StateRoomCheck", AppState::STEADY, AppState::LOGIN},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(machine()->verifyStateValidity(row.state));
        // Sets the state directly, so the table can also reach states in which the event flow does
        // not come to rest, such as ROOM_CHECK.
        machine()->setCurrentState(row.state);
        BaseState* state = machine()->getCurrentStateObject();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->getName(), row.name);
        EXPECT_EQ(state->getNextState(), row.next);
        EXPECT_EQ(state->getFallbackState(), row.fallback);
    }
    EXPECT_FALSE(machine()->verifyStateValidity(AppState::NONE));
    // NONE is accepted as a current state but has no object behind it. Code that asks for the
    // state object must expect null, and validateCurrentState() answers false for NONE even while
    // it is current.
    machine()->setCurrentState(AppState::NONE);
    EXPECT_EQ(machine()->getCurrentStateObject(), nullptr);
    EXPECT_FALSE(machine()->validateCurrentState(AppState::NONE));
}

TEST_F(StartupFlow, NextWithAStaleObjectAndFallbacksWithoutATarget) {
    ASSERT_TRUE(machine()->initializeStateMachines());
    // Kept past its turn on purpose: the object stays usable after the machine has moved on to
    // LOGIN.
    BaseState* start = machine()->getCurrentStateObject();
    publish(Events::EVENT_PRELOAD_DONE);
    ASSERT_EQ(machine()->getCurrentState(), AppState::LOGIN);
    // next() and jumpToState() act only for the object of the current state. Without that rule a
    // late call from the start state would push LOGIN on to PLAYER_LOAD, or straight to STEADY.
    machine()->next(start);  // no longer the current state's object
    machine()->jumpToState(start, AppState::STEADY);
    machine()->next(nullptr);
    EXPECT_EQ(machine()->getCurrentState(), AppState::LOGIN);
    start->cleanup(engine::Value());  // a late finishing event on the old state
    EXPECT_EQ(machine()->getCurrentState(), AppState::LOGIN);

    machine()->fallback();  // login falls back to start
    EXPECT_EQ(machine()->getCurrentState(), AppState::START);
    machine()->fallback();  // start has none: nothing changes
    EXPECT_EQ(machine()->getCurrentState(), AppState::START);
    EXPECT_TRUE(machine()->validateCurrentState(AppState::START));
    EXPECT_FALSE(machine()->validateCurrentState(AppState::LOGIN));
}

TEST_F(StartupFlow, LoginWithASocialProfileStoresItWithoutTheToken) {
    toLogin();
    publish(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS,
            engine::Value(ValueMap{{"snuid", Value("fb-77")},
                                   {"firstName", Value("Asha")},
                                   {"lastName", Value("Rao")},
                                   {"email", Value("a@example.org")},
                                   {"accessToken", Value("secret-token")}}));
    EXPECT_EQ(machine()->getCurrentState(), AppState::PLAYER_LOAD);
    UserLocalStorage* store = UserLocalStorage::getInstance();
    EXPECT_TRUE(store->isGameCentreEnabled());
    EXPECT_EQ(store->getSnid(), 3);
    EXPECT_EQ(store->getSnuid(), "fb-77");
    // First and last name are stored as one string with a space between them.
    EXPECT_EQ(store->getName(), "Asha Rao");
    EXPECT_EQ(store->getEmail(), "a@example.org");
    // The token reaches no persisted value.
    const std::string file = engine::FileUtils::getInstance()->getStringFromFile(storePath());
    // Finding the user id first proves that the file was read and holds the profile; otherwise the
    // missing token below would prove nothing.
    EXPECT_NE(file.find("fb-77"), std::string::npos);
    EXPECT_EQ(file.find("secret-token"), std::string::npos);
}

TEST_F(StartupFlow, RoomCheckAsksForTheLastRoomUnlessAnInviteWaits) {
    const struct {
        const char* name;
        const char* lastRoom;
        const char* invite;
        std::size_t sent;
        const char* lastRoomAfter;
    } table[] = {
        {"last room, no invite", "r1", "", 1, ""},
        {"last room and an invite", "r1", "i9", 0, "r1"},
        {"no last room", "", "", 0, ""},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // SetUp runs once for the whole test, so each row has to clear the controllers itself.
        resetAll();
        std::vector<engine::RefPtr<test_support::RecordingProtocol>> made;
        // The URL and the factory have to be in place before the login event, because entering the
        // player load creates the connection.
        NetworkSettings::setGameServerUrl("ws://127.0.0.1:9/ws");
        NetworkController::setProtocolFactory([&made](ProtocolType) -> NetworkProtocol* {
            // The list shares ownership of the transport, so its sent packets can still be read
            // whatever the controller does with it.
            made.emplace_back(test_support::RecordingProtocol::create());
            return made.back().get();
        });
        UserLocalStorage* store = UserLocalStorage::getInstance();
        store->setLastRoomId(row.lastRoom);
        store->setInviteRoomId(row.invite);
        toLogin();
        // The text "fail" ends the login state too: the flow goes on to the player load, which
        // asks the factory for exactly one transport.
        publish(Events::EVENT_GAME_CENTRE_LOGIN_SUCCESS, engine::Value("fail"));
        ASSERT_EQ(made.size(), 1u);
        test_support::RecordingProtocol* transport = made.back().get();
        transport->deliverOpen();
        // Whatever was sent when the connection opened is left out; only packets caused by the
        // player record are examined.
        const std::size_t before = transport->sent().size();
        publish(Events::EVENT_PLAYER_LOADED);
        EXPECT_EQ(machine()->getCurrentState(), AppState::STEADY);
        std::size_t reconnects = 0;
        for (std::size_t i = before; i < transport->sent().size(); ++i) {
            IPacket* packet = IPacket::createReceivedPacket(transport->sent()[i]);
            ASSERT_NE(packet, nullptr);
            if (packet->getRouterType() == ROUTE_HEADER::GAME && packet->getPayloadType() == GAME_URI::RECONNECT) {
                ++reconnects;
                EXPECT_TRUE(packet->getPayload().empty());
            }
            // The decoded packet belongs to this loop and is given back after its last use.
            packet->release();
        }
        EXPECT_EQ(reconnects, row.sent);
        // Asking uses up the saved room: the first row ends with it cleared. In the second row the
        // invite "i9" holds the request back, and "r1" stays saved.
        EXPECT_EQ(UserLocalStorage::getInstance()->getLastRoomId(), row.lastRoomAfter);
        store->setInviteRoomId("");
        NetworkController::reset();
        // The factory captures this row's list by reference, so it must be gone before the list is
        // destroyed at the end of the row.
        NetworkController::setProtocolFactory(nullptr);
        NetworkSettings::setGameServerUrl("");
    }
}

TEST_F(StartupFlow, TheRestartBeforeTheMachineExistsDoesNothing) {
    // Created first so that its survival shows that the restart call tore nothing down.
    SoundController::sharedController();
    StateMachineController::sharedController()->reloadGame();
    EXPECT_TRUE(Singleton<SoundController>::exists());
    EXPECT_FALSE(machine()->isInitialized());
}

}  // namespace
