/*
 * Checks the AudioEngine and SimpleAudioEngine players with small files written to a test folder.
 * The fixture points the shared FileUtils at that folder and resets both players, since their
 * state would otherwise pass from one test to the next. Tests ask for sounds by name, then read
 * back the ids, the state of playing sounds and the records of past plays. Stopping a sound ends
 * its playing state but leaves its record. An observer gives one more view, told of requests as
 * they are made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "support/TestFiles.h"

using engine::AudioEngine;
using engine::AudioPlayback;
using engine::FileUtils;
using engine::SimpleAudioEngine;
namespace fs = std::filesystem;

namespace {

class AudioTest : public ::testing::Test {
protected:
    // The old root and search paths are saved before they are replaced. Tests that expect 0 as the
    // first AudioEngine id and 1 as the first effect id depend on the resets here.
    void SetUp() override {
        fu = FileUtils::getInstance();
        savedRoot = fu->getResourceRoot();
        savedPaths = fu->getSearchPaths();
        // The content is plain text, so plays here succeed on the name alone. outside.mp3 lies
        // beside res, giving a file that exists but is beyond the resource root.
        for (const char* name : {"res/Sound/press.mp3", "res/Sound/kill.mp3", "res/Sound/loop.mp3", "outside.mp3"}) {
            test_support::writeFile(base / name, "sound");
        }
        fu->setResourceRoot((base / "res").string());
        fu->setSearchPaths({"Sound"});
        AudioEngine::reset();
        SimpleAudioEngine::getInstance()->reset();
    }
    void TearDown() override {
        // An observer may refer to locals of the test body, which are gone by now, so it is
        // removed before the players are touched.
        engine::setPlaybackObserver(nullptr);
        AudioEngine::reset();
        SimpleAudioEngine::getInstance()->reset();
        fu->setResourceRoot(savedRoot);
        fu->setSearchPaths(savedPaths);
    }

    FileUtils* fu = nullptr;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    // Declared before base, because members are initialised in declaration order and base refers
    // into this object.
    test_support::TestFolder folder;
    const fs::path& base = folder.path();
};

// ../outside.mp3 names a real file when joined to the root, so it is refused for leaving the root,
// not for being missing. Sound is a real directory, so existing is not enough either.
const std::vector<std::string> kUnplayable = {"", "missing.mp3", "../outside.mp3", "Sound", "Sound/"};

TEST_F(AudioTest, AudioEnginePlaysRecordsAndStops) {
    const int a = AudioEngine::play2d("press.mp3", false, 0.0f);
    const int b = AudioEngine::play2d("Sound/kill.mp3", true, 1.5f);  // volume clamped
    const int c = AudioEngine::play2d("press.mp3");
    ASSERT_GE(a, 0);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);

    const auto plays = AudioEngine::getPlays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].file, "press.mp3");
    EXPECT_EQ(plays[0].fullPath, (base / "res/Sound/press.mp3").string());
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(plays[0].volume, 0.0f);
    EXPECT_EQ(plays[1].file, "Sound/kill.mp3");
    EXPECT_TRUE(plays[1].loop);
    EXPECT_EQ(plays[1].volume, 1.0f);
    EXPECT_EQ(plays[2].volume, 1.0f);

    EXPECT_EQ(AudioEngine::getState(b), AudioEngine::AudioState::PLAYING);
    EXPECT_TRUE(AudioEngine::isLoop(b));
    AudioEngine::setVolume(b, 0.25f);
    EXPECT_EQ(AudioEngine::getVolume(b), 0.25f);
    AudioEngine::stop(b);
    // A stopped id is forgotten: its state reads ERROR, as it does for INVALID_AUDIO_ID.
    EXPECT_EQ(AudioEngine::getState(b), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(a), AudioEngine::AudioState::PLAYING);
    AudioEngine::stop(12345);  // unknown ids are ignored
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getPlayingCount(), 0u);
    EXPECT_EQ(AudioEngine::getState(c), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getPlays().size(), 3u);  // the record stays
}

TEST_F(AudioTest, NamesThatDoNotResolveAreNotPlayed) {
    for (const auto& name : kUnplayable) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AudioEngine::play2d(name), AudioEngine::INVALID_AUDIO_ID);
        EXPECT_FALSE(AudioEngine::preload(name));
        EXPECT_EQ(SimpleAudioEngine::getInstance()->playEffect(name), SimpleAudioEngine::INVALID_EFFECT_ID);
        EXPECT_FALSE(SimpleAudioEngine::getInstance()->preloadEffect(name));
    }
    EXPECT_TRUE(AudioEngine::getPlays().empty());
    EXPECT_TRUE(SimpleAudioEngine::getInstance()->getEffectPlays().empty());
    EXPECT_EQ(AudioEngine::getState(AudioEngine::INVALID_AUDIO_ID), AudioEngine::AudioState::ERROR);
}

// Fire-and-forget sounds are never stopped by their callers; the oldest give way.
TEST_F(AudioTest, PlayingSoundsAreBoundedOldestNonLoopingFirst) {
    const int loop = AudioEngine::play2d("loop.mp3", true);
    const int first = AudioEngine::play2d("press.mp3");
    int last = -1;
    // With loop and first this asks for kMaxInstances + 7 sounds, so seven must give way. loop is
    // the oldest but stays because it loops; first goes.
    for (std::size_t i = 0; i < AudioEngine::kMaxInstances + 5; ++i) last = AudioEngine::play2d("press.mp3");
    EXPECT_EQ(AudioEngine::getPlayingCount(), AudioEngine::kMaxInstances);
    EXPECT_EQ(AudioEngine::getState(loop), AudioEngine::AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getState(first), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(last), AudioEngine::AudioState::PLAYING);

    auto* simple = SimpleAudioEngine::getInstance();
    const unsigned simpleLoop = simple->playEffect("loop.mp3", true);
    for (std::size_t i = 0; i < SimpleAudioEngine::kMaxEffects + 5; ++i) simple->playEffect("press.mp3");
    EXPECT_EQ(simple->getPlayingCount(), SimpleAudioEngine::kMaxEffects);
    EXPECT_TRUE(simple->isEffectPlaying(simpleLoop));
}

TEST_F(AudioTest, RecordsKeepTheLatestPlaysOnly) {
    auto* simple = SimpleAudioEngine::getInstance();
    // Three plays more than the record holds: ids run from 0 to kMaxRecords + 2, and dropping 0, 1
    // and 2 leaves 3 in front. Effect ids start at 1, so there the front is 4.
    for (std::size_t i = 0; i < AudioEngine::kMaxRecords + 3; ++i) AudioEngine::play2d("press.mp3");
    for (std::size_t i = 0; i < SimpleAudioEngine::kMaxRecords + 3; ++i) simple->playEffect("press.mp3");
    const auto plays = AudioEngine::getPlays();
    ASSERT_EQ(plays.size(), AudioEngine::kMaxRecords);
    EXPECT_EQ(plays.front().id, 3);
    EXPECT_EQ(plays.back().id, static_cast<int>(AudioEngine::kMaxRecords) + 2);
    const auto effects = simple->getEffectPlays();
    ASSERT_EQ(effects.size(), SimpleAudioEngine::kMaxRecords);
    EXPECT_EQ(effects.front().id, 4u);
    EXPECT_EQ(effects.back().id, SimpleAudioEngine::kMaxRecords + 3);
}

TEST_F(AudioTest, UncacheStopsTheSoundsOfThatFile) {
    EXPECT_TRUE(AudioEngine::preload("press.mp3"));
    EXPECT_TRUE(AudioEngine::isPreloaded("Sound/press.mp3"));  // the same file by another name
    const int press = AudioEngine::play2d("press.mp3");
    const int kill = AudioEngine::play2d("kill.mp3");
    // Uncaching goes by the resolved file, so this name also ends the sound started as press.mp3,
    // while kill.mp3 plays on.
    AudioEngine::uncache("Sound/press.mp3");
    EXPECT_FALSE(AudioEngine::isPreloaded("press.mp3"));
    EXPECT_EQ(AudioEngine::getState(press), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(kill), AudioEngine::AudioState::PLAYING);
    AudioEngine::preload("kill.mp3");
    AudioEngine::uncacheAll();
    EXPECT_EQ(AudioEngine::getState(kill), AudioEngine::AudioState::ERROR);
    EXPECT_FALSE(AudioEngine::isPreloaded("kill.mp3"));
}

TEST_F(AudioTest, SimplePlayerRecordsEffectsWithTheVolumeOfTheirTime) {
    auto* simple = SimpleAudioEngine::getInstance();
    simple->setEffectsVolume(0.0f);
    const unsigned a = simple->playEffect("press.mp3", false, 1.0f, 0.0f, 1.0f);
    // The first record must still show volume 0 after this change, since it holds the volume at
    // the time of its play.
    simple->setEffectsVolume(2.0f);  // clamped
    EXPECT_EQ(simple->getEffectsVolume(), 1.0f);
    const unsigned b = simple->playEffect("kill.mp3", true, 0.5f, -1.0f, 0.75f);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);

    const auto plays = simple->getEffectPlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].file, "press.mp3");
    EXPECT_EQ(plays[0].volume, 0.0f);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(plays[1].file, "kill.mp3");
    EXPECT_EQ(plays[1].volume, 1.0f);
    EXPECT_TRUE(plays[1].loop);
    EXPECT_EQ(plays[1].pitch, 0.5f);
    EXPECT_EQ(plays[1].pan, -1.0f);
    EXPECT_EQ(plays[1].gain, 0.75f);

    simple->stopEffect(a);
    EXPECT_FALSE(simple->isEffectPlaying(a));
    EXPECT_TRUE(simple->isEffectPlaying(b));
    // A third effect that neither the stop nor the unload concerns; it accounts for the count of 1
    // below.
    simple->playEffect("press.mp3");
    EXPECT_TRUE(simple->preloadEffect("kill.mp3"));
    simple->unloadEffect("kill.mp3");
    EXPECT_FALSE(simple->isEffectPlaying(b));
    EXPECT_FALSE(simple->isEffectPreloaded("kill.mp3"));
    EXPECT_EQ(simple->getPlayingCount(), 1u);
    simple->stopAllEffects();
    EXPECT_EQ(simple->getPlayingCount(), 0u);
}

TEST_F(AudioTest, ObserverHearsEveryRequestOfBothPlayers) {
    std::vector<std::string> heard;
    engine::setPlaybackObserver([&heard](const AudioPlayback& p) {
        heard.push_back(std::string(p.player) + " " + p.file + " " + std::to_string(p.id) + " " +
                        std::to_string(p.volume) + (p.loop ? " loop" : ""));
    });
    AudioEngine::play2d("press.mp3", false, 0.5f);
    SimpleAudioEngine::getInstance()->setEffectsVolume(0.0f);
    SimpleAudioEngine::getInstance()->playEffect("kill.mp3", true);
    // A failed request is heard too, with id -1 and the default volume.
    AudioEngine::play2d("missing.mp3");
    // heard is a local the lambda refers to, so the observer is removed; the play after this must
    // go unheard.
    engine::setPlaybackObserver(nullptr);
    AudioEngine::play2d("press.mp3");

    EXPECT_EQ(heard, (std::vector<std::string>{
                         "AudioEngine press.mp3 0 0.500000",
                         "SimpleAudioEngine kill.mp3 1 0.000000 loop",
                         "AudioEngine missing.mp3 -1 1.000000",
                     }));
}

}  // namespace
