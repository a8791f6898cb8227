#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Window.h"

namespace engine {

class ActionManager;
class ActionRunner;
class EventDispatcher;
class Scene;
class Scheduler;
class TextureCache;

// Runs the game one frame at a time and owns the scheduler, the event dispatcher, the window
// and the stack of scenes. Nothing here reads a real clock or sleeps: the host calls
// mainLoop(dt) with the frame's seconds.
class Director {
public:
    static Director* getInstance();

    // One frame: when the engine's clock is virtual it first moves on by dt (whole milliseconds,
    // the fraction carried to the next frame); then the UI-thread queue is drained, the
    // scheduler runs (the action manager first, then updates and timers), a pending scene
    // switch is applied, the running scene is drawn (visited), the autorelease pool is cleared
    // and the frame is counted. It runs whatever the animation state; the host calls it only
    // while isAnimating().
    void mainLoop(float dt);
    // Moves a virtual clock on by dt the way a frame does, without running one: for time that
    // passes while the animation is stopped. Frames and these share the carried fraction.
    void advanceClock(float dt);
    unsigned int getTotalFrames() const { return _totalFrames; }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

    // The action manager: retained, and its update registered at the scheduler's system
    // priority. After Scheduler::unscheduleAll, reregisterActionManager() puts the update back.
    void setActionRunner(ActionRunner* runner);
    ActionRunner* getActionRunner() const { return _actionRunner.get(); }
    void reregisterActionManager();
    // The engine's action manager, made on first use; it becomes the action runner whenever
    // another one (or none) is set.
    ActionManager* getActionManager();
    // The texture cache, made on first use; reset() leaves it alone.
    TextureCache* getTextureCache();

    // The window; null until one is set (retained, as Window::getRunning()). Its touches go to
    // the event dispatcher.
    void setWindow(Window* window);
    Window* getWindow() const { return Window::getRunning(); }
    // Forwarded to the window; ignored without one.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    void setFrameSize(float width, float height);
    // The scene's size (the adjusted design resolution); zero without a window.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // Kept as Window::getContentScaleFactor(), where textures read it.
    void setContentScaleFactor(float scale) { Window::setContentScaleFactor(scale); }
    float getContentScaleFactor() const { return Window::getContentScaleFactor(); }
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return _animationInterval; }
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    void setDisplayStats(bool display) { _displayStats = display; }
    bool isDisplayStats() const { return _displayStats; }

    // Scenes. The first scene starts at once when no frame is running; every other switch is
    // applied at the end of the frame, after the updates: the old scene exits before the new
    // one enters. A replaced or popped scene is cleaned up and released; a scene pushed over
    // stays below (exited) and enters again when the one above is popped. Popping the last
    // scene leaves none running and asks the host to end.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    // Drops every scene above the bottom one, applied at the end of the frame like the other
    // switches; a replaceScene after it replaces the bottom one, leaving a stack of one.
    void popToRootScene();
    // Scenes on the stack (the running one and those pushed under it), switches still pending included.
    std::size_t getSceneCount() const { return _sceneStack.size(); }
    Scene* getRunningScene() const { return _runningScene.get(); }

    // Told of each scene that becomes the running one, after it has entered (the desktop
    // host logs them). One observer; null removes it, and so does reset().
    using SceneObserver = std::function<void(Scene*)>;
    void setSceneObserver(SceneObserver observer) { _sceneObserver = std::move(observer); }

    // Asks the host to quit; the host reads isEndRequested().
    void end() { _endRequested = true; }
    bool isEndRequested() const { return _endRequested; }

    // Back to a fresh start, for tests: the scenes exit and are cleaned up and released, the
    // scheduler, the dispatcher and the UI-thread queue are emptied, the pool drained, the
    // window dropped and the settings restored (the device frame size and surface attributes
    // of new windows among them). A set action manager stays, emptied and
    // registered again.
    void reset();

private:
    Director();
    void applySceneSwitch();
    bool inStack(const Scene* scene) const;
    // A scene taken off the stack that is not the running one: cleaned up at once.
    void cleanupDropped(Scene* dropped);

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    RefPtr<ActionRunner> _actionRunner;
    RefPtr<ActionManager> _actionManager;
    RefPtr<TextureCache> _textureCache;
    std::vector<RefPtr<Scene>> _sceneStack;
    RefPtr<Scene> _runningScene;
    SceneObserver _sceneObserver;
    bool _inFrame = false;
    double _clockRemainderMs = 0.0;
    unsigned int _totalFrames = 0;
    float _animationInterval = 1.f / 60.f;
    bool _animating = true;
    bool _displayStats = false;
    bool _endRequested = false;
};

}  // namespace engine
