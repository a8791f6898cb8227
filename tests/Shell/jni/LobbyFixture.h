#pragma once

// The lobby page built as the main scene builds it, in a running scene with the popup stack and
// the game's sprite sheets, against the recording host classes (the device answers that it is
// connected unless a test says otherwise). Taps go through the input injector; time is the
// virtual clock, driven in frames of 1/30 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Constants.h"
#include "Popups/PopupController.h"
#include "Profile/Reward.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "Shell/LobbyController.h"
#include "Shell/LobbyPage.h"
#include "Shell/ShellFixture.h"
#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/ui/InputInjector.h"
#include "engine/ui/Text.h"
#include "support/FrameDriver.h"
#include "support/jvm/HostJvm.h"

namespace lobby_test {

inline const char* const kConnected = "org/hostshell/app/DeviceInfoInterface.isConnected";

class Lobby : public shell_test::ShellFixtureOn<test_support::HostJvmTest> {
protected:
    void SetUp() override {
        ShellFixtureOn::SetUp();
        setAnswer(kConnected, "true");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        prepareScene();
        engine::setPlaybackObserver([this](const engine::AudioPlayback& p) { sounds.push_back(p.file); });
    }
    void TearDown() override {
        engine::setPlaybackObserver(nullptr);
        if (page) page->removeFromParent();
        resetAll();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ShellFixtureOn::TearDown();
    }
    // The popup stack over the scene and a player with coins to spend.
    void prepareScene() {
        scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);
        UserController::sharedController()->getCurrentUser()->setCoins(100000);
    }
    // The page gone and every controller fresh, as after a soft restart (the store stays).
    void startOver() {
        if (page) page->removeFromParent();
        page = nullptr;
        resetAll();
        prepareScene();
    }
    // Builds the page as the main scene does and enters it.
    void enter() {
        page = LobbyController::sharedController()->createLobby();
        ASSERT_NE(page, nullptr);
        page->initChildren();
        scene->addChild(page);
        frames(1);
        counted();
        hostCalls();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) test_support::driveFrame(1.f / 30.f);
    }
    void wait(float seconds) { frames(static_cast<int>(seconds * 30.f + 0.5f)); }
    engine::Node* node(const std::string& path) {
        engine::Node* at = page;
        std::size_t start = 0;
        while (at && start <= path.size()) {
            const std::size_t cut = path.find('/', start);
            const std::string name = path.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
            engine::Node* next = at->getChildByName(name);
            if (!next && at == page) {
                if (engine::Node* root = page->getChildByName(NodeNames::ROOT_NODE)) next = root->getChildByName(name);
            }
            at = next;
            if (cut == std::string::npos) break;
            start = cut + 1;
        }
        return at;
    }
    engine::InputInjector::TapResult tap(const std::string& path) {
        engine::Node* target = node(path);
        return target ? input.tapNode(target) : engine::InputInjector::TapResult::MISSING;
    }
    template <typename T>
    static T* top() {
        PopupController* popups = PopupController::sharedController();
        return dynamic_cast<T*>(popups->getPopup(popups->getOpenCount()));
    }
    // A reward carrying the queue's reference.
    static Reward* reward(int potions, std::int64_t coins, int xp) {
        auto* r = new Reward();
        r->initialize(potions, coins, xp);
        return r;
    }
    static User* user() { return UserController::sharedController()->getCurrentUser(); }
    static std::string text(engine::Node* n) {
        auto* t = dynamic_cast<engine::ui::Text*>(n);
        return t ? t->getString() : "<none>";
    }

    bool played(const std::string& file) const {
        return std::find(sounds.begin(), sounds.end(), "Sound/" + file) != sounds.end() ||
               std::find(sounds.begin(), sounds.end(), file) != sounds.end();
    }

    std::vector<std::string> sounds;
    engine::Scene* scene = nullptr;
    LobbyPage* page = nullptr;
    engine::InputInjector input;
};

}  // namespace lobby_test
