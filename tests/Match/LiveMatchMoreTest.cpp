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
    room->sendNumbered("GF", ValueMap{{"IN", Value(2)}, {"TO", Value(Color::BLUE)}, {"GI", Value("rose")}});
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
        EXPECT_EQ(out.payload.at("GI").asString(), "cake");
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

}  // namespace
}  // namespace match_test
