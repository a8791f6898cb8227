// One frame of a busy scene: 500 nodes, 100 of them running actions (repeating moves, turns,
// fades and tints, some eased), stepped by the director's main loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/2d/ActionEase.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"

using namespace engine;

namespace {

// The four kinds take turns, so i from 0 to 99 gives 25 of each. RepeatForever wraps them all to
// keep the load steady while frames are timed.
Action* actionFor(int i) {
    switch (i % 4) {
        case 0: {
            auto* move = MoveBy::create(0.5f, Vec2(10.f, 0.f));
            // The back-out curve gives exactly 1 at t = 1, so the eased move ends 10 to the right
            // and the reverse brings the node back: no drift from run to run.
            return RepeatForever::create(Sequence::create(EaseBackOut::create(move), move->reverse(), nullptr));
        }
        case 1:
            return RepeatForever::create(RotateBy::create(1.f, 360.f));
        case 2:
            return RepeatForever::create(Sequence::create(FadeOut::create(0.3f), FadeIn::create(0.3f), nullptr));
        default:
            return RepeatForever::create(
                Spawn::create(TintBy::create(0.4f, -20, 10, 0), ScaleBy::create(0.4f, 1.01f), nullptr));
    }
}

// 500 nodes below the scene: 10 groups of 49 children; every fifth child animated.
void buildScene() {
    Director* director = Director::getInstance();
    // The library may call a benchmark function several times while it settles on an iteration
    // count, so the scene is rebuilt from a reset director.
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    int animated = 0;
    for (int g = 0; g < 10; ++g) {
        Node* group = Node::create();
        scene->addChild(group, g);
        for (int c = 0; c < 49; ++c) {
            Node* child = Node::create();
            child->setPosition(static_cast<float>(c * 6), static_cast<float>(g * 40));
            group->addChild(child, c % 3);
            // c = 0, 5, ..., 45 picks 10 children in a group, so the 10 groups together just reach
            // the limit of 100.
            if (animated < 100 && c % 5 == 0) child->runAction(actionFor(animated++));
        }
    }
    // A frame of zero length here keeps first-frame work out of the timed loop.
    director->mainLoop(0.f);
}

void BM_SceneFrame(benchmark::State& state) {
    buildScene();
    Director* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(1.f / 60.f);
    // Both counters are typed in, not measured: change them together with buildScene().
    state.counters["actions"] = 100;
    state.counters["nodes"] = 500;
    director->reset();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

void BM_SceneFrameAndVisit(benchmark::State& state) {
    buildScene();
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(1.f / 60.f);
        director->getRunningScene()->visit();
    }
    director->reset();
}
BENCHMARK(BM_SceneFrameAndVisit)->Unit(benchmark::kMicrosecond);

}  // namespace
