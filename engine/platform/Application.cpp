/*
 * Keeps track of the process's one application object and drives it through launch.
 * createApplication runs the registered factory, the constructor claims the instance pointer as a
 * side effect, and createApplication checks that claim before it takes ownership. run then asks
 * for the surface attributes, launches and hands control to the host's loop. The instance and
 * owner pointers are plain globals without a lock; only the URL observer has a mutex.
 */
#include "engine/platform/Application.h"

#include <mutex>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Window.h"

namespace engine {

namespace {

Application* g_instance = nullptr;
Application* g_owned = nullptr;  // the one createApplication made

std::mutex& observerMutex() {
    static std::mutex m;
    return m;
}

Application::OpenURLObserver& observerSlot() {
    static Application::OpenURLObserver observer;
    return observer;
}

// Function-local so that a game may register from a static initialiser.
ApplicationFactory& factorySlot() {
    static ApplicationFactory factory;
    return factory;
}

}  // namespace

Application* Application::getInstance() {
    return g_instance;
}

Application::Application() {
    if (g_instance) {
        log("Application: a second application object; the first stays the instance");
        return;
    }
    g_instance = this;
}

// Clears both pointers, so deleting the object directly instead of through destroyApplication
// leaves no dangling owner. An object that never became the instance leaves the first one's
// registration alone.
Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
    if (g_owned == this) g_owned = nullptr;
}

int Application::run(const HostLoop& hostLoop) {
    if (_ran) {
        log("Application: run called again; ignored");
        return 1;
    }
    // Set before launch, so a failed launch also uses up the one run.
    _ran = true;
    initGLContextAttrs();
    if (!applicationDidFinishLaunching()) {
        log("Application: launch failed");
        return 1;
    }
    return hostLoop ? hostLoop() : 0;
}

TargetPlatform Application::getTargetPlatform() const {
    return engine::getTargetPlatform();
}

Size Application::getFrameSize() const {
    if (Window* window = Window::getRunning()) return window->getFrameSize();
    return Window::getDeviceFrameSize();
}

void Application::setFrameSize(float width, float height) {
    Window::setDeviceFrameSize(Size(width, height));
    if (Window* window = Window::getRunning()) window->setFrameSize(width, height);
}

bool Application::openURL(const std::string& url) {
    if (url.empty()) return false;
    _openedURLs.push_back(url);
    // The observer is copied under the lock and called after its release, so it may call
    // setOpenURLObserver itself without deadlocking on the non-recursive mutex.
    OpenURLObserver observer;
    {
        std::lock_guard<std::mutex> lock(observerMutex());
        observer = observerSlot();
    }
    if (observer) observer(url);
    return true;
}

void Application::setOpenURLObserver(OpenURLObserver observer) {
    std::lock_guard<std::mutex> lock(observerMutex());
    observerSlot() = std::move(observer);
}

bool setApplicationFactory(ApplicationFactory factory) {
    factorySlot() = std::move(factory);
    return true;
}

bool hasApplicationFactory() {
    return static_cast<bool>(factorySlot());
}

Application* createApplication() {
    if (g_owned) return g_owned;
    const ApplicationFactory& factory = factorySlot();
    if (!factory) return nullptr;
    Application* made = factory();
    if (!made) return nullptr;
    if (made != Application::getInstance()) {
        // Another object is the instance already; keeping both would make two.
        log("Application: the factory's object is not the instance; dropped");
        delete made;
        return nullptr;
    }
    g_owned = made;
    return made;
}

void destroyApplication() {
    Application* owned = g_owned;
    // Cleared before the delete, so a destructor that gets back here deletes null, which does
    // nothing.
    g_owned = nullptr;
    delete owned;
}

Application* androidStartHook(JNIEnv* env) {
    logTagged(LogLevel::Debug, "main", "androidStartHook");
    return createApplication();
}

}  // namespace engine
