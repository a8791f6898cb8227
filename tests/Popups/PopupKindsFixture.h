#pragma once

#include "Network/NetworkController.h"
#include <memory>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "Core/UserLocalStorage.h"
#include "Popups/PopupSettings.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/SceneController.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/base/Clock.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/NodePath.h"

namespace popup_test {

// An application object, so that open-URL calls are recorded.
class RecordingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The popup stack of PopupFixture with a fresh local store, profile, telemetry queue and page
// navigation per test; sounds and opened addresses are recorded.
class PopupKindsFixture : public PopupFixture {
protected:
    void SetUp() override {
        PopupFixture::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        storePath = engine::FileUtils::getInstance()->getWritablePath() + "popups-" + info->test_suite_name() + "-" +
                    info->name() + ".json";
        engine::FileUtils::getInstance()->removeFile(storePath);
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile(storePath);
        // Telemetry stays queued: no upload address.
        ProfileSettings::setStatsUrl("");
        resetControllers();
        engine::setPlaybackObserver([this](const engine::AudioPlayback& played) { sounds.push_back(played.file); });
        app = std::make_unique<RecordingApp>();
    }
    void TearDown() override {
        PopupController::reset();
        app.reset();
        engine::setPlaybackObserver(nullptr);
        resetControllers();
        PopupSettings::restoreDefaults();
        ProfileSettings::restoreDefaults();
        UserLocalStorage::reset();
        engine::UserDefault::getInstance()->resetWithFile("");
        engine::FileUtils::getInstance()->removeFile(storePath);
        PopupFixture::TearDown();
    }
    static void resetControllers() {
        // A connection left by an earlier test would keep reconnecting and counting.
        NetworkController::reset();
        UserController::reset();
        SceneController::reset();
        StatsController::reset();
        AnalyticsController::reset();
    }

    static User* user() { return UserController::sharedController()->getCurrentUser(); }
    static UserLocalStorage* store() { return UserLocalStorage::getInstance(); }
    // A tap at the centre of the node at the path below the popup's scene root; true when the
    // node is there and shown (what the tap then does is up to it).
    bool tapIn(PopupLayer* popup, const std::string& path) {
        if (!popup || popup->getChildrenCount() == 0) return false;
        return input.tapNode(popup->getChildren().front(), path) == engine::InputInjector::TapResult::TAPPED;
    }
    // The node at the path below the popup's scene root.
    template <typename T = engine::Node>
    static T* at(PopupLayer* popup, const std::string& path) {
        if (!popup || popup->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<T*>(engine::findNodeByPath(popup->getChildren().front(), path));
    }
    // The popup filed at the top level, as the kind.
    template <typename T>
    static T* top() {
        return dynamic_cast<T*>(popups()->getPopup(popups()->getOpenCount()));
    }

    std::vector<std::string> sounds;
    std::unique_ptr<RecordingApp> app;

private:
    std::string storePath;
};

}  // namespace popup_test
