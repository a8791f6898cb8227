/*
 * Follows an edit box from gaining the keyboard to losing it, through the calls its delegate
 * receives. The fixture puts one box on the scene with a delegate that logs calls as strings, and
 * the tests drive it by taps, by the fake keyboard or by its own methods. Comparing the whole log
 * checks order and absence at once, so a test clears it before each new phase.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Keyboard.h"
#include "support/UiFixture.h"

using namespace engine;
using Calls = std::vector<std::string>;

namespace {

struct RecordingDelegate : ui::EditBoxDelegate {
    void editBoxEditingDidBegin(ui::EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(ui::EditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(ui::EditBox*, const std::string& text) override { calls.push_back("changed " + text); }
    void editBoxReturn(ui::EditBox*) override { calls.push_back("return"); }
    Calls calls;
};

class EditBoxTest : public ludo_test::UiFixture {
protected:
    // The base set-up runs first because the box is then added to the fixture's scene.
    void SetUp() override {
        UiFixture::SetUp();
        box = ui::EditBox::create(Size(200, 30), Scale9Sprite::create());
        box->setPosition(150, 100);
        box->setDelegate(&delegate);
        scene->addChild(box);
    }
    ui::EditBox* box = nullptr;
    RecordingDelegate delegate;
};

TEST_F(EditBoxTest, DelegateHearsBeginChangesEndThenReturn) {
    input.tap(Vec2(150, 100));
    keyboard->insertText("hi");
    keyboard->deleteBackward();
    keyboard->pressReturn();
    // Each change reports the whole text, not the typed part: "hi", then "h" after the deletion.
    // Return closes the editing first, so "end" comes before "return".
    EXPECT_EQ(delegate.calls, (Calls{"begin", "changed hi", "changed h", "end", "return"}));
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "h");

    // Losing the keyboard another way ends editing without a return; setText tells nothing.
    delegate.calls.clear();
    ASSERT_TRUE(box->openKeyboard());
    box->closeKeyboard();
    box->setText("set");
    EXPECT_EQ(delegate.calls, (Calls{"begin", "end"}));
    EXPECT_EQ(box->getText(), "set");
}

TEST_F(EditBoxTest, SettingsLimitTheTextAndShapeTheReturnKey) {
    box->setMaxLength(3);
    box->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
    ASSERT_TRUE(box->openKeyboard());
    // The insert is cut to fit the limit of 3, giving "abc". The "e" that follows finds no room
    // and changes nothing, so the log holds a single change.
    keyboard->insertText("abcd");
    keyboard->insertText("e");
    EXPECT_EQ(box->getText(), "abc");
    EXPECT_EQ(delegate.calls, (Calls{"begin", "changed abc"}));

    // The multi-line mode types a line break on return and keeps editing.
    delegate.calls.clear();
    // Zero lifts the limit; the line break below makes the text four characters long, which a
    // limit of 3 would refuse. The box is still editing from openKeyboard() above, so both
    // settings take effect in the middle of a session.
    box->setMaxLength(0);
    box->setInputMode(ui::EditBox::InputMode::ANY);
    keyboard->pressReturn();
    EXPECT_EQ(delegate.calls, (Calls{"changed abc\n"}));
    EXPECT_TRUE(box->isEditing());

    // The background follows the box; the box leaving the screen ends editing.
    box->setContentSize(Size(120, 40));
    EXPECT_EQ(box->getBackgroundSprite()->getContentSize(), Size(120, 40));
    delegate.calls.clear();
    box->removeFromParent();
    // Removal reports an end but no return, as no return key was pressed.
    EXPECT_EQ(delegate.calls, (Calls{"end"}));

    // A background frame the cache lacks gives a box without one.
    ui::EditBox* plain = ui::EditBox::create(Size(100, 20), "missing.9.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getBackgroundSprite(), nullptr);
}

TEST_F(EditBoxTest, DisabledBoxDoesNotEdit) {
    box->setEnabled(false);
    input.tap(Vec2(150, 100));
    EXPECT_FALSE(box->openKeyboard());
    // Neither the tap nor openKeyboard() started an edit, so the typed text has no receiver and
    // the log stays empty.
    keyboard->insertText("x");
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_EQ(box->getText(), "");
}

}  // namespace
