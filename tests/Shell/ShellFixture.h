/*
 * Gives shell tests clean process-wide state: the fixture resets the shared controllers, listeners
 * and publisher before and after the test body, and points UserDefault at a JSON file belonging to
 * the running test. As a template over its base, it can sit on the plain engine fixture or on
 * another one, such as a host JVM fixture. Tests push the code along with publish() and read the
 * queued statistics back with counted().
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bridges/SoundController.h"
#include "Core/PWEventListener.h"
#include "Core/PWEventPublisher.h"
#include "Core/UserLocalStorage.h"
#include "Core/ViewUtils.h"
#include "Match/BoardController.h"
#include "Network/NetworkController.h"
#include "Popups/PopupController.h"
#include "Profile/AnalyticsController.h"
#include "Profile/ProfileSettings.h"
#include "Profile/StatsController.h"
#include "Profile/UserController.h"
#include "Shell/HudController.h"
#include "Shell/LobbyController.h"
#include "Shell/SceneController.h"
#include "Shell/StateMachineController.h"
#include "SnakesLadders/SSController.h"
#include "engine/2d/Director.h"
#include "engine/2d/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/EngineFixture.h"

namespace shell_test {

// Every controller the shell touches reset around each test, over a local store of its own (a
// first run unless the test writes into it), with stats uploads off so that counts stay queued.
template <typename Base>
class ShellFixtureOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name together form the file name, so tests do not see each other's saved
        // values. A file left behind by an aborted run is removed before it could be loaded.
        _store = engine::FileUtils::getInstance()->getWritablePath() + "shell-" + info->test_suite_name() + "-" +
                 info->name() + ".json";
        engine::FileUtils::getInstance()->removeFile(_store);
        ProfileSettings::setStatsUrl("");
        resetAll();
        engine::UserDefault::getInstance()->resetWithFile(_store);
    }
    void TearDown() override {
        resetAll();
        Base::TearDown();
        // UserDefault is moved off the test's file first, and only then is the file deleted.
        engine::UserDefault::getInstance()->resetWithFile("");
        engine::FileUtils::getInstance()->removeFile(_store);
    }

    // Static and callable mid-test, so a test looping over table rows can start each row afresh.
    // It drops the objects but not the stored values, nor the Director's scenes.
    static void resetAll() {
        StateMachineController::reset();
        SceneController::reset();
        LobbyController::reset();
        HudController::reset();
        BoardController::reset();
        SSController::reset();
        NetworkController::reset();
        UserController::reset();
        PopupController::reset();
        SoundController::reset();
        ViewUtils::reset();
        AnalyticsController::reset();
        StatsController::reset();
        UserLocalStorage::reset();
        PWEventListener::removeAllListener();
        PWEventPublisher::reset();
    }

    // The counters queued since the last call, as "group,value,s1,s2,s3" (s4, s5 and the time left out).
    static std::vector<std::string> counted() {
        const std::string text = StatsController::sharedController()->serializeCounterQueue();
        std::vector<std::string> out;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('|', start);
            // The last record has no '|' after it; taking the text's end puts start past the size
            // and ends the loop.
            if (end == std::string::npos) end = text.size();
            const std::string record = text.substr(start, end - start);
            std::size_t cut = 0;
            // Stops at the fifth comma: "engage,1,install,,,,T" is cut to "engage,1,install,,".
            // With fewer commas cut becomes npos and the whole record is kept; the npos test also
            // stops cut + 1 from wrapping round to 0.
            for (int commas = 0; commas < 5 && cut != std::string::npos; ++commas) cut = record.find(',', cut + 1);
            if (!record.empty()) out.push_back(record.substr(0, cut));
            start = end + 1;
        }
        return out;
    }

    // Listeners run inside this call, so a test can check the new state on its next line.
    static void publish(const std::string& name, engine::Value value = engine::Value()) {
        PWEventPublisher::getInstance()->publishEvent(name, std::move(value));
    }

    const std::string& storePath() const { return _store; }

private:
    std::string _store;
};

using ShellFixture = ShellFixtureOn<ludo_test::EngineFixture>;

}  // namespace shell_test
