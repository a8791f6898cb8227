#pragma once

#include <gtest/gtest.h>

#include "engine/2d/Director.h"
#include "engine/base/Window.h"

namespace ludo_test {

// A fresh director around each test, with the game's window: 300 x 450 design points, fixed
// width, on a 600 x 900 frame (so the visible size is exactly 300 x 450).
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setWindow(engine::Window::create("LudoMarsh", engine::Size(600.f, 900.f)));
        director->setDesignResolutionSize(300.f, 450.f, engine::ResolutionPolicy::FIXED_WIDTH);
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    static void runFrames(int frames, float dt = 1.f / 30.f) {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(dt);
    }
};

}  // namespace ludo_test
