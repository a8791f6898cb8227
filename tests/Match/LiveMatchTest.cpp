#include <algorithm>
#include <vector>

#include "LiveMatchFixture.h"
#include "Profile/ConfigController.h"
#include "Core/UserLocalStorage.h"
#include "Match/BoardHelper.h"
#include "Network/NetworkController.h"
#include "engine/ui/Button.h"

using engine::Value;
using engine::ValueMap;
using test_support::GameTestRoom;
using test_support::GameTestServer;

namespace match_test {
namespace {

TEST_F(LiveMatch, APublicRoomPlaysToTheEndThroughTheServer) {
    const std::int64_t coins = user->getCoins();
    startFourPlayerRoom();
    EXPECT_EQ(game()->getGameId(), "R-17");
    EXPECT_EQ(UserLocalStorage::getInstance()->getLastRoomId(), "R-17");
    EXPECT_EQ(game()->getMyPlayer()->getPlayerColor(), Color::RED);
    EXPECT_EQ(seat(Color::BLUE)->getName(), "Remote 3");
    EXPECT_EQ(user->getCoins(), coins - 100);  // the entry fee, once

    // The server's turn order: the user rolls and moves by touch, the others by the server.
    room->queueUserRoll({5, 0, 0});
    const auto isUser = [](LudoColor c) { return c == Color::RED; };
    // A five moves nothing out of the yard: the turn is over without a choice.
    ASSERT_GE(userTaps(isUser, [] { return game()->getState() == GAME_TURN_HANDOVER; }, 10.f), 1);
    ASSERT_TRUE(serverGot("DR"));
    room->nextTurn(1);
    ASSERT_TRUE(liveUntil([] { return activeColor() == Color::GREEN && game()->getState() == GAME_RUNNING; }, 5.f));

    // Each remote seat finishes with one roll; the server names the next seat each time.
    nearTheEnd(4);
    room->skip();  // the room's new places reach the device through a resynchronisation
    room->chat(2, "gl hf");
    room->sendNumbered("TH", ValueMap());
    ASSERT_TRUE(serverGot("RE"));
    ASSERT_TRUE(liveUntil([] { return !controller()->isReconnecting() && fieldOf(Color::GREEN, 1) == 99; }, 5.f));
    expectSameBoardAsTheServer();
    ASSERT_EQ(controller()->getAllChats()->size(), 1u);

    const int order[] = {1, 2, 3};
    int finished = 0;
    for (int index : order) {
        SCOPED_TRACE("seat " + std::to_string(index));
        const LudoColor color = ViewUtils::allColors[index];
        ASSERT_TRUE(liveUntil([color] { return activeColor() == color && game()->getState() == GAME_RUNNING; }, 5.f))
            << describe();
        room->roll(index, 3);
        room->place(index, 4, BoardHelper::GOAL_INDEX);
        ++finished;
        if (finished == 3) break;
        // The hand-over waits for the server's next player.
        ASSERT_TRUE(liveUntil([color] { return seat(color)->getRank() != -1; }, 10.f))
            << describe();
        EXPECT_EQ(seat(color)->getRank(), finished);
        room->setRank(index, finished);
        room->nextTurn(index + 1);
    }
    ASSERT_TRUE(liveUntil([] { return controller()->isGameInResultScreen(); }, 10.f)) << describe();
    EXPECT_EQ(seat(Color::GREEN)->getRank(), 1);
    EXPECT_EQ(seat(Color::YELLOW)->getRank(), 2);
    EXPECT_EQ(seat(Color::BLUE)->getRank(), 3);
    EXPECT_EQ(seat(Color::RED)->getRank(), 4);
    EXPECT_EQ(user->getCoins(), coins - 100);  // no prize for the last place
}

TEST_F(LiveMatch, AGapOrARepeatedNumberResynchronisesToTheServersBoard) {
    startFourPlayerRoom();
    // The server's board has moved on: green's first token out, yellow's on the track, green to roll.
    room->place(1, 1, 20);
    room->place(2, 2, 33);
    room->setState(GAME_RUNNING);
    room->setTurn(1, true);
    room->skip();
    room->sendNumbered("XX", ValueMap());  // numbered past the gap: dropped
    ASSERT_TRUE(serverGot("RE"));
    ASSERT_TRUE(liveUntil([] { return !controller()->isReconnecting() && activeColor() == Color::GREEN; }, 5.f));
    expectSameBoardAsTheServer();
    EXPECT_EQ(game()->getState(), GAME_RUNNING);
    EXPECT_EQ(server.count("ga", "RE"), 1u);

    // In order again from the answer on; then a number seen before counts as a gap.
    room->place(3, 3, 44);
    room->sendNumbered("XX", ValueMap());
    room->sendNumbered("XX", ValueMap());
    ASSERT_TRUE(ioUntil([] { return controller()->getLastReceivedSeq() == 2; }));
    server.send(room->connection(), "ga", "XX", "{}", 2);
    ASSERT_TRUE(serverGot("RE", 2));
    ASSERT_TRUE(liveUntil([] { return !controller()->isReconnecting() && fieldOf(Color::BLUE, 3) == 44; }, 5.f));
    expectSameBoardAsTheServer();
    EXPECT_EQ(activeColor(), Color::GREEN);
}

TEST_F(LiveMatch, ADroppedConnectionShowsTheLayerAndTheAnswerPutsTheTurnBack) {
    startFourPlayerRoom();
    room->setState(GAME_RUNNING);
    room->setTurn(0, true);
    room->holdResync(true);
    server.drop(room->connection());
    // The connection comes back and asks for the room; unanswered, the request repeats.
    ASSERT_TRUE(liveUntil([this] { return server.count("ga", "RE") >= 1; }, 10.f));
    EXPECT_EQ(game()->getState(), GAME_STOPPED);
    EXPECT_TRUE(controller()->isReconnecting());
    ASSERT_TRUE(liveUntil([this] { return server.count("ga", "RE") >= 2; }, 6.f));
    EXPECT_TRUE(layerShown());

    room->answerResync();
    ASSERT_TRUE(liveUntil([] { return !controller()->isReconnecting() && game()->getState() == GAME_RUNNING; }, 5.f));
    EXPECT_FALSE(layerShown());
    EXPECT_EQ(activeColor(), Color::RED);
    EXPECT_EQ(seat(Color::RED)->getPlayerState(), PLAYER_DICE_ROLL);
    ASSERT_NE(page->getDiceButton(Color::RED), nullptr);
    EXPECT_TRUE(page->getDiceButton(Color::RED)->isEnabled());
    // The turn's time runs again from where the server had it.
    const float before = seat(Color::RED)->getStateTime();
    frames(1.f);
    EXPECT_GT(seat(Color::RED)->getStateTime(), before);

    // Back from the background: the same request and the same answer.
    room->holdResync(false);
    const std::size_t asked = server.count("ga", "RE");
    controller()->bulkUpdate(30000);
    EXPECT_EQ(game()->getState(), GAME_STOPPED);
    ASSERT_TRUE(serverGot("RE", asked + 1));
    ASSERT_TRUE(liveUntil([] { return game()->getState() == GAME_RUNNING; }, 5.f));
    EXPECT_EQ(activeColor(), Color::RED);
    EXPECT_FALSE(layerShown());
}

TEST_F(LiveMatch, UnansweredRequestsStopAfterFiveAndTheNextOpenStartsANewRun) {
    startFourPlayerRoom();
    room->holdResync(true);
    controller()->tryReconnect(Value());
    ASSERT_TRUE(serverGot("RE"));
    EXPECT_FALSE(layerShown());  // the first request of a run shows nothing
    EXPECT_TRUE(server.received().back().seq == 0);
    for (std::size_t n = 2; n <= 5; ++n) {
        framesAlive(5.f);
        ASSERT_TRUE(serverGot("RE", n));
        EXPECT_TRUE(layerShown());
    }
    framesAlive(5.f);
    EXPECT_FALSE(controller()->isReconnecting());
    EXPECT_EQ(controller()->getReconnectAttempts(), 0);
    framesAlive(12.f);
    EXPECT_EQ(server.count("ga", "RE"), 5u);
    EXPECT_EQ(game()->getState(), GAME_STOPPED);  // the match waits for an answer

    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_OPEN, Value());
    ASSERT_TRUE(serverGot("RE", 6));
    EXPECT_EQ(controller()->getReconnectAttempts(), 1);
}

TEST_F(LiveMatch, QueuedMessagesWaitForTheMoveAndApplyInOrder) {
    startFourPlayerRoom();
    room->place(1, 1, 20);
    room->setState(GAME_RUNNING);
    room->setTurn(1, true);
    room->skip();
    room->sendNumbered("XX", ValueMap());
    ASSERT_TRUE(liveUntil([] { return !controller()->isReconnecting() && activeColor() == Color::GREEN; }, 5.f));

    // Green rolls a 4: its one token out walks; meanwhile the next player and its roll arrive.
    deliverNext("DR", R"({"IN": 1, "NM": 4})");
    ASSERT_TRUE(liveUntil([] { return game()->getState() == GAME_TOKEN_MOVING; }, 5.f)) << describe();
    // A token choice that the chooser's closing cancelled is skipped with it.
    deliverNext("TS", R"({"IN": 1, "TK": 1})");
    deliverNext("TH", "{}");
    deliverNext("NT", R"({"IN": 2, "TU": -1})");
    deliverNext("DR", R"({"IN": 2, "NM": 5})");
    frames(0.1f);
    EXPECT_EQ(controller()->getPendingActions().size(), 4u);
    EXPECT_EQ(activeColor(), Color::GREEN);

    ASSERT_TRUE(liveUntil([] { return activeColor() == Color::YELLOW && controller()->getPendingActions().empty(); },
                          10.f))
        << describe();
    EXPECT_EQ(fieldOf(Color::GREEN, 1), 24);
    // Yellow's five moves nothing out of its yard: the hand-over waits for the server again.
    ASSERT_TRUE(liveUntil([] { return game()->getState() == GAME_TURN_HANDOVER; }, 5.f)) << describe();
    EXPECT_EQ(seat(Color::YELLOW)->getAllRolledNumbers().size(), 1u);

    // Whatever waits in the queue does not outlive the match.
    controller()->pushToPendingActions("DR", Value(ValueMap{{"IN", Value(0)}, {"NM", Value(6)}}));
    deliverNext("NT", R"({"IN": 3})");
    controller()->initNewGame(liveOpening(Mode::ONLINE, 4), true);
    EXPECT_TRUE(controller()->getPendingActions().empty());
    EXPECT_EQ(controller()->getNextTurnIndex(), -1);
}

TEST_F(LiveMatch, ABotSeatedByTheServerTurnsTheMatchIntoALocalOne) {
    openRoom(Mode::ONLINE, 4, 0, {});
    ASSERT_TRUE(ioUntil([] { return game() && game()->getReadyPlayerCount() == 1; })) << describe();
    for (int i = 1; i <= 3; ++i) room->join(i, "Bot " + std::to_string(i), PLAYER_BOT);
    ASSERT_TRUE(ioUntil([] { return game()->getReadyPlayerCount() == 4; }));
    EXPECT_EQ(game()->getCurrGameMode(), Mode::BOTS);
    EXPECT_FALSE(game()->isLive());
    const std::size_t sent = server.count("ga");

    // The bots play on the device and the user's rolls are its own.
    const auto isUser = [](LudoColor c) { return c == Color::RED; };
    ASSERT_GE(userTaps(isUser, [] { return game()->getRound() >= 3; }, 120.f), 1) << describe();
    controller()->quitGame();
    frames(0.5f);
    EXPECT_EQ(server.count("ga"), sent);  // no roll, move or leave went out
}

TEST_F(LiveMatch, BadSeatsAndMissingKeysChangeNothing) {
    startFourPlayerRoom();
    const std::string before = describe();
    const struct {
        const char* uri;
        const char* payload;
    } cases[] = {
        {"DR", R"({"IN": -1, "NM": 3})"}, {"DR", R"({"IN": 4, "NM": 3})"}, {"DR", R"({"IN": "x", "NM": 3})"},
        {"DR", R"({"NM": 3})"},           {"DR", R"({"IN": 0, "NM": 9})"}, {"DR", R"({"IN": 0})"},
        {"UDR", R"({"IN": 4})"},          {"UDR", "{}"},                  {"TS", R"({"IN": 4, "TK": 1})"},
        {"TS", R"({"TK": 1})"},           {"TS", R"({"IN": 0})"},          {"TM", R"({"IN": -1, "TK": 1, "NM": 2})"},
        {"TM", R"({"IN": 0, "TK": 9, "NM": 2})"}, {"NT", R"({"IN": 4})"},  {"NT", R"({"IN": "1"})"},
        {"NT", "{}"},                     {"NT", R"({"IN": -1, "TU": 7})"}, {"LF", R"({"IN": 7})"},
        {"LFR", R"({"IN": "2"})"},        {"LF", R"({"TU": -1})"},         {"LF", "{}"},
        {"GM", R"({"IN": 9, "MG": "x"})"}, {"GM", R"({"MG": "x"})"},      {"GM", R"({"IN": 1})"},
        {"GF", R"({"IN": 0, "TO": 9, "GI": "1"})"}, {"GF", R"({"IN": -1, "TO": 2, "GI": "1"})"},
        {"GF", R"({"IN": 1, "TO": "2", "GI": "1"})"}, {"UJ", R"({"PI": {"IN": 5, "PT": 2}})"},
        {"UJ", R"({"PI": {"PT": 1}})"},  {"UJ", "{}"},                    {"RJA", R"({"IN": 0, "CF": {"PP": 2}})"},
        {"REA", R"({"RI": "another", "SI": 1, "RS": 0, "PL": {"1": {"PT": 3}}, "CI": 2, "TI": {"DA": true}})"},
        {"REA", R"({"RI": "R-17", "SI": 4, "PL": {"4": {"NM": "x"}, "-1": {}, "x": {}}, "CI": 9, "TI": {}})"},
        {"REA", R"({"RI": "R-17", "SI": "0", "CI": "1", "RS": 42})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.uri) + " " + c.payload);
        deliverNext(c.uri, c.payload);
        frames(0.2f);
        EXPECT_EQ(describe(), before);
        EXPECT_EQ(game()->getMyPlayer()->getPlayerColor(), Color::RED);
        EXPECT_EQ(game()->getGameId(), "R-17");
        EXPECT_EQ(game()->getCurrGameMode(), Mode::ONLINE);
    }
    EXPECT_TRUE(controller()->getAllChats()->empty());
}

TEST_F(LiveMatch, APrivateTableJoinedByCodePlaysThroughTheServer) {
    room = std::make_unique<GameTestRoom>(server, "TBL9", 2, 2);
    room->seat(0, "Host");
    room->setConfig(ValueMap{{"PP", Value(2)}, {"GT", Value(0)}, {"MO", Value(3)}});
    PageExtra extra = liveOpening(Mode::PRIVATE_TABLE, 2);
    extra.extras["type"] = "JOIN";
    extra.extras["text"] = "Finding table...";
    open(extra);
    // The private-table popup's join by code.
    ValueMap payload{{"PI", Value(user->getValueMapInfo())}, {"RI", Value("TBL9")}};
    NetworkController::sharedController()->send("ga", "RJ", payload);
    ASSERT_TRUE(ioUntil([] { return game() && game()->getReadyPlayerCount() == 2; })) << describe();
    EXPECT_EQ(game()->getGameId(), "TBL9");
    EXPECT_EQ(game()->getMyPlayer()->getPlayerColor(), Color::YELLOW);
    ASSERT_TRUE(liveUntil([] { return game()->getState() == GAME_RUNNING; }, 10.f));

    // Near the end, the host first to roll; then the user finishes first and takes the prize once.
    nearTheEnd(1);
    room->place(2, 1, 99);
    room->place(2, 2, 99);
    room->place(2, 3, 99);
    room->place(2, 4, 65);
    room->setState(GAME_RUNNING);
    room->setTurn(0, true);
    room->skip();
    room->sendNumbered("XX", ValueMap());
    ASSERT_TRUE(liveUntil([] { return !controller()->isReconnecting() && fieldOf(Color::YELLOW, 4) == 65; }, 5.f));
    expectSameBoardAsTheServer();
    room->roll(0, 1);  // the host moves one field and does not finish
    room->place(0, 4, 56);
    ASSERT_TRUE(liveUntil([] { return fieldOf(Color::RED, 4) == 56 && game()->getState() != GAME_TOKEN_MOVING; }, 10.f))
        << describe();
    room->nextTurn(2);
    ASSERT_TRUE(liveUntil([] { return activeColor() == Color::YELLOW; }, 5.f)) << describe();
    const std::int64_t coins = user->getCoins();
    room->queueUserRoll({3, 4, 99});
    const auto isUser = [](LudoColor c) { return c == Color::YELLOW; };
    ASSERT_GE(userTaps(isUser, [] { return controller()->isGameInResultScreen(); }, 20.f), 1) << describe();
    EXPECT_EQ(seat(Color::YELLOW)->getRank(), 1);
    EXPECT_EQ(seat(Color::RED)->getRank(), 2);
    EXPECT_EQ(user->getCoins(), coins + seat(Color::YELLOW)->getCoinWin());
}

TEST_F(LiveMatch, ABotsMatchShownAsOnlineEndsOnTheFourthConnectAttempt) {
    open(opening(Mode::BOTS, 4));
    ASSERT_TRUE(toFirstTurn());
    PopupController* popups = PopupController::sharedController();
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(2));
    EXPECT_FALSE(popups->isPopupOpen());
    EXPECT_NE(game()->getState(), GAME_STOPPED);
    PWEventPublisher::getInstance()->publishEvent(Events::EVENT_ROUTER_RECONNECT, Value(3));
    ASSERT_TRUE(popups->isPopupOpen());
    EXPECT_EQ(game()->getState(), GAME_STOPPED);
    EXPECT_EQ(topPopupText("popupHeader"), "No Internet Connection");
    EXPECT_EQ(topPopupText("normalContent"), "Sorry, you have been disconnected.");
    EXPECT_TRUE(popups->isTopPopupStubborn());
    // Its one button leaves the match for the lobby.
    ASSERT_EQ(input.tapNode(Buttons::GP_LEFT_BTN), engine::InputInjector::TapResult::TAPPED);  // "OK"
    EXPECT_EQ(game(), nullptr);
    EXPECT_FALSE(popups->isPopupOpen());
    runFrames(1);
    EXPECT_TRUE(SceneController::sharedController()->checkCurrentPage(PageNames::PAGE_LOBBY));
    engine::Director::getInstance()->popScene();
    SceneController::reset();
    runFrames(1);
}

// A departure before the first turn is one from the search: nobody has paid yet, so nobody wins;
// the seat is searched for again and the match starts, with its fee, once it is taken.
TEST_F(LiveMatch, ADepartureDuringTheCountdownNeitherChargesNorPays) {
    openRoom(Mode::ONLINE, 2, 0, {});
    ASSERT_TRUE(ioUntil([] { return game() && game()->getReadyPlayerCount() == 1; })) << describe();
    room->join(2, "Remote 2");
    ASSERT_TRUE(ioUntil([] { return game()->getState() == GAME_COUNTDOWN; })) << describe();
    const std::int64_t coins = user->getCoins();
    room->left(2);
    ASSERT_TRUE(ioUntil([] { return game()->getState() != GAME_COUNTDOWN; })) << describe();
    EXPECT_EQ(game()->getState(), GAME_SEARCHING);
    EXPECT_EQ(game()->getReadyPlayerCount(), 1);
    EXPECT_FALSE(page->getPlayerNode(Color::YELLOW)->isVisible());
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
    framesAlive(3.f);  // longer than the countdown
    EXPECT_EQ(game()->getState(), GAME_SEARCHING);
    EXPECT_EQ(game()->getRound(), 0);
    EXPECT_EQ(user->getCoins(), coins);
    EXPECT_EQ(seat(Color::RED)->getRank(), -1);

    room->join(2, "Remote 2b");
    ASSERT_TRUE(liveUntil([] { return game()->getState() == GAME_RUNNING; }, 5.f)) << describe();
    EXPECT_EQ(user->getCoins(), coins - 100);
}

// Once the result shows, the match stays as it ended: a departure is only recorded, a time-out,
// a move or a next player changes nothing, and a gap in the numbering asks for nothing; chat and
// gifts still come through, and the result's back key still leaves.
TEST_F(LiveMatch, AnEndedMatchTakesOnlyChatGiftsAndDepartures) {
    openRoom(Mode::ONLINE, 2, 0, {2});
    ASSERT_TRUE(liveUntil([] { return game() && game()->getState() == GAME_RUNNING; }, 10.f)) << describe();
    ASSERT_EQ(activeColor(), Color::RED);
    room->left(2);  // the only opponent
    ASSERT_TRUE(ioUntil([] { return controller()->isGameInResultScreen(); })) << describe();
    EXPECT_EQ(topPopupText("gameOverLarge"), "Rank #1");
    EXPECT_EQ(topPopupText("gameOverSmall"), "Game ended because opponent left.");

    deliverNext("LF", R"({"IN": 0})");  // the seat that made the last move
    EXPECT_TRUE(seat(Color::RED)->hasGameLeft());
    EXPECT_EQ(seat(Color::RED)->getRank(), 1);
    deliverNext("LF", R"({"TU": 0})");
    deliverNext("DR", R"({"IN": 0, "NM": 6})");
    deliverNext("NT", R"({"IN": 2, "TU": 0})");
    EXPECT_TRUE(controller()->getPendingActions().empty());
    EXPECT_EQ(seat(Color::RED)->getTurnsMissed(), 0);

    const std::size_t lines = controller()->getAllChats()->size();
    const std::size_t children = page->getChildrenCount();
    deliver("GF", R"({"IN": 2, "TO": 1, "GI": "1"})", controller()->getLastReceivedSeq() + 5);
    deliver("GM", R"({"IN": 2, "MG": "gg"})", 0);
    EXPECT_EQ(page->getChildrenCount(), children + 1);  // the gift's flight
    EXPECT_EQ(controller()->getAllChats()->size(), lines + 1);
    EXPECT_FALSE(controller()->isReconnecting());
    controller()->bulkUpdate(100000);  // back from the background
    EXPECT_FALSE(controller()->isReconnecting());
    frames(6.f);
    EXPECT_EQ(server.count("ga", "RE"), 0u);
    EXPECT_FALSE(layerShown());
    EXPECT_EQ(game()->getState(), GAME_ENDED);

    input.pressBack();
    EXPECT_EQ(game(), nullptr);
}

// The user leaving a live match says so to the server, numbered; a match of the device alone
// says nothing (see ABotSeatedByTheServerTurnsTheMatchIntoALocalOne).
TEST_F(LiveMatch, LeavingALiveMatchSendsTheLeaveMessage) {
    startFourPlayerRoom();
    const int seq = controller()->getSentSeq();
    controller()->gameExit();
    EXPECT_EQ(game(), nullptr);
    ASSERT_TRUE(serverGot("LG"));
    const std::vector<GameTestServer::Envelope> all = server.received();
    auto leave = std::find_if(all.begin(), all.end(), [](const GameTestServer::Envelope& e) {
        return e.route == "ga" && e.payloadType == "LG";
    });
    ASSERT_NE(leave, all.end());
    EXPECT_EQ(leave->seq, seq + 1);
    EXPECT_TRUE(leave->payload.empty());
}

// The answer to a resynchronisation replaces the queue, so nothing is queued while it is awaited,
// however many messages numbered 0 or 1 arrive.
TEST_F(LiveMatch, NothingIsQueuedWhileAResynchronisationIsAwaited) {
    startFourPlayerRoom();
    room->setState(GAME_RUNNING);
    room->setTurn(0, true);
    room->holdResync(true);
    deliver("XX", "{}", controller()->getLastReceivedSeq() + 2);
    ASSERT_TRUE(controller()->isReconnecting());
    for (int i = 0; i < 2000; ++i) {
        deliver("DR", R"({"IN": 1, "NM": 3})", i % 2);
        deliver("TS", R"({"IN": 1, "TK": 1})", 1);
        deliver("TH", "{}", 0);
        deliver("NT", R"({"IN": 2})", 1);
    }
    EXPECT_TRUE(controller()->getPendingActions().empty());
    room->answerResync();
    ASSERT_TRUE(liveUntil([] { return !controller()->isReconnecting(); }, 5.f)) << describe();
    EXPECT_TRUE(controller()->getPendingActions().empty());
    expectSameBoardAsTheServer();
    EXPECT_EQ(activeColor(), Color::RED);
}

TEST_F(LiveMatch, AJoinAnswerForNoSeatOfTheRoomIsDroppedAndOnlyTheFirstGoodOneCounts) {
    open(liveOpening(Mode::ONLINE, 2));
    deliver("RJA", R"({"IN": 4, "CF": {"PP": 2}, "RI": "a"})", 1);
    deliver("RJA", R"({"IN": 1, "CF": {"PP": 2}, "RI": "b"})", 1);  // green: no seat of a two-player room
    EXPECT_EQ(game(), nullptr);
    frames(5.1f);
    ASSERT_TRUE(serverGot("RJ"));  // the join is still asked for
    EXPECT_TRUE(server.received().back().payload.at("RE").asBool());

    deliver("RJA", R"({"IN": 2, "CF": {"PP": 2}, "RI": "ok", "PL": {"0": {"NM": "Host", "PT": 2}}})", 1);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->getGameId(), "ok");
    EXPECT_EQ(game()->getMyPlayer()->getPlayerColor(), Color::YELLOW);
    EXPECT_EQ(seat(Color::RED)->getName(), "Host");
    // The answer to a repeated join request changes nothing.
    deliver("RJA", R"({"IN": 0, "CF": {"PP": 2}, "RI": "other"})", 1);
    EXPECT_EQ(game()->getGameId(), "ok");
    EXPECT_EQ(game()->getMyPlayer()->getPlayerColor(), Color::YELLOW);
    frames(5.1f);
    EXPECT_EQ(server.count("ga", "RJ"), 1u);
}

TEST_F(LiveMatch, AnAnswerAfterARestartBuildsTheMatchFromNothing) {
    ConfigController::sharedController()->getRoomCosts() = ValueMap{{"1", Value(100)}, {"2", Value(500)}};
    room = std::make_unique<GameTestRoom>(server, "R-42", 4, 1);
    room->setConfig(ValueMap{{"PP", Value(4)}, {"CS", Value(500)}, {"MO", Value(1)}, {"GT", Value(0)}});
    for (int i = 0; i < 4; ++i) room->seat(i, i == 1 ? "Me" : "Remote " + std::to_string(i), i == 1 ? 2 : 2);
    room->place(0, 1, 14);
    room->place(1, 2, 30);
    room->place(3, 4, 99);
    room->setState(GAME_RUNNING);
    room->setTurn(1, false);
    // The start-up room check asks; the connection opens the board page for the answer.
    NetworkController::sharedController()->send("ga", "RE", ValueMap());
    ASSERT_TRUE(serverGot("RE"));
    ASSERT_TRUE(ioUntil([] { return game() && game()->getReadyPlayerCount() == 4; })) << describe();
    ASSERT_NE(controller()->getGameBoard(), nullptr);
    EXPECT_EQ(game()->getGameId(), "R-42");
    EXPECT_EQ(UserLocalStorage::getInstance()->getLastRoomId(), "R-42");
    EXPECT_EQ(game()->getCurrGameExtra().roomType, 2);  // the tier that costs 500
    EXPECT_EQ(game()->getCurrGameMode(), Mode::ONLINE);
    // The user's own seat is the user's whatever type the server gave it.
    ASSERT_NE(game()->getMyPlayer(), nullptr);
    EXPECT_EQ(game()->getMyPlayer()->getPlayerColor(), Color::GREEN);
    EXPECT_EQ(game()->getState(), GAME_RUNNING);
    EXPECT_EQ(activeColor(), Color::GREEN);
    expectSameBoardAsTheServer();
    // Its turn waits for a token: the dice are off and the one token out is marked.
    ASSERT_NE(controller()->getGameBoard()->getDiceButton(Color::GREEN), nullptr);
    EXPECT_FALSE(controller()->getGameBoard()->getDiceButton(Color::GREEN)->isEnabled());
}

}  // namespace
}  // namespace match_test
