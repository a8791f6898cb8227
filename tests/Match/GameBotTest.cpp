/*
 * Checks how the bot of one seat picks a token and a number, and when its answers reach the board
 * page. The choice tests lay out tokens and rolled numbers by hand and call the choosers directly,
 * with no page attached. The timing test attaches a page that only records, asks for answers, and
 * drives the director's main loop in small steps until they arrive. The last test deletes the bot
 * while answers are still scheduled. All of them share the match, the red seat and its bot that
 * the fixture builds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Match/ActiveGame.h"
#include "Match/GameBot.h"
#include "Match/Player.h"
#include "Views/GameBoard.h"
#include "engine/ui/Button.h"
#include "MatchTestSupport.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"

using namespace engine;
using match_test::values;

using namespace engine;

namespace {

// A four-seat match against bots with the red seat played by the bot under test; tokens are
// placed by hand, opponents' tokens wait in their yards unless a case puts them out.
class GameBotTest : public match_test::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        PageExtra extra;
        extra.players = 4;
        extra.battleMode = Mode::BOTS;
        game = RefPtr<ActiveGame>::adopt(new ActiveGame(extra));
        for (LudoColor c : {Color::RED, Color::GREEN, Color::YELLOW, Color::BLUE}) {
            ValueMap info;
            info["PT"] = static_cast<int>(PLAYER_BOT);
            game->setPlayerInfo(c, info);
        }
        red = game->getPlayerByColor(Color::RED);
        bot = new GameBot();
        // The choosers are called directly, so they need no page; the timing test calls init again
        // with a recording one.
        bot->init(red, game.get(), nullptr);
        bot->setType(BOT_SMART);
        red->setGameBot(bot);
    }
    void TearDown() override {
        // The match goes while the base fixture is still up. The plain pointers red and bot must
        // not be used after this.
        game.reset();
        MatchFixture::TearDown();
    }

    // Tokens are numbered 1 to 4 within their seat, and index is a field of the whole board, with
    // 0 for the yard.
    void place(LudoColor color, int token, int index) {
        game->getPlayerByColor(color)->getPieceByIndex(token)->applyGlobalIndexWithStateCheck(color, index);
    }
    // Every token back in its yard, then the red tokens and green opponents on their fields.
    void arrange(const std::vector<std::pair<int, int>>& redTokens, const std::vector<int>& greenFields,
                 const std::vector<int>& numbers) {
        // Every seat is cleared, not just red and green, so that no case of a table inherits
        // tokens from the one before.
        for (const auto& seat : game->getAllPlayers()) {
            for (int t = 1; t <= 4; ++t) seat.second->setToRetrival(t);
        }
        for (const auto& token : redTokens) place(Color::RED, token.first, token.second);
        // The fields go to green's tokens in order, starting at token 1, so a case can name four
        // at most.
        int green = 1;
        for (int field : greenFields) place(Color::GREEN, green++, field);
        rolled(numbers);
    }
    void rolled(const std::vector<int>& numbers) {
        // Without the clearing, the numbers of an earlier case would still count as rolled.
        red->clearRolledNumbers();
        for (int n : numbers) red->updateRolledNumbers(n, false);
    }

    RefPtr<ActiveGame> game;
    Player* red = nullptr;
    GameBot* bot = nullptr;  // owned by the red seat
};

struct TokenCase {
    const char* why;
    std::vector<std::pair<int, int>> redTokens;  // token, field
    std::vector<int> opponentFields;             // green tokens 1.. on these fields
    std::vector<int> numbers;
    std::vector<int> offered;
    int expected;
};

TEST_F(GameBotTest, SmartTokenChoiceFollowsItsRulesInOrder) {
    // The expected token is the second one offered in each row, so a bot that simply took the
    // first would fail them all. In the first row both rules apply: green on 42 is three behind
    // token 1 on 45, while token 2 could capture with 20 + 3 = 23, and escaping wins. In the star
    // row token 1 gets to 5 + 4 = 9, token 2 only to 11 + 4 = 15.
    const TokenCase cases[] = {
        {"an opponent three behind a valued token outranks a capture", {{1, 45}, {2, 20}}, {42, 23}, {3}, {2, 1}, 1},
        {"a capture", {{1, 20}, {2, 5}}, {23}, {3}, {2, 1}, 1},
        {"a token an opponent could reach from behind", {{1, 30}, {2, 5}}, {28}, {4}, {2, 1}, 1},
        {"a token in its yard comes out", {{1, 0}, {2, 10}}, {}, {6, 2}, {2, 1}, 1},
        {"a token that reaches a star", {{1, 5}, {2, 11}}, {}, {4}, {2, 1}, 1},
        {"not the token on its own start globe", {{2, 1}, {3, 16}}, {}, {2}, {2, 3}, 3},
        {"the least advanced token", {{3, 30}, {4, 20}}, {}, {1}, {3, 4}, 4},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.why);
        arrange(c.redTokens, c.opponentFields, c.numbers);
        EXPECT_EQ(bot->chooseToken(values(c.offered)), c.expected);
    }
}

TEST_F(GameBotTest, SmartNumberChoiceFollowsItsRulesInOrder) {
    struct NumberCase {
        const char* why;
        int field;
        std::vector<int> opponentFields;
        std::vector<int> numbers;
        int expected;
    };
    // Each case has one red token, so only the number is in question. In the first row 20 + 3 = 23
    // hits green, which must beat the larger 5. In the second, green on 42 is three behind the
    // token on 45, so it runs 4 fields, not 2.
    const NumberCase cases[] = {
        {"the number that lands on an opponent", 20, {23}, {3, 5}, 3},
        {"a valued token at risk runs the furthest", 45, {42}, {2, 4}, 4},
        {"a token an opponent could reach runs the furthest", 30, {28}, {1, 4}, 4},
        {"the number that reaches a star", 5, {}, {4, 2}, 4},
        {"otherwise the largest", 5, {}, {2, 3}, 3},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.why);
        arrange({{1, c.field}}, c.opponentFields, c.numbers);
        // chooseNumber is asked here without a chooseToken before it, so the opponents' points the
        // bot caches are refreshed by hand once the tokens have been placed.
        bot->updateCachedOppTokenPoints();
        EXPECT_EQ(bot->chooseNumber(values(c.numbers), 1), c.expected);
    }
}

TEST_F(GameBotTest, RandomBotPicksOnlyFromWhatIsOffered) {
    bot->setType(BOT_RANDOM);
    rolled({6, 3});
    // The fixed seed makes the draws below the same in each run.
    srand48(7);
    std::set<int> tokens;
    std::set<int> numbers;
    for (int i = 0; i < 60; ++i) {
        tokens.insert(bot->chooseToken(values({2, 4})));
        numbers.insert(bot->chooseNumber(values({6, 3}), 1));
    }
    // Equality of the sets checks both directions: nothing that was not offered came up, and each
    // offered value came up at least once.
    EXPECT_EQ(tokens, (std::set<int>{2, 4}));
    EXPECT_EQ(numbers, (std::set<int>{3, 6}));
}

// A board page that records, with the game time, what the bot does on it: a press of red's dice
// button (its one panel) and the token and number answers.
class RecordingBoard : public GameBoard {
public:
    // Keeps a reference, not a copy: a call is stamped with the clock's value at that moment, and
    // the clock must outlive the board.
    explicit RecordingBoard(const float& clock) : _clock(clock) {}
    bool init() override {
        if (!GameBoard::init()) return false;
        rootNode = Node::create();
        addChild(rootNode);
        Node* panel = Node::create();
        panel->setName("redPlayer");
        rootNode->addChild(panel);
        ui::Button* dice = ui::Button::create();
        dice->setName("diceButton");
        panel->addChild(dice);
        return true;
    }
    // None of the three handlers calls the base class, so an answer changes nothing in the match
    // and the same position serves for the next one.
    void onButtonClicked(ui::Widget* button, CustomButtonEvent) override { note("press " + button->getName()); }
    void onTokenSelected(int token, LudoColor color) override {
        note("token " + std::to_string(token) + " of " + std::to_string(color));
    }
    void onNumberSelection(int number, int token) override {
        note("number " + std::to_string(number) + " for " + std::to_string(token));
    }

    std::vector<std::pair<std::string, float>> calls;

private:
    void note(const std::string& what) { calls.emplace_back(what, _clock); }
    const float& _clock;
};

TEST_F(GameBotTest, AnswersArriveWithinTheirDelayRanges) {
    float clock = 0.f;
    RefPtr<RecordingBoard> board = RefPtr<RecordingBoard>::adopt(new RecordingBoard(clock));
    ASSERT_TRUE(board->init());
    bot->init(red, game.get(), board.get());
    game->setState(GAME_RUNNING, true);
    game->setActivePlayerIndex(Color::RED);
    red->setPlayerState(PLAYER_DICE_ROLL);
    // The answers are the same for every seed, and only the delay varies. With 6 and 3 the tokens
    // reach 16 or 13 and 26 or 23, no star and no opponent among them, so the least advanced token
    // 1 is chosen, and then the larger number.
    place(Color::RED, 1, 10);
    place(Color::RED, 2, 20);
    rolled({6, 3});
    struct Answer {
        const char* what;
        std::function<void()> ask;
        std::string done;
        float latest;
    };
    const Answer answers[] = {
        {"dice", [this] { bot->replyDiceRoll(); }, "press diceButton", 2.9f},
        {"token", [this] { bot->replyTokenSelection(values({1, 2})); }, "token 1 of 1", 4.8f},
        {"number", [this] { bot->replyNumberSelection(values({6, 3}), 1); }, "number 6 for 1", 4.8f},
    };
    // Frames of 10 ms until the board has that many calls, or 6 s; the game time stays in clock.
    const auto framesUntilCalls = [&](std::size_t n) {
        // The clock moves on after the frame, so a call carries the time at which its frame began.
        for (clock = 0.f; board->calls.size() < n && clock < 6.f; clock += 0.01f) {
            Director::getInstance()->mainLoop(0.01f);
        }
    };
    for (long seed : {1L, 2L, 3L, 11L, 29L}) {
        for (const Answer& a : answers) {
            SCOPED_TRACE(std::string(a.what) + ", seed " + std::to_string(seed));
            srand48(seed);
            const std::size_t before = board->calls.size();
            a.ask();
            framesUntilCalls(before + 1);
            // Fatal, because back() on an empty list would be undefined when no answer came.
            ASSERT_EQ(board->calls.size(), before + 1);
            EXPECT_EQ(board->calls.back().first, a.done);
            // The margins, 5 ms below the range and 15 ms above it, allow for the 10 ms frames and
            // the rounding of the summed clock.
            EXPECT_GE(board->calls.back().second, 1.0f - 0.005f);
            EXPECT_LE(board->calls.back().second, a.latest + 0.015f);
        }
    }
    // In a stopped match every answer falls due and does nothing.
    game->setState(GAME_STOPPED, true);
    for (const Answer& a : answers) a.ask();
    // Waits for a call that must not come, so the loop runs its full 6 s, past the longest delay
    // of 4.8 s. The count stays at the 15 calls made by five seeds with three answers each.
    framesUntilCalls(board->calls.size() + 1);
    EXPECT_EQ(board->calls.size(), 15u);
    EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled(GameBot::kDiceKey, bot));
}

TEST_F(GameBotTest, DeletingTheBotCancelsWhatItScheduled) {
    bot->replyDiceRoll();
    bot->replyTokenSelection(values({1, 2}));
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // Kept only as the key under which the scheduler is asked; it must not be dereferenced once
    // the seat has dropped the bot.
    GameBot* gone = bot;
    red->setGameBot(static_cast<GameBot*>(nullptr));
    // Both timers must be gone at once, not merely when they fall due. The 200 frames of 0.05 s
    // below then cover 10 s, more than the longest delay.
    EXPECT_FALSE(scheduler->isScheduled(GameBot::kDiceKey, gone));
    EXPECT_FALSE(scheduler->isScheduled(GameBot::kTokenKey, gone));
    // Nothing of the bot runs afterwards (the sanitizers would see it).
    for (int i = 0; i < 200; ++i) Director::getInstance()->mainLoop(0.05f);
}

}  // namespace
