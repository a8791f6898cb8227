/*
 * Sets up the window, scale and asset folders at launch, starts the splash scene, and decides how
 * the game resumes after a pause. Launch works in a fixed order: the frame height picks the
 * folders and content scale, and these are in place before sprite sheets are loaded and the first
 * scene runs. Going to the background stops the animation and stamps the time; coming back
 * restarts it and turns the time away into one of three reactions. The stamp is the only state the
 * two callbacks share.
 */
#include "Shell/AppDelegate.h"

#include "Bridges/DeviceInfoInterface.h"
#include "Core/Constants.h"
#include "Core/Globals.h"
#include "Core/PWEventPublisher.h"
#include "Dormant/BattleWidget.h"
#include "Match/BoardController.h"
#include "Shell/SceneController.h"
#include "Shell/SplashScene.h"
#include "Shell/StateMachineController.h"
#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Window.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SceneLoader.h"

using namespace engine;

namespace {
// The desktop host links the whole game library, so this registration is kept.
const bool registered = engine::setApplicationFactory([] { return new AppDelegate(); });
}  // namespace

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::Window::setGLContextAttrs(attrs);
}

// Depends only on its arguments. The folders are listed from the highest resolution down, and
// launch passes them on in that order after "config".
AppDelegate::SearchPaths AppDelegate::searchPathsFor(engine::TargetPlatform platform, float frameHeight) {
    SearchPaths out;
    out.paths.push_back("config");
    auto scaled = [&out](float scale, std::initializer_list<const char*> folders) {
        out.setsScale = true;
        out.scale = scale;
        for (const char* folder : folders) out.paths.push_back(folder);
    };
    switch (platform) {
        case engine::TargetPlatform::OS_ANDROID:
            // The comparisons are strict: a height of 1920 gives scale 4 and all three folders,
            // exactly 1024 gives scale 2, and exactly 640 gives scale 1.
            if (frameHeight > 1024.f) {
                scaled(4.f, {"resources-hd", "resources-sd", "resources-ld"});
            } else if (frameHeight > 640.f) {
                scaled(2.f, {"resources-sd", "resources-ld"});
            } else {
                scaled(1.f, {"resources-ld"});
            }
            break;
        case engine::TargetPlatform::OS_IPHONE:
        case engine::TargetPlatform::OS_IPAD:
            // 640 itself is the middle size here, unlike on Android.
            if (frameHeight > 768.f) {
                scaled(4.f, {"resources-hd"});
            } else if (frameHeight >= 640.f) {
                scaled(2.f, {"resources-sd"});
            } else {
                scaled(1.f, {"resources-ld"});
            }
            break;
        case engine::TargetPlatform::OS_MAC:
            // Added without the helper, so setsScale stays false and launch leaves the director's
            // content scale as it is.
            out.paths.push_back("resources-ld");
            break;
        default:
            break;
    }
    return out;
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getWindow()) director->setWindow(engine::Window::create("LudoMarsh"));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.f / 30.f);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FIXED_WIDTH);

    // The window can still be missing if its creation failed; the application's own frame size
    // then stands in.
    const engine::Size frame = director->getWindow() ? director->getWindow()->getFrameSize() : getFrameSize();
    const SearchPaths search = searchPathsFor(getTargetPlatform(), frame.height);
    if (search.setsScale) director->setContentScaleFactor(search.scale);
    // Must precede the sheet loading below, which looks its files up through these paths.
    engine::FileUtils::getInstance()->setSearchPaths(search.paths);
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
    // The game's own node classes that scene files may name.
    engine::SceneLoader::registerNodeClass<BattleWidget>(BattleWidget::kClassName);

    director->runWithScene(SplashScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("applicationDidEnterBackground");
    engine::Director::getInstance()->stopAnimation();
    _backgroundStamp = Globals::millisecondNow();
}

void AppDelegate::applicationWillEnterForeground() {
    DeviceInfoInterface::getInstance()->sendCrashlyticsLog("applicationWillEnterForeground");
    engine::Director::getInstance()->startAnimation();
    // Zero means no trip to the background is pending, so only the animation is started.
    if (_backgroundStamp == 0) return;
    const std::int64_t elapsed = Globals::millisecondNow() - _backgroundStamp;
    // Exactly 90000 ms is still a short absence; 90001 ms restarts the game.
    if (elapsed > kRestartAfterMs) {
        StateMachineController::sharedController()->reloadGame();
    } else if (SceneController::sharedController()->checkCurrentPage(PageNames::PAGE_BOARD)) {
        // The board gets the milliseconds missed, so that it can account for them.
        BoardController::sharedController()->bulkUpdate(elapsed);
    } else {
        PWEventPublisher::getInstance()->publishEvent(Events::EVENT_INVITE_ROOM_ID, Value());
    }
    // Cleared so that another foreground call without a new background stamp isn't measured from
    // the old one.
    _backgroundStamp = 0;
}
