/*
 * Checks that cloning a widget yields a new widget with no parent, the same properties and
 * children of its own. The first test builds one button with a small child tree, compares the
 * clone with the values that were set, then edits and taps the clone to show that nothing is
 * shared with the original. The second runs a table of widget kinds, pairing a factory with a
 * check that is handed the clone and never the model. In both, the model is fully set up before
 * clone() is called, because the checks expect its state at that moment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/2d/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

class CloneTest : public ludo_test::UiFixture {};

TEST_F(CloneTest, ACloneIsADeepIndependentCopyThatTakesTouchesOfItsOwn) {
    ui::Button* row = ui::Button::create("row.png", "row_down.png");
    row->setName("sampleRow");
    row->setTag(4);
    row->setContentSize(Size(100, 30));
    row->setPosition(50, 50);
    row->setScale(1.5f);
    row->setRotation(10.f);
    row->setOpacity(120);
    row->setColor(Color3B(1, 2, 3));
    row->setLocalZOrder(3);
    row->setActionTag(2);
    row->setTitleText("title");
    ui::Text* label = ui::Text::create("word", "", 12.f);
    label->setName("text");
    row->addChild(label);
    Node* group = Node::create();
    group->setName("group");
    Sprite* icon = Sprite::create();
    icon->setName("icon");
    group->addChild(icon);
    // Added after the label but with a lower z order, so the group has to come first among the
    // children. The later check on child 0 therefore covers the sorted order, not the order of the
    // addChild calls.
    row->addChild(group, -1);
    // Holds the sender of each click, which tells a click on the copy from one on the original.
    // The listener captures it by reference, so it must outlive the taps below.
    std::vector<Ref*> clicked;
    row->addClickEventListener([&](Ref* sender) { clicked.push_back(sender); });

    // clone() returns a base pointer and the cast is unchecked; it is valid because the copy has
    // the same kind as row.
    auto* copy = static_cast<ui::Button*>(row->clone());
    // ASSERT rather than EXPECT, since the lines below dereference the pointer and a null must end
    // the test here.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getName(), "sampleRow");
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_EQ(copy->getContentSize(), Size(100, 30));
    EXPECT_EQ(copy->getPosition(), Vec2(50, 50));
    EXPECT_FLOAT_EQ(copy->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getRotation(), 10.f);
    EXPECT_EQ(copy->getOpacity(), 120);
    EXPECT_EQ(copy->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(copy->getLocalZOrder(), 3);
    EXPECT_EQ(copy->getActionTag(), 2);
    EXPECT_EQ(copy->getTitleText(), "title");
    EXPECT_EQ(copy->getPressedTextureName(), "row_down.png");

    // The children are copies in the same order, not the originals.
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    auto* copiedLabel = static_cast<ui::Text*>(copy->getChildByName("text"));
    ASSERT_NE(copiedLabel, nullptr);
    EXPECT_NE(copiedLabel, label);
    EXPECT_EQ(copiedLabel->getString(), "word");
    EXPECT_EQ(copy->getChildren()[0]->getName(), "group");
    ASSERT_NE(copy->getChildByName("group")->getChildByName("icon"), nullptr);
    // The name alone could belong to a plain node; a non-null asSprite() shows that the grandchild
    // was copied as a sprite.
    EXPECT_NE(copy->getChildByName("group")->getChildByName("icon")->asSprite(), nullptr);
    // Writes to the copy and reads the original, which would read "changed" too if the two shared
    // one label.
    copiedLabel->setString("changed");
    EXPECT_EQ(label->getString(), "word");

    // Its own listener: a tap on the copy reports the copy.
    scene->addChild(copy);
    // The copy inherited the 10 degree turn and the 1.5 scale; both are undone so that the tap
    // meets a plain upright button at its copied position (50, 50).
    copy->setRotation(0.f);
    copy->setScale(1.f);
    // The original was never added to the scene, so only the copy can be hit. A single entry equal
    // to the copy proves that the callback was carried over and receives the clone as its sender.
    input.tap(Vec2(50, 50));
    EXPECT_EQ(clicked, (std::vector<Ref*>{copy}));
}

TEST_F(CloneTest, EachKindCopiesItsOwnProperties) {
    // The kind serves twice, as the trace label and as the expected getKindName(). Since make
    // returns the base pointer, each factory lambda can return its own widget type and have it
    // converted.
    struct Case {
        const char* kind;
        std::function<ui::Widget*()> make;
        std::function<void(ui::Widget*)> check;
    };
    const std::vector<Case> cases = {
        {"text",
         [] {
             auto* t = ui::Text::create("a line", "fonts/bold.ttf", 14.f);
             t->setTextColor(Color4B(1, 2, 3, 4));
             return t;
         },
         [](ui::Widget* w) {
             auto* t = static_cast<ui::Text*>(w);
             EXPECT_EQ(t->getString(), "a line");
             EXPECT_EQ(t->getFontName(), "fonts/bold.ttf");
             EXPECT_FLOAT_EQ(t->getFontSize(), 14.f);
             EXPECT_EQ(t->getTextColor(), Color4B(1, 2, 3, 4));
         }},
        {"textfield",
         [] {
             auto* f = ui::TextField::create("Name", "", 12.f);
             f->setMaxLength(5);
             f->setMaxLengthEnabled(true);
             // Three characters fit within the limit of 5, so the text is expected back uncut.
             f->setString("abc");
             return f;
         },
         [](ui::Widget* w) {
             auto* f = static_cast<ui::TextField*>(w);
             EXPECT_EQ(f->getPlaceholder(), "Name");
             EXPECT_EQ(f->getMaxLength(), 5);
             EXPECT_EQ(f->getString(), "abc");
             EXPECT_FALSE(f->isAttachedWithIME());
         }},
        {"checkbox",
         [] {
             auto* c = ui::CheckBox::create("bg.png", "x.png");
             c->setSelected(true);
             c->setEnabled(false);
             return c;
         },
         [](ui::Widget* w) {
             auto* c = static_cast<ui::CheckBox*>(w);
             EXPECT_TRUE(c->isSelected());
             EXPECT_FALSE(c->isEnabled());
             EXPECT_EQ(c->getBackgroundTextureName(), "bg.png");
         }},
        {"scrollview",
         [] {
             auto* v = ui::ScrollView::create();
             v->setContentSize(Size(100, 50));
             v->setInnerContainerSize(Size(100, 300));
             v->setBounceEnabled(true);
             v->setDirection(ui::ScrollView::Direction::HORIZONTAL);
             Node* item = Node::create();
             v->addChild(item, 0, "item");
             return v;
         },
         [](ui::Widget* w) {
             auto* v = static_cast<ui::ScrollView*>(w);
             EXPECT_EQ(v->getInnerContainerSize(), Size(100, 300));
             // View height 50 minus content height 300 gives -250, the offset at which the top of
             // the content shows.
             EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, -250.f);
             EXPECT_TRUE(v->isBounceEnabled());
             EXPECT_EQ(v->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
             // A failed ASSERT returns from this lambda only, so the loop still goes on to the
             // next kind.
             ASSERT_NE(v->getChildByName("item"), nullptr);
             EXPECT_EQ(v->getChildByName("item")->getParent(), v->getInnerContainer());
             // The item was added through the view but lives in the inner container, and the clone
             // must rebuild that nesting: one item in the container, one container in the view. A
             // container copied as an extra child would make the view's count 2.
             EXPECT_EQ(v->getInnerContainer()->getChildrenCount(), 1u);
             EXPECT_EQ(v->getChildrenCount(), 1u);  // the container alone
         }},
        {"panel",
         [] {
             auto* p = ui::Layout::create();
             p->setBackgroundColorEnabled(true);
             p->setBackgroundColor(Color3B(9, 9, 9));
             p->setClippingEnabled(true);
             return p;
         },
         [](ui::Widget* w) {
             auto* p = static_cast<ui::Layout*>(w);
             EXPECT_TRUE(p->isBackgroundColorEnabled());
             EXPECT_EQ(p->getBackgroundColor(), Color3B(9, 9, 9));
             EXPECT_TRUE(p->isClippingEnabled());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ui::Widget* model = c.make();
        ui::Widget* copy = model->clone();
        // Unlike an ASSERT inside a check, this one ends the whole test, so the kinds after a null
        // clone do not run.
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getKindName(), c.kind);
        c.check(copy);
    }
}

}  // namespace
