/*
 * Follows the director through run, replace, push and pop, and checks that its scene observer is
 * told of each scene that comes on stage. The first scene is reported at once, while later
 * switches take effect at the end of a frame, so a frame is run after each of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SceneObserverTest : public ludo_test::EngineFixture {};

Scene* named(const std::string& name) {
    Scene* scene = Scene::create();
    scene->setName(name);
    return scene;
}

TEST_F(SceneObserverTest, HearsEachSceneAsItBecomesTheRunningOne) {
    Director* director = Director::getInstance();
    std::vector<std::string> seen;
    director->setSceneObserver([&](Scene* scene) {
        EXPECT_EQ(director->getRunningScene(), scene);
        EXPECT_TRUE(scene->isRunning()) << "told after the scene entered";
        seen.push_back(scene->getName());
    });
    director->runWithScene(named("splash"));
    EXPECT_EQ(seen, (std::vector<std::string>{"splash"}));

    director->replaceScene(named("loading"));
    EXPECT_EQ(seen.size(), 1u) << "a switch waits for the end of the frame";
    runFrames(1);
    director->pushScene(named("main"));
    runFrames(1);
    // Popping uncovers the scene below, which is reported a second time though it is not new.
    director->popScene();
    runFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"splash", "loading", "main", "loading"}));

    director->reset();
    // The count staying at 4 shows that the old callback, which captures locals of this test, is
    // no longer called.
    director->runWithScene(named("after reset"));
    EXPECT_EQ(seen.size(), 4u) << "reset removes the observer";
}

}  // namespace
