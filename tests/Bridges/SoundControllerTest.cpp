#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bridges/SoundController.h"
#include "Core/UserLocalStorage.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

class SoundEffects : public ::testing::Test {
protected:
    void SetUp() override {
        setPlaybackObserver([this](const AudioPlayback& p) { plays.push_back(p); });
    }
    void TearDown() override {
        setPlaybackObserver(nullptr);
        UserLocalStorage::getInstance()->setSound(true);
    }
    std::vector<AudioPlayback> plays;
};

TEST_F(SoundEffects, VolumeFollowsTheStoredSwitchAndBareNamesLiveUnderSound) {
    // A file that resolves as given is played under its own name.
    const std::string found = FileUtils::getInstance()->getWritablePath() + "found.mp3";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("x", found));

    struct Case {
        bool soundOn;
        std::string asked;
        std::string played;
        float volume;
    };
    const std::vector<Case> cases = {
        {true, "press.mp3", "Sound/press.mp3", 1.f},
        {false, "press.mp3", "Sound/press.mp3", 0.f},  // started all the same, silent
        {true, found, found, 1.f},
    };
    for (const Case& c : cases) {
        plays.clear();
        UserLocalStorage::getInstance()->setSound(c.soundOn);
        SoundController::sharedController()->playSound(c.asked);
        ASSERT_EQ(plays.size(), 1u) << c.asked;
        EXPECT_EQ(plays[0].file, c.played);
        EXPECT_FALSE(plays[0].loop);
        EXPECT_EQ(plays[0].volume, c.volume) << c.asked << " sound " << c.soundOn;
    }
}

}  // namespace
