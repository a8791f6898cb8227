/*
 * Drives the input injector against a loaded sample scene, to show that its taps, fingers and keys
 * take the same route as real input. Set-up loads the scene and hangs a click recorder on five
 * buttons, each logging its own path. The tests then compare what the injector returns with what
 * the buttons heard, two results that may differ: a tap can be delivered without any button
 * clicking. The log must be cleared between taps that are checked separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/EventDispatcher.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/NodePath.h"
#include "support/UiFixture.h"

using namespace engine;
using TapResult = InputInjector::TapResult;

namespace {

class InputInjectorTest : public ludo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        sample = SceneLoader::createNode("uiSample.csb");
        // A fatal failure during set-up makes gtest skip the test body, so the tests can use
        // sample without checking it.
        ASSERT_NE(sample, nullptr);
        scene->addChild(sample);
        for (const char* path : {"mainMenu/button1", "mainMenu/button2", "list/item1", "list/item3",
                                 "hiddenPanel/hiddenBtn"}) {
            auto* button = static_cast<ui::Widget*>(findNodeByPath(sample, path));
            ASSERT_NE(button, nullptr) << path;
            // The path is captured by value as a pointer to a string literal, which lives as long
            // as the program, so the handler may keep it after the loop.
            button->addClickEventListener([this, path](Ref*) { clicks.push_back(path); });
        }
    }
    Node* sample = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(InputInjectorTest, TapsLoadedNodesByPathAsAFingerWould) {
    // The result and the click stand in separate columns because TAPPED only says that a touch was
    // sent at the node. The disabled button and the item scrolled out of sight are both TAPPED,
    // yet nothing clicks.
    const struct {
        const char* path;
        TapResult result;
        const char* clicked;  // "" when the tap reaches no click handler
    } cases[] = {
        {"root/mainMenu/button1", TapResult::TAPPED, "mainMenu/button1"},
        {"mainMenu/button1", TapResult::TAPPED, "mainMenu/button1"},     // first name found anywhere
        {"/root/mainMenu/button1", TapResult::TAPPED, "mainMenu/button1"},
        {"/mainMenu/button1", TapResult::MISSING, ""},                   // anchored at the scene
        {"root/mainMenu/button2", TapResult::TAPPED, ""},                // disabled: no click
        {"root/list/item1", TapResult::TAPPED, "list/item1"},            // content of a scroll view
        {"root/list/item3", TapResult::TAPPED, ""},                      // scrolled out of sight
        {"root/hiddenPanel/hiddenBtn", TapResult::HIDDEN, ""},
        {"root/mainMenu/nothing", TapResult::MISSING, ""},
        {"root//button1", TapResult::MISSING, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        clicks.clear();
        // The tap in the message is made only when the comparison fails, as gtest evaluates
        // streamed text for failed checks alone.
        EXPECT_EQ(input.tapNode(c.path), c.result) << InputInjector::describe(input.tapNode(c.path));
        // The tap above has already logged its click, so the log is emptied and the tap repeated
        // to count exactly one.
        clicks.clear();
        input.tapNode(c.path);
        EXPECT_EQ(clicks, std::string(c.clicked).empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.clicked});
    }

    // A node that covers the button takes the tap: the injector goes through hit-testing.
    auto* cover = place<ui::Button>("cover", 150, 300, 200, 100);
    clicks.clear();
    // Still TAPPED, although the cover took the touch and the button logged nothing.
    EXPECT_EQ(input.tapNode("root/mainMenu/button1"), TapResult::TAPPED);
    EXPECT_TRUE(clicks.empty());
    cover->removeFromParent();

    // Here the path is resolved from a given node. With the cover gone the click arrives again, so
    // the cover was what stopped it.
    EXPECT_EQ(input.tapNode(sample, "mainMenu/button1"), TapResult::TAPPED);
    EXPECT_EQ(clicks, (std::vector<std::string>{"mainMenu/button1"}));
}

TEST_F(InputInjectorTest, TapsAfterAFrameSoAPendingSceneIsRunning) {
    Scene* next = Scene::create();
    ui::Button* button = place<ui::Button>("start", 100, 100, 50, 50, next);
    int clicked = 0;
    button->addClickEventListener([&](Ref*) { ++clicked; });
    Director::getInstance()->replaceScene(next);  // applied at the end of the next frame
    Director::getInstance()->getScheduler()->performFunctionInUIThread([] {});

    // "start" exists only in the scene that is still waiting to be run. Finding it means that
    // tapNode() let a frame pass before looking up the path.
    EXPECT_EQ(input.tapNode("start"), TapResult::TAPPED);
    EXPECT_EQ(clicked, 1);

    Director::getInstance()->reset();
    // With no scene running the answer is NO_SCENE, distinct from the MISSING given for an unknown
    // path.
    EXPECT_EQ(input.tapNode("start"), TapResult::NO_SCENE);
}

TEST_F(InputInjectorTest, FingersAndKeysGoThroughTheDispatcher) {
    std::vector<std::string> keys;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) {
        keys.push_back(code == EventKeyboard::KeyCode::KEY_BACK ? "back down" : "other down");
    };
    listener->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        keys.push_back(code == EventKeyboard::KeyCode::KEY_BACK ? "back up" : "other up");
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, sample);
    input.pressBack();
    // One pressBack() delivers both halves of the key press, down before up.
    EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up"}));

    // Moves and ends of a finger that is not down are dropped; each finger is its own touch.
    auto* button = static_cast<ui::Button*>(findNodeByPath(sample, "mainMenu/button1"));
    record(button);
    input.touchMoved(3, Vec2(150, 300));
    input.touchEnded(3, Vec2(150, 300));
    // Finger 3 never began, so neither its move nor its end may reach the button, even though the
    // point lies on it.
    EXPECT_TRUE(calls.empty());
    input.touchBegan(1, Vec2(150, 300));
    input.touchBegan(2, Vec2(150, 300));  // kept from below by the button, which follows finger 1 only
    EXPECT_TRUE(input.isDown(1));
    input.touchEnded(2, Vec2(10, 10));
    input.touchEnded(1, Vec2(150, 300));
    EXPECT_FALSE(input.isDown(1));
    // Finger 2 was lifted first, at (10, 10), off the button. Had the button followed it, a second
    // "began" and a cancel would stand in this list.
    EXPECT_EQ(calls, (std::vector<std::string>{"button1 began", "button1 ended", "button1 click"}));
}

}  // namespace
