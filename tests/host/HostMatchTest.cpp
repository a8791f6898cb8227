/*
 * Plays a whole match through host::runHost for each kind of match and judges it by the lines the
 * log recorded. host::prepareMatchRun has to come first: it completes the options and returns the
 * hook that runHost calls between frames. The engine's singletons and the application factory
 * outlive a run, so the fixture clears them after each case.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "Host.h"
#include "HostLog.h"
#include "Match/BoardController.h"
#include "Popups/PopupController.h"
#include "engine/2d/Director.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/Application.h"
#include "match/MatchHost.h"

namespace {

struct HostedMatch {
    const char* kind;
    int players;
    // Text the log must hold: "roll: red rolls " also fixes who rolls, while "roll: " accepts any
    // roller.
    const char* firstRoll;
};
// Test names in listings show the kind, not the bytes of the record.
void PrintTo(const HostedMatch& m, std::ostream* os) { *os << m.kind << " for " << m.players; }

class HostMatchTest : public ::testing::TestWithParam<HostedMatch> {
protected:
    void TearDown() override {
        engine::setApplicationFactory(nullptr);
        PopupController::reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::Director::getInstance()->reset();
    }
};

// The board page opened directly; the autoplay plays the device's seats to the result, where
// the run ends, and the log tells the match.
TEST_P(HostMatchTest, PlaysToTheResultByAutoplay) {
    const HostedMatch& m = GetParam();
    host::HostOptions options;
    options.match = m.kind;
    options.players = m.players;
    options.fast = true;
    options.autoplay = true;
    options.frameSize = engine::Size(600, 900);
    host::HostLog log(nullptr, nullptr);
    log.startRecording();
    host::RunHooks hooks;
    hooks.betweenFrames = host::prepareMatchRun(options, log);
    // The test sets no seconds, so prepareMatchRun wrote the 7200 into the caller's options. It is
    // a ceiling: the run must end earlier, by the director.
    EXPECT_EQ(options.seconds, 7200.0);
    host::HostLoop::Summary summary;
    EXPECT_EQ(host::runHost(options, log, hooks, &summary), 0);
    EXPECT_EQ(summary.stop, host::HostLoop::Stop::DirectorEnded);
    EXPECT_TRUE(log.contains(m.firstRoll));
    EXPECT_TRUE(log.contains("move: "));
    EXPECT_TRUE(log.contains("goal: "));
    EXPECT_TRUE(log.contains("result: rank 1: "));
    EXPECT_TRUE(log.contains("result: rank 2: "));
    EXPECT_FALSE(log.contains("autoplay plays a match opened with --match"));
}

INSTANTIATE_TEST_SUITE_P(Matches, HostMatchTest,
                         ::testing::Values(HostedMatch{"passplay", 2, "roll: red rolls "},
                                           HostedMatch{"bots", 2, "roll: "}),
                         [](const ::testing::TestParamInfo<HostedMatch>& info) {
                             // The kind becomes part of the test's name: gtest takes letters,
                             // digits and underscores there and needs unique names, so two records
                             // of one kind would clash.
                             return std::string(info.param.kind);
                         });

TEST(HostMatch, WithoutAMatchNothingIsPrepared) {
    host::HostOptions options;
    host::HostLog log(nullptr, nullptr);
    // An empty hook converts to false, and seconds still at -1 shows that the options were left
    // alone.
    EXPECT_FALSE(host::prepareMatchRun(options, log));
    EXPECT_EQ(options.seconds, -1.0);
}

}  // namespace
