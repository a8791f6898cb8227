/*
 * Places check boxes and text fields in a test scene, drives them with simulated taps and typing,
 * and compares the events they report with the state they end in. Events are compared as plain
 * numbers, so the numeric values of the enums are part of what is tested. Only one field can hold
 * the keyboard at a time, so the text goes to the field that attached last, and attaching another
 * makes the first report its detach. Changes made from code, such as setSelected and setString,
 * report nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CheckBox.h"
#include "engine/ui/Keyboard.h"
#include "engine/ui/TextField.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

class CheckBoxTextFieldTest : public ludo_test::UiFixture {};

TEST_F(CheckBoxTextFieldTest, CheckBoxReportsUserTapsOnlyAfterTheClick) {
    auto* box = place<ui::CheckBox>("box", 100, 100, 30, 30);
    std::vector<int> events;
    // The click is noted as -1, a value no event type has, in the same list as the events, so that
    // the list shows which came first.
    box->addClickEventListener([&](Ref*) { events.push_back(-1); });
    box->addEventListener([&](Ref* sender, ui::CheckBox::EventType type) {
        EXPECT_EQ(sender, box);
        events.push_back(static_cast<int>(type));
    });

    box->setSelected(true);  // programmatic: nothing reported
    EXPECT_TRUE(events.empty());
    input.tap(Vec2(100, 100));
    input.tap(Vec2(100, 100));
    // The box was selected from code, so the first tap clears it (1) and the second sets it again
    // (0), each after its click.
    EXPECT_EQ(events, (std::vector<int>{-1, 1, -1, 0}));  // unselected 1, selected 0
    EXPECT_TRUE(box->isSelected());

    // A release outside, and a disabled box, change nothing.
    events.clear();
    input.touchBegan(1, Vec2(100, 100));
    // The press was on the box but the release is far outside its 30 by 30 area, so it is no click
    // and the selection stays.
    input.touchEnded(1, Vec2(200, 200));
    box->setEnabled(false);
    input.tap(Vec2(100, 100));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(box->isSelected());
}

TEST_F(CheckBoxTextFieldTest, TextFieldReportsTheKeyboardAsNumberedEvents) {
    auto* field = place<ui::TextField>("field", 100, 100, 120, 30);
    std::vector<int> events;
    field->addEventListener([&](Ref*, ui::TextField::EventType type) { events.push_back(static_cast<int>(type)); });

    // An action, the events it must report and the whole text afterwards. The steps share one
    // field and build on each other, so moving or removing one changes what the later ones start
    // from.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> reported;
        std::string text;
    };
    // The numbers are 0 for attach, 1 for detach, 2 for insert and 3 for delete. The second of two
    // deletes finds the text empty and reports nothing, and the line break in "k\\n" closes the
    // keyboard without becoming part of the text.
    const std::vector<Step> steps = {
        {"typing before the keyboard is up goes nowhere", [&] { keyboard->insertText("x"); }, {}, ""},
        {"a tap attaches", [&] { input.tap(Vec2(100, 100)); }, {0}, ""},
        {"a second tap changes nothing", [&] { input.tap(Vec2(100, 100)); }, {}, ""},
        {"typing inserts", [&] { keyboard->insertText("ab"); }, {2}, "ab"},
        {"delete removes one character", [&] { keyboard->deleteBackward(); }, {3}, "a"},
        {"delete twice on one letter", [&] { keyboard->deleteBackward(); keyboard->deleteBackward(); }, {3}, ""},
        {"return detaches", [&] { keyboard->insertText("k\n"); }, {2, 1}, "k"},
        {"attachWithIME attaches", [&] { field->attachWithIME(); }, {0}, "k"},
        {"didNotSelectSelf detaches", [&] { field->didNotSelectSelf(); }, {1}, "k"},
        {"setString reports nothing", [&] { field->setString("set"); }, {}, "set"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared before each step, so that only the events of this step are compared.
        events.clear();
        step.act();
        EXPECT_EQ(events, step.reported);
        EXPECT_EQ(field->getString(), step.text);
    }
}

TEST_F(CheckBoxTextFieldTest, TextFieldKeepsItsLimitsAndDropsBadInput) {
    auto* field = place<ui::TextField>("field", 100, 100, 120, 30);
    int inserts = 0;
    field->addEventListener([&](Ref*, ui::TextField::EventType type) {
        if (type == ui::TextField::EventType::INSERT_TEXT) ++inserts;
    });
    field->setMaxLength(4);
    field->setMaxLengthEnabled(true);
    ASSERT_TRUE(field->attachWithIME());

    keyboard->insertText("h\xC3\xA9");  // "hé": two characters, three bytes
    keyboard->insertText("llo");        // only two more fit
    // The limit counts characters, not bytes: two are used, so "llo" is cut to "ll" although the
    // text already takes up three bytes.
    EXPECT_EQ(field->getString(), "h\xC3\xA9ll");
    keyboard->insertText("x");          // full: nothing happens
    // One event for each insertion that changed the text, however many characters it brought; the
    // "x" that did not fit counts for nothing.
    EXPECT_EQ(inserts, 2);
    keyboard->deleteBackward();
    keyboard->deleteBackward();
    keyboard->deleteBackward();          // the two-byte character goes as one
    EXPECT_EQ(field->getString(), "h");
    // \xFF cannot occur in UTF-8 and \xC3 lacks its second byte, so nothing is left to insert and
    // no event is sent.
    keyboard->insertText("\xFF\xC3");   // no well-formed character: dropped
    EXPECT_EQ(field->getString(), "h");
    EXPECT_EQ(inserts, 2);
    field->setString("toolong");
    // The limit holds for text set from code as well: "toolong" keeps its first four characters.
    EXPECT_EQ(field->getString(), "tool");

    // A disabled field neither types nor takes the keyboard again.
    field->setEnabled(false);
    // The field was attached when it was disabled, so this shows that typing is refused by the
    // field's state and not for want of a keyboard.
    keyboard->insertText("z");
    EXPECT_EQ(field->getString(), "tool");
    field->detachWithIME();
    EXPECT_FALSE(field->attachWithIME());
    input.tap(Vec2(100, 100));
    EXPECT_FALSE(keyboard->isOpen());
}

TEST_F(CheckBoxTextFieldTest, KeyboardMovesBetweenFieldsAndLeavesWithTheScreen) {
    auto* a = place<ui::TextField>("a", 100, 100, 120, 30);
    auto* b = place<ui::TextField>("b", 100, 200, 120, 30);
    std::vector<std::string> log;
    auto watch = [&](ui::TextField* f) {
        // The field is captured by value because f is a parameter and gone once watch returns,
        // while the listener lives on. The log is captured by reference and outlives the listener
        // calls made in this test.
        f->addEventListener([&, f](Ref*, ui::TextField::EventType type) {
            log.push_back(f->getName() + std::to_string(static_cast<int>(type)));
            // A listener that writes the text back (upper-casing it) while it is told of a change.
            if (type == ui::TextField::EventType::INSERT_TEXT) f->setString(f->getString() + "!");
        });
    };
    watch(a);
    watch(b);

    input.tap(Vec2(100, 100));
    ui::Keyboard::getInstance()->insertText("q");
    input.tap(Vec2(100, 200));
    ui::Keyboard::getInstance()->insertText("w");
    // The first field is told it lost the keyboard (a1) before the second is told it has it (b0).
    // Each insert is listed once, so the setString inside the listener does not set off another
    // event.
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "a2", "a1", "b0", "b2"}));
    EXPECT_EQ(a->getString(), "q!");
    EXPECT_EQ(b->getString(), "w!");

    log.clear();
    // The listener still runs during the removal and reads the field's name, so the detach must be
    // reported while the field is alive. Nothing uses b after this.
    b->removeFromParent();  // its screen goes: the keyboard closes and says so
    EXPECT_EQ(log, (std::vector<std::string>{"b1"}));
    EXPECT_FALSE(ui::Keyboard::getInstance()->isOpen());

    // A field that is destroyed while it holds the keyboard is forgotten quietly.
    ASSERT_TRUE(a->attachWithIME());
    log.clear();
    // Takes the listener away, so that the field has nobody to tell when it goes.
    a->addEventListener(nullptr);
    scene->removeAllChildren();
    EXPECT_FALSE(ui::Keyboard::getInstance()->isOpen());
    // No field holds the keyboard any more, so this text has nowhere to go, and the call must not
    // reach for the field that was removed.
    ui::Keyboard::getInstance()->insertText("after");
}

}  // namespace
