// Widget focus: one focused widget per scene, lost when the widget leaves the screen; text
// inputs take the keyboard with it as a tap would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Keyboard.h"
#include "engine/ui/TextField.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

class WidgetFocusTest : public ludo_test::UiFixture {
protected:
    // Records "<name> attach" and "<name> detach".
    ui::TextField* field(const std::string& name, float y) {
        auto* made = place<ui::TextField>(name, 150, y, 120, 30);
        made->setSizeFollowsText(false);
        made->addEventListener([this, name](Ref*, ui::TextField::EventType type) {
            if (type == ui::TextField::EventType::ATTACH_WITH_IME) calls.push_back(name + " attach");
            if (type == ui::TextField::EventType::DETACH_WITH_IME) calls.push_back(name + " detach");
        });
        return made;
    }
};

TEST_F(WidgetFocusTest, OneFocusedWidgetPerSceneLostWhenItLeaves) {
    auto* a = place<ui::Widget>("a", 50, 50, 40, 40);
    auto* b = place<ui::Widget>("b", 150, 50, 40, 40);
    EXPECT_EQ(ui::Widget::getFocusedWidget(scene), nullptr);
    a->setFocused(true);
    EXPECT_TRUE(a->isFocused());
    EXPECT_EQ(ui::Widget::getFocusedWidget(scene), a);
    b->setFocused(true);
    EXPECT_FALSE(a->isFocused());
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(ui::Widget::getFocusedWidget(scene), b);

    // Another scene keeps a focus of its own.
    RefPtr<Scene> other(Scene::create());
    auto* c = ui::Widget::create();
    other->addChild(c);
    c->setFocused(true);
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(ui::Widget::getFocusedWidget(other.get()), c);

    // Outside a scene there is no focus to take.
    RefPtr<ui::Widget> loose(ui::Widget::create());
    loose->setFocused(true);
    EXPECT_FALSE(loose->isFocused());
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(ui::Widget::getFocusedWidget(nullptr), nullptr);

    // Leaving the screen, or being unfocused, gives it up.
    b->removeFromParent();
    EXPECT_EQ(ui::Widget::getFocusedWidget(scene), nullptr);
    a->setFocused(true);
    a->setFocused(false);
    EXPECT_FALSE(a->isFocused());
    EXPECT_EQ(ui::Widget::getFocusedWidget(scene), nullptr);
    // Removed from a scene that is not running, then destroyed with its focus.
    c->removeFromParent();
    EXPECT_EQ(ui::Widget::getFocusedWidget(other.get()), nullptr);
    runFrames(1);
    EXPECT_EQ(ui::Widget::getFocusedWidget(scene), nullptr);
    EXPECT_EQ(ui::Widget::getFocusedWidget(other.get()), nullptr);
}

TEST_F(WidgetFocusTest, AFocusedTextInputTakesTheKeyboardAsATapWould) {
    ui::TextField* first = field("first", 100);
    ui::TextField* second = field("second", 200);
    auto* button = place<ui::Widget>("button", 150, 300, 60, 30);

    first->setFocused(true);
    EXPECT_TRUE(first->isAttachedWithIME());
    keyboard->insertText("ab");
    EXPECT_EQ(first->getString(), "ab");

    // A tap on the other field moves focus and keyboard; focusing a plain widget lets it go.
    input.tap(Vec2(150, 200));
    EXPECT_TRUE(second->isFocused());
    EXPECT_FALSE(first->isFocused());
    EXPECT_TRUE(second->isAttachedWithIME());
    button->setFocused(true);
    EXPECT_FALSE(keyboard->isOpen());
    EXPECT_EQ(calls, (std::vector<std::string>{"first attach", "first detach", "second attach", "second detach"}));

    // The return key keeps the focus; focusing again brings the keyboard back.
    calls.clear();
    first->setFocused(true);
    keyboard->pressReturn();
    EXPECT_TRUE(first->isFocused());
    EXPECT_FALSE(keyboard->isOpen());
    first->setFocused(true);
    EXPECT_TRUE(first->isAttachedWithIME());
    EXPECT_EQ(calls, (std::vector<std::string>{"first attach", "first detach", "first attach"}));

    // Not selected any more: focus and keyboard go. A disabled field takes the focus only.
    first->didNotSelectSelf();
    EXPECT_FALSE(first->isFocused());
    EXPECT_FALSE(keyboard->isOpen());
    second->setEnabled(false);
    second->setFocused(true);
    EXPECT_TRUE(second->isFocused());
    EXPECT_FALSE(keyboard->isOpen());
}

TEST_F(WidgetFocusTest, AnEditBoxEditsWhileFocused) {
    struct Recorder : ui::EditBoxDelegate {
        void editBoxEditingDidBegin(ui::EditBox*) override { seen.push_back("begin"); }
        void editBoxEditingDidEnd(ui::EditBox*) override { seen.push_back("end"); }
        void editBoxReturn(ui::EditBox*) override { seen.push_back("return"); }
        std::vector<std::string> seen;
    } recorder;
    auto* box = place<ui::EditBox>("box", 150, 100, 120, 30);
    box->setDelegate(&recorder);
    auto* other = place<ui::Widget>("other", 150, 300, 60, 30);

    box->setFocused(true);
    EXPECT_TRUE(box->isEditing());
    other->setFocused(true);
    EXPECT_FALSE(box->isEditing());
    input.tap(Vec2(150, 100));
    EXPECT_TRUE(box->isFocused());
    EXPECT_TRUE(box->isEditing());
    // Leaving the screen ends the editing with the focus.
    RefPtr<ui::EditBox> held(box);
    box->removeFromParent();
    EXPECT_FALSE(box->isFocused());
    EXPECT_FALSE(keyboard->isOpen());
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"begin", "end", "begin", "end"}));
    box->setDelegate(nullptr);
}

}  // namespace
