/*
 * Carries one run from options to exit status. It first reads the script and checks the folders,
 * then sets the engine's paths, clock, platform and frame size, and only then makes the
 * application and hands it to a HostLoop. The early returns come before those engine settings, so
 * a refused run does not change them. Teardown has a fixed order: director, application, the
 * game's threads, the HTTP client, and last the observers, so the log still hears what the earlier
 * steps report.
 */
#include "Host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "BareEngineApp.h"
#include "HostObservers.h"
#include "engine/2d/Director.h"
#include "engine/base/Clock.h"
#include "engine/base/Window.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/InputInjector.h"

namespace host {

namespace {

// Every run on the virtual clock starts at the same wall time, so runs repeat exactly.
constexpr std::int64_t kVirtualStartMs = 1767225600000LL;  // 2026-01-01T00:00:00Z

// %g drops trailing zeros: 720 by 1280 gives "720x1280", not "720.000000x1280.000000".
std::string describeSize(const engine::Size& size) {
    char text[64];
    std::snprintf(text, sizeof text, "%gx%g", static_cast<double>(size.width), static_cast<double>(size.height));
    return text;
}

// Taps the node at a path of the running scene through the input injector, as a finger would.
HostLoop::NodeTapper injectorTapper() {
    // Each tap gets its own injector, so no state is carried from one tap to the next. The problem
    // text is written only on failure and only when the caller passed a place for it.
    return [](const std::string& path, std::string* problem) {
        engine::InputInjector injector;
        const engine::InputInjector::TapResult result = injector.tapNode(path);
        if (result == engine::InputInjector::TapResult::TAPPED) return true;
        if (problem) *problem = engine::InputInjector::describe(result);
        return false;
    };
}

// The folder exists (or is made) and a file can be made in it.
bool usableFolder(const std::string& folder, std::string* why) {
    std::error_code ec;
    // The error code keeps this call from throwing. Its value is not looked at, because the folder
    // test that follows decides, whether the folder was there before or was made now.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        *why = "it is not a folder and cannot be made one";
        return false;
    }
    // mkstemp writes the chosen name over the six X characters, so the string must be writable,
    // and afterwards it holds the name that unlink needs.
    std::string probe = folder + "/.ludo-host-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

int runHost(const HostOptions& options, HostLog& log, const RunHooks& hooks, HostLoop::Summary* summary) {
    log.setQuiet(options.quiet);
    log.setTime(0.0);

    HostScript script;
    if (!options.scriptPath.empty()) {
        std::string error;
        if (!script.addFile(options.scriptPath, &error)) {
            log.problem(error);
            return 2;
        }
    }
    for (std::size_t i = 0; i < options.eventLines.size(); ++i) {
        // Origins count from 1: the first --event line is reported as "--event 1".
        script.addLine(options.eventLines[i], "--event " + std::to_string(i + 1));
    }
    // Lines that cannot be read are reported and left out while the run goes on; a script file
    // that cannot be loaded has already ended it above.
    for (const ScriptProblem& problem : script.problems()) {
        log.problem(problem.origin + ": " + problem.reason + "; line skipped: " + problem.line);
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::error_code ec;
    // An empty root is let through here; only a root that was named must be an existing folder.
    if (!options.resourceRoot.empty() && !std::filesystem::is_directory(options.resourceRoot, ec)) {
        log.problem("no resource folder \"" + options.resourceRoot + "\"");
        return 2;
    }
    std::string temporary;
    std::string writable = options.writablePath;
    if (!writable.empty()) {
        std::string why;
        if (!usableFolder(writable, &why)) {
            log.problem("the writable folder \"" + writable + "\" cannot be used: " + why);
            return 2;
        }
    } else {
        // The name is kept apart from the writable path because only a folder made here is removed
        // at the end; one given by the user stays.
        temporary = engine::FileUtils::makeTemporaryFolder("ludo-host");
        if (temporary.empty()) {
            log.problem("cannot make a temporary folder for the game's files");
            return 1;
        }
        // The slash lets a file name be appended directly, as the screenshot code does.
        writable = temporary + "/";
    }
    files->setResourceRoot(options.resourceRoot);
    files->setWritablePath(writable);

    if (options.realtime) {
        engine::Clock::useRealTime();
    } else {
        engine::Clock::setVirtual(kVirtualStartMs);
    }
    engine::setTargetPlatform(options.platform);
    engine::Window::setDeviceFrameSize(options.frameSize);

    int status = 0;
    {
        // Declared first in this block, so destroyed last, after the teardown calls below.
        HostObservers observers(log);
        log.event("host", "frame " + describeSize(options.frameSize) + ", platform " +
                              engine::targetPlatformName(options.platform) + ", " +
                              (options.realtime ? "real clock" : "virtual clock") + ", resources " +
                              files->getResourceRoot() + ", files " + files->getWritablePath());

        // A null application has two meanings, and this tells them apart: with a factory
        // registered it is a failed start, without one the bare engine takes over.
        const bool gameRegistered = engine::hasApplicationFactory();
        engine::Application* app = engine::androidStartHook(nullptr);
        std::unique_ptr<BareEngineApp> bare;
        if (!app && gameRegistered) {
            log.problem("the game's application factory made no application object");
            status = 1;
        } else if (!app) {
            log.event("host", "the game's application is not built yet: the engine runs alone on an empty scene");
            bare = std::make_unique<BareEngineApp>();
            app = bare.get();
        }

        if (app) {
            HostLoop loop(log, LoopSettings{options.frames, options.seconds, options.realtime}, script.events());
            // Taps by node path go through the widget layer's injector unless a caller
            // (a test) hands in its own.
            loop.setNodeTapper(hooks.tapper ? hooks.tapper : injectorTapper());
            loop.setBetweenFrames(hooks.betweenFrames);
            loop.setDialogAnswerer(hooks.dialogs);
            status = loop.run(*app);
            const HostLoop::Summary& result = loop.summary();
            char text[160];
            std::snprintf(text, sizeof text, "%u frames in %.3f s of game time; %s", result.frames,
                          result.gameSeconds, HostLoop::stopText(result.stop));
            log.event("host", text);
            // Left untouched when no application object was made, since no loop ran.
            if (summary) *summary = result;
        }

        // Scenes leave while the application still exists; then the application goes.
        engine::Director::getInstance()->reset();
        engine::destroyApplication();
        if (hooks.stopGame) hooks.stopGame();
        // A request still in flight must not hand its answer over after the process's statics are gone.
        engine::HttpClient::destroyInstance();
        // Released last because the application pointer refers to it when the engine runs alone.
        bare.reset();
    }
    engine::UserDefault::destroyInstance();
    // With the error code a failed removal does not throw, and the exit status stays that of the
    // run.
    if (!temporary.empty()) std::filesystem::remove_all(temporary, ec);
    return status;
}

}  // namespace host
