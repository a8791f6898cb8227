#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Match/ActiveGame.h"
#include "Match/GameBot.h"
#include "Match/Player.h"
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
        bot->init(red, game.get(), nullptr);
        bot->setType(BOT_SMART);
        red->setGameBot(bot);
    }
    void TearDown() override {
        game.reset();
        MatchFixture::TearDown();
    }

    void place(LudoColor color, int token, int index) {
        game->getPlayerByColor(color)->getPieceByIndex(token)->applyGlobalIndexWithStateCheck(color, index);
    }
    // Every token back in its yard, then the red tokens and green opponents on their fields.
    void arrange(const std::vector<std::pair<int, int>>& redTokens, const std::vector<int>& greenFields,
                 const std::vector<int>& numbers) {
        for (const auto& seat : game->getAllPlayers()) {
            for (int t = 1; t <= 4; ++t) seat.second->setToRetrival(t);
        }
        for (const auto& token : redTokens) place(Color::RED, token.first, token.second);
        int green = 1;
        for (int field : greenFields) place(Color::GREEN, green++, field);
        rolled(numbers);
    }
    void rolled(const std::vector<int>& numbers) {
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
        bot->updateCachedOppTokenPoints();
        EXPECT_EQ(bot->chooseNumber(values(c.numbers), 1), c.expected);
    }
}

TEST_F(GameBotTest, RandomBotPicksOnlyFromWhatIsOffered) {
    bot->setType(BOT_RANDOM);
    rolled({6, 3});
    srand48(7);
    std::set<int> tokens;
    std::set<int> numbers;
    for (int i = 0; i < 60; ++i) {
        tokens.insert(bot->chooseToken(values({2, 4})));
        numbers.insert(bot->chooseNumber(values({6, 3}), 1));
    }
    EXPECT_EQ(tokens, (std::set<int>{2, 4}));
    EXPECT_EQ(numbers, (std::set<int>{3, 6}));
}

// Seconds until the bot's keyed answer has run, on the engine's frames of 10 ms.
float secondsUntilAnswered(GameBot* bot, const char* key) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    float elapsed = 0.f;
    while (scheduler->isScheduled(key, bot) && elapsed < 10.f) {
        Director::getInstance()->mainLoop(0.01f);
        elapsed += 0.01f;
    }
    return elapsed;
}

TEST_F(GameBotTest, AnswersArriveWithinTheirDelayRanges) {
    game->setState(GAME_RUNNING, true);
    game->setActivePlayerIndex(Color::RED);
    place(Color::RED, 1, 10);
    place(Color::RED, 2, 20);
    rolled({6, 3});
    for (long seed : {1L, 2L, 3L, 11L, 29L}) {
        srand48(seed);
        bot->replyDiceRoll();
        const float dice = secondsUntilAnswered(bot, GameBot::kDiceKey);
        EXPECT_GE(dice, 1.0f - 0.005f);
        EXPECT_LE(dice, 2.9f + 0.015f);
        bot->replyTokenSelection(values({1, 2}));
        const float token = secondsUntilAnswered(bot, GameBot::kTokenKey);
        EXPECT_GE(token, 1.0f - 0.005f);
        EXPECT_LE(token, 4.8f + 0.015f);
        bot->replyNumberSelection(values({6, 3}), 1);
        const float number = secondsUntilAnswered(bot, GameBot::kNumberKey);
        EXPECT_GE(number, 1.0f - 0.005f);
        EXPECT_LE(number, 4.8f + 0.015f);
    }
}

TEST_F(GameBotTest, DeletingTheBotCancelsWhatItScheduled) {
    bot->replyDiceRoll();
    bot->replyTokenSelection(values({1, 2}));
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    GameBot* gone = bot;
    red->setGameBot(static_cast<GameBot*>(nullptr));
    EXPECT_FALSE(scheduler->isScheduled(GameBot::kDiceKey, gone));
    EXPECT_FALSE(scheduler->isScheduled(GameBot::kTokenKey, gone));
    // Nothing of the bot runs afterwards (the sanitizers would see it).
    for (int i = 0; i < 200; ++i) Director::getInstance()->mainLoop(0.05f);
}

}  // namespace
