#pragma once

#include <jni.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/platform/TargetPlatform.h"

namespace engine {

// The game's application object: the game derives from it, and the host (the Android glue, or
// the desktop host) drives it: surface attributes, launch, then the host's loop, with the
// background and foreground notifications on the way. One instance: the constructor makes
// it the instance when there is none yet.
class Application {
public:
    // The one instance; null before one is built and after it is destroyed.
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Called before the window exists: ask for the surface through
    // Window::setGLContextAttrs. Does nothing unless overridden.
    virtual void initGLContextAttrs() {}
    // Launch is complete: set the game up and run its first scene. False ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // For the host, once: asks for the surface attributes, then launch; when launch
    // succeeds, hands control to the host's loop and returns what it returns (0 without
    // one). A failed launch returns 1, a second run 1 without calling anything.
    using HostLoop = std::function<int()>;
    int run(const HostLoop& hostLoop = HostLoop());
    bool hasRun() const { return _ran; }

    // The platform setting (engine::getTargetPlatform).
    TargetPlatform getTargetPlatform() const;

    // The device's frame in pixels: the running window's, else the size the next window
    // gets. Setting it resizes the running window too.
    Size getFrameSize() const;
    void setFrameSize(float width, float height);

    // Nothing is opened on this platform: the address is recorded and shown to the
    // observer (the desktop host prints it), never handed to a browser or a shell. False
    // for an empty address, which is not recorded.
    bool openURL(const std::string& url);
    const std::vector<std::string>& getOpenedURLs() const { return _openedURLs; }
    void clearOpenedURLs() { _openedURLs.clear(); }
    using OpenURLObserver = std::function<void(const std::string& url)>;
    static void setOpenURLObserver(OpenURLObserver observer);

private:
    bool _ran = false;
    std::vector<std::string> _openedURLs;
};

// How the game's application object is made. A game registers its factory once, for
// example at static initialisation:
//     static const bool registered = engine::setApplicationFactory([] { return new AppDelegate(); });
// (the desktop host links the whole game library, so such a registration is kept). Returns
// true; a null factory removes the registration.
using ApplicationFactory = std::function<Application*()>;
bool setApplicationFactory(ApplicationFactory factory);
bool hasApplicationFactory();

// Makes the application through the factory and keeps it (the engine owns it); when one is
// already kept, returns that one. Null without a factory, or when it makes nothing.
Application* createApplication();
// Deletes the application createApplication made (at the end of the host's run).
void destroyApplication();

// The start hook the Android glue calls when the library is loaded, with the Java VM's
// environment (the glue has already handed the VM to JniHelper): writes a debug line
// under the tag "main" naming the hook, then makes the application object through the
// registered factory. The desktop host calls it the same way, with a null environment.
Application* androidStartHook(JNIEnv* env);

}  // namespace engine
