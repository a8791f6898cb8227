#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "Core/Globals.h"
#include "Match/GameBot.h"
#include "engine/base/Scheduler.h"

using namespace engine;

namespace {

struct WholeMatch {
    const char* name;
    BattleMode mode;
    int players;
    Variation variation;
};
// Test names in listings show the match, not the bytes of the record.
void PrintTo(const WholeMatch& m, std::ostream* os) { *os << m.name; }

class MatchPlayTest : public match_test::ControllerFixture, public ::testing::WithParamInterface<WholeMatch> {};

// Whole matches to the end through the real page: the user's seat (mode 2) or every seat
// (pass-and-play) played by taps, the bots by themselves.
TEST_P(MatchPlayTest, PlaysToTheResult) {
    const WholeMatch& m = GetParam();
    controller();  // seeds the generator on creation; the test's seed comes after
    srand48(20260101);
    const char* seedText = getenv("MATCH_SEED");
    Globals::seedUniformRand(seedText ? static_cast<std::uint32_t>(std::strtoul(seedText, nullptr, 10)) : 20260101u);
    const std::int64_t coinsBefore = user->getCoins();
    open(opening(m.mode, m.players, m.variation));
    ASSERT_TRUE(toFirstTurn());
    // A bot answers each question after up to 4.8 s and the turn timer restarts only with a new
    // roll, so a bot with many numbers to spend may run out of its 30 s while still answering.
    // That may happen; a bot that runs out with no answer on its way has stalled.
    auto stalls = std::make_shared<int>(0);
    PWEventListener* timeUps = PWEventListener::create(
        Events::EVENT_PLAYER_TIME_UP,
        [stalls](engine::Value) {
            const Player* p = game() ? game()->getActivePlayer() : nullptr;
            const GameBot* bot = p ? p->getLogicHandler() : nullptr;
            if (!bot) return;
            const engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
            bool answering = false;
            for (const char* key : {GameBot::kDiceKey, GameBot::kNumberKey, GameBot::kTokenKey}) {
                answering = answering || scheduler->isScheduled(key, bot);
            }
            if (!answering) ++*stalls;
        },
        stalls.get(), false);
    ASSERT_NE(timeUps, nullptr);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(timeUps, 1);
    const bool everySeat = m.mode == Mode::PASS_AND_PLAY;
    ASSERT_TRUE(playToResult(
        [everySeat](LudoColor color) { return everySeat || (seat(color) && seat(color)->isUser()); }, 4 * 3600.f))
        << describe();
    PWEventListener::removeAllListenerForTarget(stalls.get());
    EXPECT_EQ(*stalls, 0);

    ActiveGame* match = game();
    EXPECT_EQ(match->getState(), GAME_ENDED);
    EXPECT_FALSE(controller()->isGameRunning());
    std::set<int> ranks;
    std::vector<Player*> seats;
    for (const auto& entry : match->getAllPlayers()) {
        ranks.insert(entry.second->getRank());
        seats.push_back(entry.second);
    }
    std::set<int> expected;
    for (int r = 1; r <= m.players; ++r) expected.insert(r);
    EXPECT_EQ(ranks, expected);
    // Played out: nobody left, the seats played by taps missed no turn, and every seat but the
    // last has all its tokens home.
    for (const Player* p : seats) {
        EXPECT_FALSE(p->hasGameLeft()) << p->getPlayerColor();
        if (p->getRank() < m.players) {
            EXPECT_EQ(p->getPiecesInGoal(), 4) << p->getPlayerColor();
        }
        if (!p->isBot()) {
            EXPECT_EQ(p->getTurnsMissed(), 0) << p->getPlayerColor();
        }
    }
    EXPECT_TRUE(PopupController::sharedController()->isPopupOpen());
    EXPECT_TRUE(PopupController::sharedController()->isTopPopupStubborn());

    // The prize is credited once per match id: neither the result shown again nor the rank
    // given again pays twice.
    const Player* me = match->getMyPlayer();
    const std::int64_t expectedCoins = me ? coinsBefore - 500 + me->getCoinWin() : coinsBefore;
    EXPECT_EQ(user->getCoins(), expectedCoins);
    controller()->gameOver("");
    if (me) match->_setRank(match->getMyPlayer(), me->getRank());
    EXPECT_EQ(user->getCoins(), expectedCoins);

    // Leaving: nothing the match or its bots scheduled outlives the page.
    std::vector<const void*> bots;
    for (Player* p : seats) {
        if (p->getLogicHandler()) bots.push_back(p->getLogicHandler());
    }
    controller()->quitGame();
    page->removeFromParent();
    page.reset();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    EXPECT_FALSE(scheduler->isUpdateScheduled(controller()));
    for (const void* bot : bots) {
        for (const char* key : {GameBot::kDiceKey, GameBot::kNumberKey, GameBot::kTokenKey}) {
            EXPECT_FALSE(scheduler->isScheduled(key, bot));
        }
    }
    frames(10.f);
    EXPECT_EQ(game(), nullptr);
    Globals::unseedUniformRand();
}

INSTANTIATE_TEST_SUITE_P(Matches, MatchPlayTest,
                         ::testing::Values(WholeMatch{"BotsClassic", Mode::BOTS, 4, Variant::CLASSIC},
                                           WholeMatch{"BotsFast", Mode::BOTS, 4, Variant::FAST},
                                           WholeMatch{"TwoSeatsClassic", Mode::PASS_AND_PLAY, 2, Variant::CLASSIC},
                                           WholeMatch{"TwoSeatsFast", Mode::PASS_AND_PLAY, 2, Variant::FAST},
                                           WholeMatch{"FourSeatsClassic", Mode::PASS_AND_PLAY, 4, Variant::CLASSIC},
                                           WholeMatch{"FourSeatsFast", Mode::PASS_AND_PLAY, 4, Variant::FAST}),
                         [](const ::testing::TestParamInfo<WholeMatch>& info) { return std::string(info.param.name); });

}  // namespace
