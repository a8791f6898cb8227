/*
 * Checks what creating the splash scene writes to the visit number and the statistics queue, and
 * when the running scene gives way to the loading scene. Frames are stepped by hand with chosen
 * lengths, which makes the timing repeatable. The last case enters the splash over a state machine
 * that has already moved on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shell/SplashScene.h"
#include "ShellFixture.h"
#include "engine/2d/Scene.h"

namespace {

using shell_test::ShellFixture;

class Splash : public ShellFixture {};

TEST_F(Splash, InstallIsCountedOnlyOnTheFirstVisitBeforeAppOpen) {
    // The counting happens in createScene(), so neither scene has to run.
    engine::RefPtr<engine::Scene> first(SplashScene::createScene());
    EXPECT_EQ(counted(), (std::vector<std::string>{"engage,1,install,,", "engage,1,app_open,,", "funnel,1,splash_open,,"}));
    engine::RefPtr<engine::Scene> second(SplashScene::createScene());
    // The engage value follows the visit number, 1 and then 2, while the funnel value stays 1.
    EXPECT_EQ(counted(), (std::vector<std::string>{"engage,2,app_open,,", "funnel,1,splash_open,,"}));
    // The visit number is kept in the store.
    UserLocalStorage::reset();
    EXPECT_EQ(UserLocalStorage::getInstance()->getVisitNumber(), 2);
}

TEST_F(Splash, HandsOverOnTheThirdFrameOfAFifthOfASecond) {
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(SplashScene::createScene());
    engine::Scene* splash = director->getRunningScene();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getName(), "SplashScene");
    EXPECT_EQ(StateMachineController::sharedController()->getCurrentState(), AppState::START);
    auto* layer = dynamic_cast<SplashScene*>(splash->getChildren().front());
    ASSERT_NE(layer, nullptr);
    engine::Node* title = layer->getChildByName(SplashScene::kTitleName);
    ASSERT_NE(title, nullptr);

    EXPECT_EQ(title->getOpacity(), 0);
    // The elapsed time after the three frames is 0.2, 0.5 and 0.7 s. The hand-over needs more than
    // 0.5 s, so only the third frame replaces the scene.
    runFrames(1, 0.2f);
    EXPECT_EQ(director->getRunningScene(), splash);
    runFrames(1, 0.3f);  // exactly 0.5 s: not yet
    EXPECT_EQ(director->getRunningScene(), splash);
    EXPECT_EQ(title->getOpacity(), 255);  // faded in and scaled down over 0.2 s
    EXPECT_FLOAT_EQ(title->getScale(), 1.f);
    runFrames(1, 0.2f);
    ASSERT_NE(director->getRunningScene(), splash);
    EXPECT_EQ(director->getRunningScene()->getName(), "LoadingScene");
    engine::Scene* loading = director->getRunningScene();
    runFrames(5, 0.2f);
    EXPECT_EQ(director->getRunningScene(), loading);  // made once
}

TEST_F(Splash, EnteringAfterARestartLeavesTheMachinesState) {
    StateMachineController* machine = StateMachineController::sharedController();
    machine->initializeStateMachines();
    publish(Events::EVENT_PRELOAD_DONE);
    ASSERT_EQ(machine->getCurrentState(), AppState::LOGIN);
    // In the test above, entering the splash without a built machine leaves the state at START;
    // here the machine already stands at LOGIN and must not be pulled back.
    engine::Director::getInstance()->runWithScene(SplashScene::createScene());
    EXPECT_EQ(machine->getCurrentState(), AppState::LOGIN);
}

}  // namespace
