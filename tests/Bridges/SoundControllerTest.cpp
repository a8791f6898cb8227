// The sound effects on the simple audio player, which a host without an answer for the build
// version selects (the newer player is covered against the embedded JVM).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "Bridges/SoundController.h"
#include "Core/UserLocalStorage.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

using engine::SimpleAudioEngine;

// Without a host the build version reads as 0, which leads the controller to the simple player.
// The tests then read that player's records of what was started, at which volume, and what is
// still playing.
class SoundEffects : public ::testing::Test {
protected:
    void SetUp() override {
        // The controller goes first because its reset stops the effects it started; clearing the
        // player afterwards leaves neither sounds nor records from an earlier test.
        SoundController::reset();
        SimpleAudioEngine::getInstance()->reset();
        // The newer player is cleared too, so that finding no plays on it later says something
        // about this test alone.
        engine::AudioEngine::reset();
    }
    void TearDown() override {
        SoundController::reset();
        SimpleAudioEngine::getInstance()->reset();
    }
    static SimpleAudioEngine* simple() { return SimpleAudioEngine::getInstance(); }

    bridges_test::FreshStore store;
    // The bare names these tests play. The ones that preloading looks for are different files,
    // such as dice_roll.mp3 beside diceroll.mp3 here, and the preloading test supplies them
    // itself.
    bridges_test::SoundFolder sounds{{"press.mp3", "kill.mp3", "diceroll.mp3", "steps.mp3", "yourTurn.mp3",
                                      "warning.mp3", "last_sec.mp3"}};
};

// Each row sets the stored switch, plays one sound and checks the resolved name and the volume.
// "press.mp3" becomes "Sound/press.mp3", while a full path to an existing file is left as it is.
TEST_F(SoundEffects, VolumeFollowsTheStoredSwitchAndBareNamesLiveUnderSound) {
    // A file that resolves as given is played under its own name.
    const std::string found = engine::FileUtils::getInstance()->getWritablePath() + "found.mp3";
    // The last row relies on this file being there: only a name that resolves as given keeps its
    // own path.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("x", found));

    struct Case {
        bool soundOn;
        std::string asked;
        std::string played;
        float volume;
    };
    const std::vector<Case> cases = {
        {true, "press.mp3", "Sound/press.mp3", 1.f},
        {false, "press.mp3", "Sound/press.mp3", 0.f},  // started all the same, silent
        {true, "kill.mp3", "Sound/kill.mp3", 1.f},     // re-read on every play
        {true, found, found, 1.f},
    };
    for (const Case& c : cases) {
        // Leaves exactly one record per row, so plays[0] belongs to the sound just asked for.
        simple()->clearRecords();
        // The same controller serves all four rows. The volume goes 1, 0, 1, 1, which would fail
        // if the switch were read only when the controller is made.
        UserLocalStorage::getInstance()->setSound(c.soundOn);
        SoundController::sharedController()->playSound(c.asked);
        const auto plays = simple()->getEffectPlays();
        ASSERT_EQ(plays.size(), 1u) << c.asked;
        EXPECT_EQ(plays[0].file, c.played);
        EXPECT_FALSE(plays[0].loop);
        EXPECT_EQ(plays[0].pitch, 1.f);
        EXPECT_EQ(plays[0].pan, 0.f);
        EXPECT_EQ(plays[0].gain, 1.f);
        EXPECT_EQ(plays[0].volume, c.volume) << c.asked << " sound " << c.soundOn;
        // The controller's own effect volume changes along with that of the play, and keeps the
        // value until the next play.
        EXPECT_EQ(SoundController::sharedController()->getEffectVolume(), c.volume);
    }
    EXPECT_TRUE(engine::AudioEngine::getPlays().empty());
}

// Resetting the controller ends both the one-shot effect and the loop it started, but leaves the
// player's records alone. The counts below therefore speak of two things: plays started and plays
// still running.
TEST_F(SoundEffects, ResetStopsTheEffectsAndTheNextPlayMakesAFreshController) {
    UserLocalStorage::getInstance()->setSound(true);
    SoundController::sharedController()->playSound("diceroll.mp3");
    SoundController::sharedController()->playLoopSound("steps.mp3");
    ASSERT_EQ(simple()->getPlayingCount(), 2u);

    SoundController::reset();
    EXPECT_FALSE(Singleton<SoundController>::exists());
    EXPECT_EQ(simple()->getPlayingCount(), 0u);

    // Sound is switched on in the store, yet a new controller reports 0 until its first play reads
    // the switch.
    EXPECT_EQ(SoundController::sharedController()->getEffectVolume(), 0.f);  // fresh
    SoundController::sharedController()->playSound("yourTurn.mp3");
    const auto plays = simple()->getEffectPlays();
    // Two plays from before the reset and one from after it. Only the last is still running, hence
    // the playing count of 1 below.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays.back().file, "Sound/yourTurn.mp3");
    EXPECT_EQ(plays.back().volume, 1.f);
    EXPECT_EQ(simple()->getPlayingCount(), 1u);
}

// The controller holds at most one running loop per name, so starting a name again replaces its
// loop, and stopping a name that is not held does nothing.
TEST_F(SoundEffects, LoopsAreKeptByNameAndStoppedOnce) {
    SoundController* sound = SoundController::sharedController();
    sound->playLastSecSound();
    sound->playLoopSound("warning.mp3");
    sound->playLoopSound("warning.mp3");  // the earlier loop of that name ends first
    // Three loops were started but only two run: the last-second one and the second "warning.mp3".
    // The first warning ended when its name was started again, though its record stays as
    // plays[1].
    ASSERT_EQ(simple()->getPlayingCount(), 2u);
    const auto plays = simple()->getEffectPlays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].file, "Sound/last_sec.mp3");
    EXPECT_TRUE(plays[0].loop);

    sound->stopLastSecSound();
    EXPECT_EQ(simple()->getPlayingCount(), 1u);
    sound->stopLastSecSound();  // no longer held: nothing
    // plays[2] is the second warning loop. The repeated stop must not fall through to a loop held
    // under another name.
    EXPECT_TRUE(simple()->isEffectPlaying(plays[2].id));
    sound->cleanLoopSounds();
    EXPECT_EQ(simple()->getPlayingCount(), 0u);

    // None of the files that preloading wants exist in this test's folder. That must start
    // nothing, and stopping everything with nothing running must be harmless as well.
    sound->preloadSoundsGame();
    sound->preloadSoundsLobby();
    sound->stopAllSound();
    EXPECT_EQ(simple()->getPlayingCount(), 0u);
}

TEST_F(SoundEffects, PreloadingTakesEveryEffectOfItsScreenAndPlaysNone) {
    bridges_test::SoundFolder preloadable{
        {"click.mp3", "matching_loop.mp3", "dice_roll.mp3", "my_turn.mp3", "opp_turn.mp3", "token_move.mp3"}};
    const std::vector<std::string> game = {"matching_loop.mp3", "dice_roll.mp3", "my_turn.mp3", "opp_turn.mp3",
                                           "token_move.mp3"};
    SoundController* sound = SoundController::sharedController();
    sound->preloadSoundsGame();
    for (const std::string& name : game) EXPECT_TRUE(simple()->isEffectPreloaded("Sound/" + name)) << name;
    // Checked before the lobby's turn, since click.mp3 belongs to the lobby only and is loaded by
    // the call that follows.
    EXPECT_FALSE(simple()->isEffectPreloaded("Sound/click.mp3"));
    sound->preloadSoundsLobby();
    EXPECT_TRUE(simple()->isEffectPreloaded("Sound/click.mp3"));
    EXPECT_TRUE(simple()->getEffectPlays().empty());
}

}  // namespace
