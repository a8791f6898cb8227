/*
 * Runs saved pictures, particle systems and progress timers through the Director's frames. The
 * fixture starts an empty scene, the tests hang nodes in it, and runFrames moves time on, which
 * also delivers the report of a finished save and lets the pool drop its references. Objects that
 * must live through frames without a parent are therefore kept in a RefPtr. The checks look at
 * counts, flags and files, not at single pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Director.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class EffectsTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // Cleared before the base class tears down, while the Director is still in use, so that
        // textures loaded by one test do not reach the next.
        Director::getInstance()->getTextureCache()->removeAllTextures();
        EngineFixture::TearDown();
    }
    Scene* scene = nullptr;
};

TEST_F(EffectsTest, RenderTextureSavesARealPngAndReportsOnTheUiThread) {
    Sprite* star = Sprite::create("star.png");
    ASSERT_NE(star, nullptr);
    scene->addChild(star);
    RefPtr<RenderTexture> target(RenderTexture::create(300, 450));
    ASSERT_TRUE(target);
    target->begin();
    scene->visit();
    target->end();
    EXPECT_EQ(target->getVisitedNodeCount(), 2) << "the scene and its sprite";

    std::vector<std::string> reported;
    // The callback refers to locals of this test, so the frame that delivers it has to run before
    // the test ends.
    ASSERT_TRUE(target->saveToFile("screenshot_lw1767225600.png", Image::Format::PNG, true,
                                   [&](RenderTexture* rt, const std::string& path) {
                                       EXPECT_EQ(rt, target.get());
                                       reported.push_back(path);
                                   }));
    EXPECT_TRUE(reported.empty()) << "the callback waits for the UI thread's turn";
    runFrames(1);
    const std::string expected = FileUtils::getInstance()->getWritablePath() + "screenshot_lw1767225600.png";
    ASSERT_EQ(reported, std::vector<std::string>{expected});

    RefPtr<Image> saved(Image::create());
    // Reading the file back shows that it is a decodable picture of the target's size with an
    // alpha channel, not just that a file exists.
    ASSERT_TRUE(saved->initWithImageFile(expected));
    EXPECT_EQ(saved->getWidth(), 300);
    EXPECT_EQ(saved->getHeight(), 450);
    EXPECT_TRUE(saved->hasAlpha());

    // Names that would leave the writable folder are refused without a callback.
    for (const char* bad : {"", "../escape.png", "/tmp/absolute.png", "dir/", "a/../../b.png"}) {
        EXPECT_FALSE(target->saveToFile(bad, Image::Format::PNG, true,
                                        [&](RenderTexture*, const std::string& path) { reported.push_back(path); }))
            << bad;
    }
    // This form is given no callback, so reported keeps its one entry from the first save; the
    // refused names added none either.
    ASSERT_TRUE(target->saveToFile("shots/small.jpg", false));
    runFrames(1);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_TRUE(FileUtils::getInstance()->isFileExist(FileUtils::getInstance()->getWritablePath() + "shots/small.jpg"));

    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, RenderTexture::MAX_SIZE + 1), nullptr);
}

TEST_F(EffectsTest, ExplosionBurstsThenRunsOutAndCanBeRestarted) {
    // Held here because the burst has no parent during the first three frames, and none again
    // after it removes itself, when getParent is still asked.
    RefPtr<ParticleExplosion> hold(ParticleExplosion::createWithTotalParticles(100));
    ASSERT_TRUE(hold);
    ParticleExplosion* burst = hold.get();
    burst->setStartColor(Color4F::WHITE);
    burst->setEndColor(Color4F::YELLOW);
    burst->setSpeed(200.f);
    burst->setTexture(Director::getInstance()->getTextureCache()->addImage("star.png"));
    burst->setPosition(Vec2::ZERO);
    EXPECT_EQ(burst->getTotalParticles(), 100);
    EXPECT_EQ(burst->getEndColor(), Color4F::YELLOW);
    EXPECT_EQ(burst->getSpeed(), 200.f);
    ASSERT_NE(burst->getTexture(), nullptr);

    runFrames(3);
    EXPECT_EQ(burst->getParticleCount(), 0) << "off stage nothing happens";
    scene->addChild(burst);
    runFrames(1);
    // Six frames on stage must be enough to emit all 100 and end the burst; the 90 that follow
    // outlast the particles.
    runFrames(5);
    EXPECT_EQ(burst->getParticleCount(), 100) << "all of it within the burst";
    EXPECT_FALSE(burst->isActive());
    runFrames(90);
    EXPECT_EQ(burst->getParticleCount(), 0);
    EXPECT_EQ(burst->getParent(), scene) << "stays for reuse unless told to go";

    burst->resetSystem();
    EXPECT_TRUE(burst->isActive());
    runFrames(2);
    EXPECT_GT(burst->getParticleCount(), 0);
    burst->stopSystem();
    // Taken right after the stop: from here the count may stay or fall as particles die, but not
    // grow.
    const int left = burst->getParticleCount();
    runFrames(2);
    EXPECT_LE(burst->getParticleCount(), left) << "no new particles once stopped";

    // Set while the stopped system may still have particles, so the removal comes once the last of
    // them has died.
    burst->setAutoRemoveOnFinish(true);
    runFrames(90);
    EXPECT_EQ(scene->getChildrenCount(), 0u) << "removed itself when done";
    EXPECT_EQ(burst->getParent(), nullptr);

    EXPECT_EQ(ParticleExplosion::createWithTotalParticles(0), nullptr);
    EXPECT_EQ(ParticleExplosion::createWithTotalParticles(ParticleSystem::MAX_PARTICLES + 1), nullptr);
}

TEST_F(EffectsTest, FireworksFlowUntilStopped) {
    ParticleFireworks* fireworks = ParticleFireworks::createWithTotalParticles(100);
    ASSERT_NE(fireworks, nullptr);
    EXPECT_EQ(fireworks->getDuration(), ParticleSystem::DURATION_INFINITY);
    scene->addChild(fireworks);
    runFrames(30);
    // After 30 frames the system is still filling, with more than 20 particles but not yet 100.
    // After 330 new and dying ones balance close to that limit.
    const int after1s = fireworks->getParticleCount();
    EXPECT_GT(after1s, 20);
    EXPECT_LT(after1s, 100);
    runFrames(300);
    EXPECT_TRUE(fireworks->isActive());
    EXPECT_GE(fireworks->getParticleCount(), 95) << "as many leave as die";
    EXPECT_LE(fireworks->getParticleCount(), 100);
    fireworks->stop();
    runFrames(120);
    EXPECT_EQ(fireworks->getParticleCount(), 0);
}

TEST_F(EffectsTest, ProgressTimerHoldsItsSpriteAndKeepsPercentageInRange) {
    Texture2D* texture = Texture2D::create();
    texture->initBlank(80, 80);
    auto* sprite = Sprite::createWithTexture(texture);
    RefPtr<ProgressTimer> timer(ProgressTimer::create(sprite));
    ASSERT_TRUE(timer);
    // From here the timer's reference keeps the sprite alive, which is why the raw pointer stays
    // usable below.
    runFrames(1);  // the pool lets go of the sprite
    ASSERT_EQ(timer->getSprite(), sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(80.f, 80.f)) << "still alive";
    EXPECT_EQ(timer->getContentSize(), Size(80.f, 80.f));

    timer->setType(ProgressTimer::Type::RADIAL);
    timer->setReverseDirection(true);
    EXPECT_TRUE(timer->isReverseDirection());
    // Pairs of input and expected value: below 0 becomes 0, above 100 becomes 100. These numbers
    // are exact in binary, so floats can be compared with EXPECT_EQ.
    const float cases[][2] = {{100.f, 100.f}, {37.5f, 37.5f}, {-3.f, 0.f}, {250.f, 100.f}};
    for (const auto& c : cases) {
        timer->setPercentage(c[0]);
        EXPECT_EQ(timer->getPercentage(), c[1]) << c[0];
    }
    timer->setColor(Color3B::BLACK);
    timer->setOpacity(150);
    // Colour and opacity set on the timer must arrive at the sprite it holds.
    EXPECT_EQ(sprite->getColor(), Color3B::BLACK);
    EXPECT_EQ(sprite->getOpacity(), 150);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

}  // namespace
