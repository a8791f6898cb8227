// A four-seat match against bots on the board page, the user's seat played by the host's
// autoplay (taps through the input injector), one benchmark iteration per frame of 1/30 s on
// the virtual clock. A finished match is followed by a new one outside the timing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Match/ActiveGame.h"
#include "Match/BoardController.h"
#include "Match/Player.h"
#include "Popups/PopupController.h"
#include "Views/GameBoard.h"
#include "engine/2d/Director.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Clock.h"
#include "engine/base/Window.h"
#include "engine/platform/FileUtils.h"
#include "match/MatchAutoplay.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 30.f;
// Frames played by every run of the benchmark in this process: callgrind's instruction count of
// botMatchFrame divided by it gives the instructions per frame.
long g_framesAllRuns = 0;

void startMatch(const Size& frame = Size(720.f, 1280.f)) {
    Director* director = Director::getInstance();
    BoardController::reset();
    PopupController::reset();
    director->reset();
    director->setWindow(Window::create("LudoMarsh", frame));
    director->setDesignResolutionSize(300.f, 450.f, ResolutionPolicy::FIXED_WIDTH);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);
    PageExtra extra;
    extra.players = 4;
    extra.battleMode = Mode::BOTS;
    extra.roomType = Room::FIRST;
    BoardController* controller = BoardController::sharedController();
    GameBoard* page = controller->createGameBoard();
    page->pageExtra = extra;
    page->initChildren();
    scene->addChild(page, 1);
    controller->boardReady(extra);
}

// The shared start of a match benchmark: the virtual clock, the sheets, the seeded dice; the
// autoplay plays the user's seat.
host::MatchAutoplay::Plays prepareMatchRun() {
    Clock::setVirtual(1767225600000LL);
    FileUtils::getInstance()->setSearchPaths({"config"});
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS);
    srand48(7);
    return [](LudoColor color) {
        ActiveGame* game = BoardController::sharedController()->getActiveGame();
        const Player* seat = game ? game->getPlayerByColor(color) : nullptr;
        return seat && seat->isUser();
    };
}

void endMatchRun() {
    BoardController::reset();
    PopupController::reset();
    PWEventListener::removeAllListener();
    PWEventPublisher::reset();
    Director::getInstance()->reset();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}

// One frame: the autoplay's tap when one is due, then the director's frame. Not inlined, so
// that callgrind can count it alone (--toggle-collect=*botMatchFrame*).
__attribute__((noinline)) void botMatchFrame(host::MatchAutoplay& autoplay, double t) {
    autoplay.step(t);
    Director::getInstance()->mainLoop(kFrame);
    ++g_framesAllRuns;
}

void BM_BotMatch(benchmark::State& state) {
    const host::MatchAutoplay::Plays user = prepareMatchRun();
    auto autoplay = std::make_unique<host::MatchAutoplay>(user);
    startMatch();
    double t = 0.0;
    long matches = 0;
    for (auto _ : state) {
        BoardController* controller = BoardController::sharedController();
        if (controller->isGameInResultScreen() || !controller->getActiveGame() ||
            controller->getActiveGame()->getState() == GAME_STOPPED) {
            state.PauseTiming();
            ++matches;
            startMatch();
            autoplay = std::make_unique<host::MatchAutoplay>(user);
            t = 0.0;
            state.ResumeTiming();
        }
        botMatchFrame(*autoplay, t);
        t += kFrame;
    }
    state.counters["matches_finished"] = static_cast<double>(matches);
    state.counters["frames_all_runs"] = static_cast<double>(g_framesAllRuns);
    endMatchRun();
}
BENCHMARK(BM_BotMatch);

// One screenshot of the board page on a 360 x 640 phone, as the host takes it: the page's
// 300 x 533 points painted at 1.2 pixels a point, texts as glyphs, after ten seconds of a match.
void BM_BoardScreenshot(benchmark::State& state) {
    const host::MatchAutoplay::Plays user = prepareMatchRun();
    host::MatchAutoplay autoplay(user);
    startMatch(Size(360.f, 640.f));
    for (int frame = 0; frame < 300; ++frame) botMatchFrame(autoplay, frame * kFrame);
    Director* director = Director::getInstance();
    const Size points = director->getWinSize();
    const float perPoint = 360.f / points.width;
    long painted = 0;
    for (auto _ : state) {
        RefPtr<RenderTexture> picture(RenderTexture::create(360, 640));
        picture->setPixelsPerPoint(perPoint);
        picture->begin();
        director->getRunningScene()->visit();
        picture->end();
        painted += picture->getVisitedNodeCount();
    }
    state.counters["nodes_visited"] = static_cast<double>(painted) / static_cast<double>(state.iterations());
    endMatchRun();
}
BENCHMARK(BM_BoardScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
