/*
 * Checks a loading bar that takes over an existing node and resizes some of its children to match
 * a percentage. Handing the node to initialise moves it under the bar, and each later setPercent
 * clamps the value, stretches the direct children whose names start with "scale9" along one axis
 * and writes the whole percent into the text. The second test covers ownership during that move,
 * when the old parent holds the last reference. The bars themselves are kept in RefPtrs, while the
 * nodes are plain pointers kept alive by their parents.
 */
#include <gtest/gtest.h>

#include <string>

#include "Dormant/PWLoadingBar.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

using LoadingBar = ludo_test::EngineFixture;

engine::Node* piece(engine::Node* parent, const std::string& name, float w, float h) {
    engine::Node* node = engine::Node::create();
    node->setName(name);
    node->setContentSize(engine::Size(w, h));
    parent->addChild(node);
    return node;
}

// Mixes pieces that must follow the percentage with nodes that must not: one of another name and
// one a level deeper.
TEST_F(LoadingBar, PiecesFollowTheClampedPercentAndTheTextItsWholePart) {
    engine::Node* parent = engine::Node::create();
    engine::Node* frame = engine::Node::create();
    parent->addChild(frame);
    // Starts with no width yet must end as wide as its sibling, so the full length of 200 comes
    // from the other piece and not from each piece's own size.
    engine::Node* empty = piece(frame, "scale9a", 0.f, 0.f);
    engine::Node* first = piece(frame, "scale9b", 200.f, 10.f);
    engine::Node* other = piece(frame, "back", 50.f, 10.f);
    engine::Node* deep = piece(first, "scale9deep", 30.f, 10.f);
    engine::ui::Text* text = engine::ui::Text::create();
    text->setName("percent");
    frame->addChild(text);
    engine::RefPtr<PWLoadingBar> bar(PWLoadingBar::create());
    bar->initialise(frame, 0);
    EXPECT_EQ(frame->getParent(), bar.get());

    struct Case {
        float given;
        float stored;
        float width;
        const char* shown;
    };
    // 150 is stored as 100 and -5 as 0. For 37.8 the width is 200 * 0.378 = 75.6, while the text
    // drops the fraction and shows 37%; likewise 99.9 does not round up to 100%.
    for (const Case& c : {Case{150.f, 100.f, 200.f, "100%"}, Case{-5.f, 0.f, 0.f, "0%"}, Case{99.9f, 99.9f, 199.8f, "99%"},
                          Case{37.8f, 37.8f, 75.6f, "37%"}}) {
        bar->setPercent(c.given);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.stored) << c.given;
        EXPECT_NEAR(first->getContentSize().width, c.width, 1e-3) << c.given;
        EXPECT_NEAR(empty->getContentSize().width, c.width, 1e-3) << c.given;  // resized too
        EXPECT_FLOAT_EQ(first->getContentSize().height, 10.f);
        EXPECT_EQ(text->getString(), c.shown);
    }
    EXPECT_FLOAT_EQ(other->getContentSize().width, 50.f);
    EXPECT_FLOAT_EQ(deep->getContentSize().width, 30.f);  // grandchildren are not pieces

    // Vertical, and a node without pieces or text.
    engine::Node* column = engine::Node::create();
    engine::Node* tall = piece(column, "scale9", 10.f, 80.f);
    engine::RefPtr<PWLoadingBar> vertical(PWLoadingBar::create());
    // The 1 selects the vertical direction: 25% of 80 makes the height 20 and leaves the width
    // alone.
    vertical->initialise(column, 1);
    vertical->setPercent(25.f);
    EXPECT_FLOAT_EQ(tall->getContentSize().height, 20.f);
    EXPECT_FLOAT_EQ(tall->getContentSize().width, 10.f);
    engine::RefPtr<PWLoadingBar> bare(PWLoadingBar::create());
    bare->initialise(engine::Node::create(), 0);
    bare->setPercent(50.f);
    EXPECT_FLOAT_EQ(bare->getPercent(), 50.f);
}

// Moving the node takes it away from the parent that holds its last reference, so the bar must
// hold it first or it would be destroyed halfway through.
TEST_F(LoadingBar, TheAdoptedNodeHeldOnlyByItsParentSurvivesTheMove) {
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    engine::Node* frame = engine::Node::create();
    parent->addChild(frame);
    engine::Node* fill = piece(frame, "scale9", 40.f, 4.f);
    // No frame has run since: drain what a frame would, so only the parent holds the node.
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_EQ(frame->getReferenceCount(), 1u);
    engine::RefPtr<PWLoadingBar> bar(PWLoadingBar::create());
    bar->initialise(frame, 0);
    parent->addChild(bar.get());
    EXPECT_EQ(frame->getParent(), bar.get());
    EXPECT_EQ(bar->getParent(), parent.get());
    bar->setPercent(50.f);
    EXPECT_FLOAT_EQ(fill->getContentSize().width, 20.f);
}

}  // namespace
