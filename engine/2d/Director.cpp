/*
 * Turns the host's calls into frames and keeps the wanted scenes apart from the running one. The
 * scene calls edit _sceneStack, and applySceneSwitch later makes _runningScene match its top, so
 * several changes within one frame end in at most one exit and one enter. _inFrame tells
 * runWithScene whether to wait for that step or to switch at once. reset takes everything down in
 * a fixed order: scenes first, then the scheduler, the dispatcher, the queue and the pool, then
 * the settings.
 */
#include "engine/2d/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/2d/ActionManager.h"
#include "engine/2d/ActionRunner.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/2d/Scene.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/base/UIThread.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {
// Float frame times are a hair off: 0.7f is 699.99998 ms. A microsecond short still counts.
constexpr double kMillisecondSlack = 1e-3;
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()), _eventDispatcher(std::make_unique<EventDispatcher>()) {}

// A callback that calls this again is turned away: a nested frame would run the scheduler and
// switch scenes in the middle of the outer one.
void Director::mainLoop(float dt) {
    if (_inFrame) {
        log("Director: mainLoop called from inside a frame; ignored");
        return;
    }
    // A NaN, infinite or negative time becomes 0: the clock stays put, but the frame still runs
    // and is counted.
    if (!std::isfinite(dt) || dt < 0.f) dt = 0.f;
    advanceClock(dt);
    _inFrame = true;
    uiThreadQueue().drain();
    _scheduler->update(dt);
    // Comes after the scheduler, so an update that replaces its own scene finishes before that
    // scene exits.
    applySceneSwitch();
    // Drawing: the running scene is visited once per frame, after everything that moves it.
    if (RefPtr<Scene> scene = _runningScene) scene->visit();
    _inFrame = false;
    AutoreleasePool::getInstance()->clear();
    ++_totalFrames;
}

void Director::advanceClock(float dt) {
    if (!Clock::isVirtual() || !std::isfinite(dt) || dt <= 0.f) return;
    // At 1/60 s a frame is 16.667 ms: the first adds 16 and carries 0.667, the second makes
    // 17.333, adds 17 and carries 0.333, the third makes 17 and adds it all, so three frames give
    // 50 ms.
    const double ms = static_cast<double>(dt) * 1000.0 + _clockRemainderMs;
    const double whole = std::floor(ms + kMillisecondSlack);
    // The slack affects only the rounding and is not carried. When it rounds up, the remainder
    // turns slightly negative and the next frame pays it back.
    _clockRemainderMs = ms - whole;
    Clock::advance(static_cast<std::int64_t>(whole));
}

void Director::setActionRunner(ActionRunner* runner) {
    if (runner == _actionRunner.get()) return;
    // Must come before the reset, which may drop the last reference to the old runner.
    if (_actionRunner) _scheduler->unscheduleUpdate(_actionRunner.get());
    _actionRunner.reset(runner);
    reregisterActionManager();
}

void Director::reregisterActionManager() {
    ActionRunner* runner = _actionRunner.get();
    if (!runner) return;
    _scheduler->scheduleUpdate(runner, Scheduler::PRIORITY_SYSTEM, false);
}

ActionManager* Director::getActionManager() {
    if (!_actionManager) {
        _actionManager.reset(new ActionManager());
        // Gives up the reference that came with new, so the RefPtr is left as the owner.
        _actionManager->release();
    }
    if (_actionRunner.get() != _actionManager.get()) setActionRunner(_actionManager.get());
    return _actionManager.get();
}

TextureCache* Director::getTextureCache() {
    if (!_textureCache) {
        _textureCache.reset(new TextureCache());
        _textureCache->release();
    }
    return _textureCache.get();
}

void Director::setWindow(Window* window) {
    Window* old = Window::getRunning();
    if (window == old) return;
    // Others may still hold the old window, so its touches are cut off from the dispatcher here.
    if (old) old->setTouchHandler(nullptr);
    if (window) {
        EventDispatcher* dispatcher = _eventDispatcher.get();
        window->setTouchHandler([dispatcher](EventTouch::EventCode code, const std::vector<Touch*>& touches) {
            dispatcher->dispatchTouches(code, touches);
        });
    }
    Window::setRunning(window);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!getWindow()) {
        log("Director: design resolution without a window; ignored");
        return;
    }
    getWindow()->setDesignResolutionSize(width, height, policy);
}

void Director::setFrameSize(float width, float height) {
    if (!getWindow()) {
        log("Director: frame size without a window; ignored");
        return;
    }
    getWindow()->setFrameSize(width, height);
}

Size Director::getWinSize() const {
    const Window* window = getWindow();
    return window ? window->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getVisibleSize() const {
    const Window* window = getWindow();
    return window ? window->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const {
    const Window* window = getWindow();
    return window ? window->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setAnimationInterval(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.f) _animationInterval = seconds;
}

bool Director::inStack(const Scene* scene) const {
    return std::any_of(_sceneStack.begin(), _sceneStack.end(),
                       [scene](const RefPtr<Scene>& s) { return s.get() == scene; });
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // A scene that is still waiting for its switch counts too, hence the check of the stack.
    if (_runningScene || !_sceneStack.empty()) {
        log("Director: runWithScene while a scene runs; ignored");
        return;
    }
    _sceneStack.emplace_back(scene);
    if (!_inFrame) applySceneSwitch();
}

void Director::replaceScene(Scene* scene) {
    // Refusing a scene that is already stacked keeps each scene on the stack at most once, which
    // the inStack tests for cleanup rely on.
    if (!scene || inStack(scene)) return;
    if (_sceneStack.empty()) {
        _sceneStack.emplace_back(scene);
    } else {
        // Holds the scene while its slot is overwritten. With A, B stacked and B running,
        // replacing by C leaves B to the switch; replacing again by D in the same frame cleans up
        // C here, as it never ran.
        RefPtr<Scene> dropped = _sceneStack.back();
        _sceneStack.back() = RefPtr<Scene>(scene);
        cleanupDropped(dropped.get());
    }
}

void Director::pushScene(Scene* scene) {
    if (!scene || inStack(scene)) return;
    _sceneStack.emplace_back(scene);
}

void Director::popScene() {
    if (_sceneStack.empty()) return;
    RefPtr<Scene> dropped = _sceneStack.back();
    _sceneStack.pop_back();
    cleanupDropped(dropped.get());
    if (_sceneStack.empty()) end();
}

void Director::popToRootScene() {
    while (_sceneStack.size() > 1) {
        RefPtr<Scene> dropped = _sceneStack.back();
        _sceneStack.pop_back();
        cleanupDropped(dropped.get());
    }
}

// Callers take the scene off the stack first; while it is still there this does nothing.
void Director::cleanupDropped(Scene* dropped) {
    // The running one exits and is cleaned up at the switch; the ones below it have exited
    // already, and their endless actions would otherwise stay with the action manager.
    if (dropped && dropped != _runningScene.get() && !inStack(dropped)) dropped->cleanup();
}

void Director::applySceneSwitch() {
    Scene* next = _sceneStack.empty() ? nullptr : _sceneStack.back().get();
    // Only the net change counts: a push and a pop within one frame leave the same top, and
    // nothing exits or enters.
    if (next == _runningScene.get()) return;
    RefPtr<Scene> old = _runningScene;
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        // Still stacked means another scene was pushed over it, so it keeps its state for its
        // return.
        if (!inStack(old.get())) old->cleanup();
    }
    _runningScene.reset(next);
    if (next) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
        // A copy: the observer may replace itself.
        if (SceneObserver observer = _sceneObserver) observer(next);
    }
}

void Director::reset() {
    _inFrame = false;
    RefPtr<Scene> running = _runningScene;
    // The running scene and the stack are detached before any exit callback runs, so scene calls
    // made from those callbacks see an empty Director.
    _runningScene.reset();
    std::vector<RefPtr<Scene>> stack;
    stack.swap(_sceneStack);
    if (running) {
        running->onExitTransitionDidStart();
        running->onExit();
        // With a switch pending, the running scene may be off the stack already; otherwise the
        // loop below cleans it up, so it is done once either way.
        if (std::none_of(stack.begin(), stack.end(), [&](const RefPtr<Scene>& s) { return s == running.get(); })) {
            running->cleanup();
        }
    }
    for (const RefPtr<Scene>& scene : stack) scene->cleanup();
    stack.clear();
    running.reset();

    _scheduler->unscheduleAll();
    _eventDispatcher->removeAllEventListeners();
    _eventDispatcher->setEnabled(true);
    uiThreadQueue().clear();
    // Objects freed by the pool may autorelease others; a few rounds empty it.
    for (int round = 0; round < 8 && AutoreleasePool::getInstance()->size() > 0; ++round) {
        AutoreleasePool::getInstance()->clear();
    }

    setWindow(nullptr);
    Window::setDeviceFrameSize(Size(Window::kDefaultFrameWidth, Window::kDefaultFrameHeight));
    Window::setGLContextAttrs(GLContextAttrs());
    _sceneObserver = nullptr;
    _clockRemainderMs = 0.0;
    _totalFrames = 0;
    Window::setContentScaleFactor(1.f);
    _animationInterval = 1.f / 60.f;
    _animating = true;
    _displayStats = false;
    _endRequested = false;
    // unscheduleAll above also removed the runner's update, so it is registered again once its
    // actions are gone.
    if (_actionRunner) {
        _actionRunner->removeAllActions();
        reregisterActionManager();
    }
}

}  // namespace engine
