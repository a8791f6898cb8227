#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "LiveMatchFixture.h"
#include "MatchTestSupport.h"
#include "Match/BoardHelper.h"
#include "Popups/PopupController.h"
#include "Profile/StatsController.h"
#include "Views/ChatLayer.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Button.h"
#include "support/ConfigFolder.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using test_support::GameTestRoom;
using test_support::GameTestServer;

namespace match_test {
namespace {

class LiveMatchMore : public LiveMatch {
protected:
    void SetUp() override {
        LiveMatch::SetUp();
        PWEventListener* listener = PWEventListener::create(
            Events::EVENT_PLAYER_DICE_RESULT, [this](Value) { ++diceResults; }, this, false);
        ASSERT_NE(listener, nullptr);
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    // The room's board reaches the device through a resynchronisation (a gap in the numbering).
    void resyncToTheRoom() {
        room->skip();
        room->sendNumbered("XX", ValueMap());
        ASSERT_TRUE(ioUntil([] { return controller()->isReconnecting(); }));
        ASSERT_TRUE(liveUntil([] { return !controller()->isReconnecting(); }, 5.f)) << describe();
    }
    // A die the page shows for a message of the server has settled and been handled.
    void diceSettled(int results) {
        ASSERT_TRUE(liveUntil([&] { return diceResults >= results; }, 5.f)) << describe();
    }
    int countsOf(const std::string& line) const {
        const std::string queued = StatsController::sharedController()->serializeCounterQueue();
        int n = 0;
        for (std::size_t at = queued.find(line); at != std::string::npos; at = queued.find(line, at + 1)) ++n;
        return n;
    }
    // The sprites the page has gained since the list was taken.
    std::vector<engine::Sprite*> newSprites(const std::vector<engine::Node*>& before) const {
        std::vector<engine::Sprite*> found;
        for (engine::Node* node : page->getChildren()) {
            if (std::find(before.begin(), before.end(), node) != before.end()) continue;
            if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) found.push_back(sprite);
        }
        return found;
    }
    engine::Vec2 giftSpot(LudoColor color) const {
        engine::Node* spot = page->getPlayerNode(color)->getChildByName("gift");
        return spot->convertToWorldSpace(spot->getPosition());
    }

    // The last game message of the kind the server received.
    GameTestServer::Envelope lastSent(const std::string& uri) const {
        const std::vector<GameTestServer::Envelope> all = server.received();
        for (auto e = all.rbegin(); e != all.rend(); ++e) {
            if (e->route == "ga" && e->payloadType == uri) return *e;
        }
        return GameTestServer::Envelope();
    }

    int diceResults = 0;
};

// A move the server relays animates fast once more than two messages wait, itself included,
// so that a device that has fallen behind catches up.
TEST_F(LiveMatchMore, AMoveTakenWithMoreThanTwoMessagesWaitingWalksFast) {
    startFourPlayerRoom();
    // Green to roll with two tokens out: its roll of a four waits for the server's choice.
    room->place(1, 1, 20);
    room->place(1, 2, 30);
    room->setState(GAME_RUNNING);
    room->setTurn(1, true);
    const char* const kChoice[] = {R"({"IN": 1, "TK": 1})", R"({"IN": 1, "TK": 1, "NM": 4})"};
    const struct {
        const char* uri;
        int waiting;  // messages queued behind the move
        bool fast;
    } cases[] = {
        {"TS", 0, false}, {"TS", 1, false}, {"TS", 2, true}, {"TS", 3, true},
        {"TM", 0, false}, {"TM", 1, false}, {"TM", 2, true}, {"TM", 3, true},
    };
    const std::pair<const char*, const char*> kBehind[] = {
        {"NT", R"({"IN": 2, "TU": -1})"}, {"DR", R"({"IN": 2, "NM": 3})"}, {"NT", R"({"IN": 3, "TU": -1})"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.uri) + " with " + std::to_string(c.waiting) + " behind");
        resyncToTheRoom();
        ASSERT_EQ(activeColor(), Color::GREEN);
        ASSERT_EQ(fieldOf(Color::GREEN, 1), 20);
        const int results = diceResults;
        deliverNext("DR", R"({"IN": 1, "NM": 4})");
        diceSettled(results + 1);
        ASSERT_EQ(game()->getState(), GAME_RUNNING) << describe();

        deliverNext(c.uri, kChoice[std::string(c.uri) == "TM"]);
        for (int i = 0; i < c.waiting; ++i) deliverNext(kBehind[i].first, kBehind[i].second);
        ASSERT_TRUE(liveUntil([] { return game()->getState() == GAME_TOKEN_MOVING; }, 1.f)) << describe();
        float walked = 0.f;
        while (game()->getState() == GAME_TOKEN_MOVING && walked < 5.f) {
            frames(kFrame);
            walked += kFrame;
        }
        // Four fields of 0.3 s each, or of 0.15 s.
        EXPECT_NEAR(walked, c.fast ? 0.6f : 1.2f, 0.1f) << describe();
        EXPECT_EQ(fieldOf(Color::GREEN, 1), 24);
        EXPECT_EQ(fieldOf(Color::GREEN, 2), 30);
    }
}

// An answer that ranks enough seats ends the match: the result opens once, the last seat takes
// the last rank, the prize is credited once, and nothing more of the answer is applied.
class LiveMatchRanks : public LiveMatchMore, public ::testing::WithParamInterface<bool> {};

TEST_P(LiveMatchRanks, AnAnswerWhoseRanksEndTheMatchOpensTheResultOnce) {
    const bool fromNothing = GetParam();
    const std::int64_t coins = user->getCoins();
    if (fromNothing) {
        room = std::make_unique<GameTestRoom>(server, "R-17", 4, 0);
        for (int i = 0; i < 4; ++i) room->seat(i, "Seat " + std::to_string(i), i == 0 ? 3 : 2);
    } else {
        startFourPlayerRoom();
    }
    // The user first, yellow second, green third: blue's place is the last, and blue's entry
    // comes after the one whose rank ends the match.
    const int ranks[4] = {1, 3, 2, -1};
    for (int i = 0; i < 4; ++i) {
        if (ranks[i] < 0) continue;
        for (int t = 1; t <= 4; ++t) room->place(i, t, BoardHelper::GOAL_INDEX);
        room->setRank(i, ranks[i]);
    }
    room->place(3, 1, 46);
    // After a restart the connection opens no page for a room that says it has ended, so that
    // room still says running there: its ranks alone end the match once its last seat is filled.
    room->setState(fromNothing ? GAME_RUNNING : GAME_ENDED);
    room->setTurn(3, true);
    const int overs = countsOf("|game,1,over,");
    if (fromNothing) {
        // The start-up room check asks; the connection opens the board page for the answer.
        NetworkController::sharedController()->send("ga", "RE", ValueMap());
        ASSERT_TRUE(serverGot("RE"));
    } else {
        resyncToTheRoom();
    }
    ASSERT_TRUE(liveUntil([] { return game() && controller()->isGameInResultScreen(); }, 5.f)) << describe();
    frames(1.f);
    EXPECT_EQ(seat(Color::RED)->getRank(), 1);
    EXPECT_EQ(seat(Color::YELLOW)->getRank(), 2);
    EXPECT_EQ(seat(Color::GREEN)->getRank(), 3);
    EXPECT_EQ(seat(Color::BLUE)->getRank(), 4);
    EXPECT_EQ(countsOf("|game,1,over,"), overs + 1);
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
    EXPECT_EQ(topPopupText("gameOverLarge"), "Rank #1");
    EXPECT_EQ(topPopupText("gameOverSmall"), "Good Game");
    ASSERT_GT(seat(Color::RED)->getCoinWin(), 0);
    const std::int64_t fee = fromNothing ? 0 : 100;
    EXPECT_EQ(user->getCoins(), coins - fee + seat(Color::RED)->getCoinWin());
    // Not applied: the turn the answer names.
    EXPECT_NE(seat(Color::BLUE)->getPlayerState(), PLAYER_DICE_ROLL);
}

INSTANTIATE_TEST_SUITE_P(DuringTheMatchOrAfterARestart, LiveMatchRanks, ::testing::Bool());

// The user's third six waits for its undo answer on the server: the answer shows the offer with
// its price, the dice stay off, and the user's answer goes to the server numbered.
TEST_F(LiveMatchMore, AnAnswerWithAPendingUndoShowsTheOfferAndTheUsersAnswerGoesOut) {
    const struct {
        const char* button;
        bool undo;
    } cases[] = {{"yesBtn", true}, {"noBtn", false}};
    startFourPlayerRoom();
    room->place(0, 1, 20);
    room->setState(GAME_RUNNING);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        room->setTurn(0, false);
        // The server holds the third six; the two before it are in the turn's numbers.
        room->setUndoPending(true, {6, 6});
        const int offers = countsOf("|showundo,1,");
        resyncToTheRoom();
        ASSERT_EQ(activeColor(), Color::RED);
        EXPECT_EQ(ints(seat(Color::RED)->getAllRolledNumbers()), (std::vector<int>{6, 6, 6}));
        ASSERT_NE(page->undoDiceRollNode, nullptr);
        EXPECT_TRUE(page->undoDiceRollNode->isVisible());
        engine::Node* view = page->undoDiceRollNode->getChildByName("base")->getChildByName("view1");
        const int cost = seat(Color::RED)->getUndoRollCost();
        ASSERT_GT(cost, 0);
        EXPECT_EQ(countsOf("|showundo,1,"), offers + 1);
        EXPECT_FALSE(page->getDiceButton(Color::RED)->isEnabled());

        const int potions = user->getPotions();
        const std::size_t sent = server.count("ga", "UDR");
        ASSERT_EQ(input.tapNode(view->getChildByName(c.button)), engine::InputInjector::TapResult::TAPPED);
        ASSERT_TRUE(serverGot("UDR", sent + 1));
        const GameTestServer::Envelope answer = lastSent("UDR");
        ASSERT_EQ(answer.payload.count("UN"), 1u);
        EXPECT_EQ(answer.payload.at("UN").asBool(), c.undo);
        EXPECT_EQ(answer.seq, controller()->getSentSeq());
        EXPECT_GT(answer.seq, 1);
        frames(0.2f);
        EXPECT_FALSE(page->undoDiceRollNode->isVisible());
        if (c.undo) {
            EXPECT_EQ(user->getPotions(), potions - cost);
            EXPECT_EQ(ints(seat(Color::RED)->getAllRolledNumbers()), (std::vector<int>{6, 6}));
            EXPECT_TRUE(page->getDiceButton(Color::RED)->isEnabled());
        } else {
            EXPECT_EQ(user->getPotions(), potions);
            // The sixes go, and with them the turn, which waits for the server's next player.
            EXPECT_TRUE(seat(Color::RED)->getAllRolledNumbers().empty());
            EXPECT_EQ(game()->getState(), GAME_TURN_HANDOVER);
        }
        room->setUndoPending(false, {});
    }
}

// Without an undo price there is nothing to buy: an answer whose third six waits for the undo
// shows no offer, and the sixes go with the turn as anyone's would.
TEST_F(LiveMatchMore, AnAnswerWithAPendingUndoButNoPriceOffersNothing) {
    test_support::ConfigFolder config;
    config.write("baseConfig", R"({"ROOM_COSTS": {"1": 100}})");
    startFourPlayerRoom();
    ASSERT_EQ(seat(Color::RED)->getUndoRollCost(), -1);
    room->place(0, 1, 20);
    room->setState(GAME_RUNNING);
    room->setTurn(0, false);
    room->setUndoPending(true, {6, 6});
    const int offers = countsOf("|showundo,1,");
    const int potions = user->getPotions();
    resyncToTheRoom();
    EXPECT_FALSE(page->undoDiceRollNode->isVisible());
    EXPECT_EQ(countsOf("|showundo,1,"), offers);
    EXPECT_TRUE(seat(Color::RED)->getAllRolledNumbers().empty());
    EXPECT_EQ(game()->getState(), GAME_TURN_HANDOVER);
    EXPECT_FALSE(page->getDiceButton(Color::RED)->isEnabled());
    EXPECT_EQ(user->getPotions(), potions);
    // The server names the next player: the match goes on.
    deliverNext("NT", R"({"IN": 1})");
    ASSERT_TRUE(liveUntil([] { return activeColor() == Color::GREEN && game()->getState() == GAME_RUNNING; }, 2.f))
        << describe();
}

// Gifts go through the server: another seat's gift flies from it to its receiver (muting and the
// chat switch do not stop gifts); the user's own gift costs nothing until the server sends it
// back, and then costs once.
TEST_F(LiveMatchMore, GiftsComeThroughTheServerAndTheUsersOwnIsChargedOnItsEcho) {
    std::atomic<bool> echo{false};
    startFourPlayerRoom();
    server.on("ga/GF", [this, &echo](GameTestServer&, const GameTestServer::Envelope& e) {
        if (!echo) return;
        ValueMap back = e.payload;
        back["IN"] = 0;
        room->sendNumbered("GF", back);
    });
    const std::int64_t coins = user->getCoins();
    controller()->blockChat(Color::YELLOW);
    UserController::sharedController()->toggleChat(false);

    std::vector<engine::Node*> before(page->getChildren().begin(), page->getChildren().end());
    room->sendNumbered("GF", ValueMap{{"IN", Value(2)}, {"TO", Value(Color::BLUE)}, {"GI", Value("1")}});
    ASSERT_TRUE(ioUntil([&] { return !newSprites(before).empty(); }));
    std::vector<engine::Sprite*> flying = newSprites(before);
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_NEAR(flying[0]->getPositionX(), giftSpot(Color::YELLOW).x, 0.5f);
    EXPECT_NEAR(flying[0]->getPositionY(), giftSpot(Color::YELLOW).y, 0.5f);
    frames(1.6f);
    EXPECT_NEAR(flying[0]->getPositionX(), giftSpot(Color::BLUE).x, 0.5f);
    EXPECT_NEAR(flying[0]->getPositionY(), giftSpot(Color::BLUE).y, 0.5f);
    EXPECT_EQ(user->getCoins(), coins);
    UserController::sharedController()->toggleChat(true);

    // The user's gift of a cake to green, by the gift panel; room 1 prices it at 2 coins.
    const auto giveCake = [this] {
        ASSERT_TRUE(tapOnPage("greenPlayer/giftButton"));
        ASSERT_TRUE(page->chatLayer && page->chatLayer->isOpen());
        engine::Node* cake = page->chatLayer->getGiftPanel()->getChildByName("giftBtn2");
        ASSERT_EQ(input.tapNode(cake), engine::InputInjector::TapResult::TAPPED);
    };
    for (const bool echoed : {false, true}) {
        SCOPED_TRACE(echoed ? "echoed" : "echo lost");
        echo = echoed;
        const std::size_t sent = server.count("ga", "GF");
        const int seq = controller()->getSentSeq();
        before.assign(page->getChildren().begin(), page->getChildren().end());
        giveCake();
        ASSERT_TRUE(serverGot("GF", sent + 1));
        const GameTestServer::Envelope out = lastSent("GF");
        ASSERT_EQ(out.payload.count("TO") + out.payload.count("GI"), 2u);
        EXPECT_EQ(out.payload.at("TO").asInt(), Color::GREEN);
        EXPECT_EQ(out.payload.at("GI").asString(), "4");
        EXPECT_EQ(out.seq, seq + 1);
        if (echoed) {
            ASSERT_TRUE(ioUntil([&] { return !newSprites(before).empty(); }));
        } else {
            frames(0.5f);
        }
        flying = newSprites(before);
        EXPECT_EQ(user->getCoins(), echoed ? coins - 2 : coins);
        ASSERT_EQ(flying.size(), echoed ? 1u : 0u);
        if (!echoed) continue;
        EXPECT_NEAR(flying[0]->getPositionX(), giftSpot(Color::RED).x, 0.5f);
        frames(1.6f);
        EXPECT_NEAR(flying[0]->getPositionX(), giftSpot(Color::GREEN).x, 0.5f);
        EXPECT_NEAR(flying[0]->getPositionY(), giftSpot(Color::GREEN).y, 0.5f);
        EXPECT_EQ(user->getCoins(), coins - 2);  // once
    }
}

// The server's side of a whole match: the rules it plays the room by, written out on their own
// so that the device's board can be checked against them. Seat index 0..3; board index 0 the
// yard, 1..52 the track, the four home columns, 99 the goal.
class ServerRules {
public:
    struct Step {
        bool exit = false;   // a six takes a token out of the yard first
        int yardTokens = 0;  // tokens in the yard before the six (more than one: a choice)
        int token = 0;
        int number = 0;
    };
    struct Turn {
        std::vector<Step> steps;
        std::vector<int> rolls;
        bool finished = false;
    };

    int tokens[4][4] = {};

    // Plans a turn of the seat and applies it: one token out at a time, a six only to take the next
    // one out, no capture, the home column entered by exact numbers. pickExit chooses among the
    // tokens in the yard.
    Turn play(int s, std::size_t& die, const std::function<int(const std::vector<int>&)>& pickExit) {
        Turn turn;
        for (;;) {
            Step step;
            step.token = tokenOut(s);
            if (step.token == 0) {
                std::vector<int> yard;
                for (int t = 1; t <= 4; ++t) {
                    if (tokens[s][t - 1] == 0) yard.push_back(t);
                }
                step.exit = true;
                step.yardTokens = static_cast<int>(yard.size());
                step.token = pickExit(yard);
                tokens[s][step.token - 1] = kFields[s].origin;
                turn.rolls.push_back(6);
            }
            step.number = pickNumber(s, step.token, die);
            int& at = tokens[s][step.token - 1];
            at = walk(s, at, step.number);
            turn.rolls.push_back(step.number);
            turn.steps.push_back(step);
            if (at != kGoal) break;
            // A token in the goal earns another roll, unless it was the seat's last.
            if (std::all_of(tokens[s], tokens[s] + 4, [](int f) { return f == kGoal; })) {
                turn.finished = true;
                break;
            }
        }
        return turn;
    }

private:
    struct Fields {
        int origin, preGoal, roadStart, roadEnd;
    };
    static constexpr Fields kFields[4] = {{1, 51, 53, 57}, {14, 12, 58, 62}, {27, 25, 63, 67}, {40, 38, 68, 72}};
    static constexpr int kGoal = 99;

    static bool onRoad(int s, int at) { return at >= kFields[s].roadStart && at <= kFields[s].roadEnd; }
    static bool safe(int at) {
        for (int f : {1, 9, 14, 22, 27, 35, 40, 48}) {
            if (at == f) return true;
        }
        return false;
    }
    static int walk(int s, int at, int steps) {
        for (int i = 0; i < steps && at != kGoal; ++i) {
            if (at == kFields[s].preGoal) {
                at = kFields[s].roadStart;
            } else if (at == kFields[s].roadEnd) {
                at = kGoal;
            } else if (onRoad(s, at)) {
                ++at;
            } else {
                at = at == 52 ? 1 : at + 1;
            }
        }
        return at;
    }
    int tokenOut(int s) const {
        for (int t = 1; t <= 4; ++t) {
            if (tokens[s][t - 1] != 0 && tokens[s][t - 1] != kGoal) return t;
        }
        return 0;
    }
    bool capturesOn(int s, int at) const {
        if (at < 1 || at > 52 || safe(at)) return false;
        for (int o = 0; o < 4; ++o) {
            if (o == s) continue;
            for (int f : tokens[o]) {
                if (f == at) return true;
            }
        }
        return false;
    }
    int pickNumber(int s, int token, std::size_t& die) const {
        static const int kDie[] = {5, 3, 4, 5, 2, 5, 4, 1, 5, 3};
        const int at = tokens[s][token - 1];
        const int most = onRoad(s, at) ? kFields[s].roadEnd - at + 1 : 5;
        const int wanted = kDie[die++ % (sizeof kDie / sizeof kDie[0])];
        for (int n : {wanted, 5, 4, 3, 2, 1}) {
            if (n <= most && !capturesOn(s, walk(s, at, n))) return n;
        }
        return 1;
    }
};

// A public match for two from the yard to the result: the user plays by touch on the page, the
// server rolls for both seats, moves the other seat's tokens and names each next player. After
// every turn the device's board is the server's; half-way a resynchronisation changes nothing.
TEST_F(LiveMatchMore, APublicMatchPlaysFromTheYardToTheResult) {
    const std::int64_t coins = user->getCoins();
    openRoom(Mode::ONLINE, 2, 0, {2});
    ASSERT_TRUE(ioUntil([] { return game() && game()->getReadyPlayerCount() == 2; })) << describe();
    ASSERT_TRUE(liveUntil([] { return game()->getState() == GAME_RUNNING && activeColor() == Color::RED; }, 10.f));
    EXPECT_EQ(user->getCoins(), coins - 100);
    for (LudoColor color : {Color::RED, Color::YELLOW}) {
        for (int t = 1; t <= 4; ++t) ASSERT_EQ(fieldOf(color, t), 0);
    }

    ServerRules rules;
    std::size_t die = 0;
    const auto lowest = [](const std::vector<int>& yard) { return yard.front(); };
    const auto isUser = [](LudoColor c) { return c == Color::RED; };
    // A numbered message of the room, received by the device.
    const auto delivered = [](const std::function<void()>& send) {
        const int before = controller()->getLastReceivedSeq();
        send();
        return ioUntil([before] { return controller()->getLastReceivedSeq() > before; });
    };
    const auto moved = [this] {
        return liveUntil(
            [] { return controller()->getPendingActions().empty() && game()->getState() != GAME_TOKEN_MOVING; }, 10.f);
    };
    int seatIndex = 0;
    int turns = 0;
    int winner = -1;
    std::size_t userChoices = 0;
    for (; turns < 400 && winner < 0; ++turns) {
        SCOPED_TRACE("turn " + std::to_string(turns) + " of seat " + std::to_string(seatIndex));
        const LudoColor color = ViewUtils::allColors[seatIndex];
        ASSERT_TRUE(liveUntil([color] { return activeColor() == color && game()->getState() == GAME_RUNNING; }, 5.f))
            << describe();
        ServerRules::Turn turn;
        if (isUser(color)) {
            // The rolls the server answers the user's taps with; which token leaves the yard is the
            // user's choice, read from what the page sends.
            ServerRules planned = rules;
            std::size_t plannedDie = die;
            const ServerRules::Turn plan = planned.play(seatIndex, plannedDie, lowest);
            for (int n : plan.rolls) room->queueUserRoll({n, 0, 0});
            const std::size_t from = server.received().size();
            ASSERT_GE(userTaps(isUser,
                               [] {
                                   return game()->getState() == GAME_TURN_HANDOVER ||
                                          controller()->isGameInResultScreen();
                               },
                               60.f),
                      1)
                << describe();
            std::vector<int> chosen;
            std::size_t rolls = 0;
            const std::vector<GameTestServer::Envelope> all = server.received();
            for (std::size_t i = from; i < all.size(); ++i) {
                if (all[i].route != "ga") continue;
                if (all[i].payloadType == "TS") chosen.push_back(all[i].payload.at("TK").asInt());
                rolls += all[i].payloadType == "DR";
            }
            EXPECT_EQ(rolls, plan.rolls.size());
            std::size_t next = 0;
            turn = rules.play(seatIndex, die, [&](const std::vector<int>& yard) {
                if (yard.size() == 1) return yard.front();
                return next < chosen.size() ? chosen[next++] : 0;
            });
            EXPECT_EQ(next, chosen.size());
            userChoices += chosen.size();
        } else {
            turn = rules.play(seatIndex, die, lowest);
            for (const ServerRules::Step& step : turn.steps) {
                if (step.exit) {
                    const int results = diceResults;
                    ASSERT_TRUE(delivered([&] { room->roll(seatIndex, 6); }));
                    diceSettled(results + 1);
                }
                const int results = diceResults;
                ASSERT_TRUE(delivered([&] { room->roll(seatIndex, step.number); }));
                diceSettled(results + 1);
                if (step.exit && step.yardTokens > 1) {
                    ASSERT_TRUE(delivered([&] { room->select(seatIndex, step.token); }));
                }
                ASSERT_TRUE(moved()) << describe();
            }
            ASSERT_TRUE(liveUntil(
                [] { return game()->getState() == GAME_TURN_HANDOVER || controller()->isGameInResultScreen(); }, 5.f))
                << describe();
        }
        for (int t = 1; t <= 4; ++t) room->place(seatIndex, t, rules.tokens[seatIndex][t - 1]);
        expectSameBoardAsTheServer();
        if (HasFailure()) return;
        if (turn.finished) {
            winner = seatIndex;
            break;
        }
        seatIndex = 2 - seatIndex;
        ASSERT_TRUE(delivered([&] { room->nextTurn(seatIndex); }));
        if (turns == 40) {
            // Half-way the server's whole room reaches the device: nothing changes.
            ASSERT_TRUE(liveUntil([&] { return activeColor() == ViewUtils::allColors[seatIndex]; }, 5.f));
            resyncToTheRoom();
            expectSameBoardAsTheServer();
        }
    }
    ASSERT_GE(winner, 0) << "no seat finished in " << turns << " turns";
    ASSERT_TRUE(liveUntil([] { return controller()->isGameInResultScreen(); }, 5.f)) << describe();
    EXPECT_GT(turns, 60);
    EXPECT_GE(userChoices, 3u);  // the user took tokens out of the yard by its own choice
    const LudoColor first = ViewUtils::allColors[winner];
    const LudoColor second = ViewUtils::allColors[2 - winner];
    EXPECT_EQ(seat(first)->getRank(), 1);
    EXPECT_EQ(seat(second)->getRank(), 2);
    frames(1.f);
    const std::int64_t prize = first == Color::RED ? seat(Color::RED)->getCoinWin() : 0;
    EXPECT_EQ(user->getCoins(), coins - 100 + prize);  // the entry fee and the prize, once each
    EXPECT_EQ(PopupController::sharedController()->getOpenCount(), 1);
}

}  // namespace
}  // namespace match_test
