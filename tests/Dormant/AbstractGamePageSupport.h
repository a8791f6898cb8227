#pragma once

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/ViewUtils.h"
#include "Dormant/AbstractGamePage.h"
#include "Dormant/RoomPage.h"
#include "Profile/StatsController.h"
#include "Views/BoardTestSupport.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SceneLoader.h"
#include "support/ClockGuard.h"
#include "support/TestFiles.h"

namespace dormant_test {

// A dormant board page built from the shipped scene in the order the main scene builds pages,
// on screen in a running scene, with the board fixture's records (bus events, sounds, game
// messages on the recording connection).
template <typename PageType>
class BoardPageFixture : public board_test::BoardFixture {
protected:
    void TearDown() override {
        if (!savedSearchPaths.empty()) engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
        if (page) page->removeFromParent();
        page.reset();
        StatsController::reset();
        BoardFixture::TearDown();
        // A picture download still out would never be answered (the director's reset drops its
        // answer) and would count as pending in later tests.
        engine::HttpClient::destroyInstance();
    }

    // Construction, init, the extras copied in, initChildren; then on screen.
    PageType* openPage(const PageExtra& extra) {
        page = engine::RefPtr<PageType>::adopt(new PageType());
        EXPECT_TRUE(page->init());
        page->pageExtra = extra;
        page->initChildren();
        scene->addChild(page.get());
        runFrames(1);
        return page.get();
    }

    // From now on the scene is the shipped one without the nodes at these "/"-separated paths
    // below its root.
    void useSceneWithout(const std::vector<std::string>& paths) {
        std::ifstream in(engine::SceneLoader::fullPathForScene("maingame.csb"));
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str());
        ASSERT_FALSE(doc.HasParseError());
        for (const std::string& path : paths) ASSERT_TRUE(prune(doc["root"], path)) << path;
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
        test_support::writeFile(folder.path() / "scenes" / "maingame.csb.json", out.GetString());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        if (savedSearchPaths.empty()) savedSearchPaths = files->getSearchPaths();
        files->addSearchPath(folder.path().string() + "/", true);
    }

    void dropPage() {
        page->removeFromParent();
        page.reset();
    }

    // The node at a "/"-separated path below the page's root.
    engine::Node* node(const std::string& path) const {
        engine::Node* n = page ? page->rootNode : nullptr;
        std::stringstream parts(path);
        std::string name;
        while (n && std::getline(parts, name, '/')) n = n->getChildByName(name);
        return n;
    }

    template <typename T>
    T* nodeAs(const std::string& path) const {
        return dynamic_cast<T*>(node(path));
    }

    engine::InputInjector::TapResult tapPage(const std::string& path) { return input.tapNode(page->rootNode, path); }

    engine::Sprite* dice(LudoColor c) const { return nodeAs<engine::Sprite>(word(c) + "Player/dice"); }

    static std::string word(LudoColor c) { return ViewUtils::getLudoColorAsString(c); }

    static engine::SpriteFrame* frame(const std::string& name) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }

    // One frame that starts the actions just run, then `seconds` in frames of 0.05 s.
    void advance(float seconds) {
        runFrames(1, 0.f);
        runFrames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f);
    }

    int diceResults() const { return static_cast<int>(eventsNamed(Events::EVENT_PLAYER_DICE_RESULT).size()); }

    engine::RefPtr<PageType> page;

private:
    static bool prune(rapidjson::Value& node, const std::string& path) {
        const std::size_t slash = path.find('/');
        const std::string name = path.substr(0, slash);
        if (!node.HasMember("children")) return false;
        rapidjson::Value& children = node["children"];
        for (auto it = children.Begin(); it != children.End(); ++it) {
            if (!it->HasMember("name") || name != (*it)["name"].GetString()) continue;
            if (slash == std::string::npos) {
                children.Erase(it);
                return true;
            }
            return prune(*it, path.substr(slash + 1));
        }
        return false;
    }

    test_support::TestFolder folder{"dormant"};
    std::vector<std::string> savedSearchPaths;
    // Each frame moves the shared virtual time; it goes back with the test.
    test_support::ClockGuard clockGuard;
};

class GamePageFixture : public BoardPageFixture<AbstractGamePage> {
protected:
    AbstractGamePage* makePage(BattleMode mode = Mode::BOTS) {
        PageExtra extra;
        extra.battleMode = mode;
        extra.players = 4;
        return openPage(extra);
    }
};

class RoomPageFixture : public BoardPageFixture<RoomPage> {
protected:
    RoomPage* makePage(int players = 4, int amount = 0) {
        PageExtra extra;
        extra.players = players;
        extra.amount = amount;
        return openPage(extra);
    }
};

}  // namespace dormant_test
