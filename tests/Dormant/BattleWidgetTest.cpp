/*
 * Checks that the battle widget finds its callbacks by name and kind, and that a scene description
 * naming them can be built and tapped. The first test asks the widget directly, and the second
 * goes through the scene loader and a real touch.
 */
#include <gtest/gtest.h>

#include "Dormant/BattleWidget.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/InputInjector.h"
#include "support/UiFixture.h"

namespace {

class BattleWidgetTest : public ludo_test::UiFixture {};

TEST_F(BattleWidgetTest, CallbacksResolveByExactNameAndKind) {
    BattleWidget* widget = BattleWidget::create();
    EXPECT_TRUE(widget->onLocateTouchCallback("onTouch"));
    EXPECT_TRUE(widget->onLocateClickCallback("onClick"));
    EXPECT_TRUE(widget->onLocateEventCallback("onEvent"));
    // Names of other kinds, a different case, an empty name and a trailing space all fail to
    // match.
    for (const char* name : {"onTouch", "onEvent", "onclick", "", "onClick "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(widget->onLocateClickCallback(name));
    }
    EXPECT_FALSE(widget->onLocateTouchCallback("onClick"));
    EXPECT_FALSE(widget->onLocateEventCallback("onTouch"));
}

TEST_F(BattleWidgetTest, ARootNamingOnClickBuildsAndTapsHarmlessly) {
    engine::SceneLoader::registerNodeClass<BattleWidget>(BattleWidget::kClassName);
    const std::string description = R"({"format": "ludo-scene", "version": 1,
        "root": {"class": "BattleWidget", "name": "battle", "children": [
            {"kind": "button", "name": "go", "position": [100, 100], "size": [80, 40],
             "callbacks": {"click": "onClick", "touch": "onTouch"}}]}})";
    engine::Node* root = engine::SceneLoader::createNodeFromData(description);
    // Unregistering before the assertion keeps the class from staying registered for later tests
    // if the root is not what was expected.
    engine::SceneLoader::unregisterNodeClass(BattleWidget::kClassName);
    ASSERT_NE(dynamic_cast<BattleWidget*>(root), nullptr);
    scene->addChild(root);
    EXPECT_EQ(input.tapNode("battle/go"), engine::InputInjector::TapResult::TAPPED);
}

}  // namespace
