#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "support/UiFixture.h"

using namespace engine;
using Calls = std::vector<std::string>;

namespace {

class ScrollViewTest : public ludo_test::UiFixture {
protected:
    // A 300 x 100 view at the bottom left of the screen over content of the given size.
    ui::ScrollView* makeView(const Size& content) {
        auto* view = ui::ScrollView::create();
        view->setAnchorPoint(Vec2::ZERO);
        view->setContentSize(Size(300, 100));
        view->setInnerContainerSize(content);
        scene->addChild(view);
        return view;
    }
    float containerY(ui::ScrollView* view) { return view->getInnerContainerPosition().y; }
    // A drag on the view's own area, by the finger's travel.
    void dragBy(const Vec2& travel, int steps = 4) { input.drag(Vec2(150, 50), Vec2(150, 50) + travel, steps); }
};

TEST_F(ScrollViewTest, DraggingMovesTheContentWithinItsBounds) {
    ui::ScrollView* view = makeView(Size(300, 400));
    EXPECT_FLOAT_EQ(containerY(view), -300.f);  // the top of the content shows first

    const struct {
        Vec2 travel;
        float y;
    } drags[] = {
        {{0, 40}, -260.f},     // up: later content comes into view
        {{0, 1000}, 0.f},      // stops with the bottom of the content showing
        {{0, -120}, -120.f},
        {{0, -1000}, -300.f},  // and with its top showing
        {{80, 30}, -270.f},    // a vertical view ignores sideways travel
    };
    for (const auto& d : drags) {
        dragBy(d.travel);
        EXPECT_FLOAT_EQ(containerY(view), d.y) << "travel " << d.travel.x << "," << d.travel.y;
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, 0.f);
        EXPECT_FALSE(view->isDragging());
    }

    view->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    view->setInnerContainerSize(Size(600, 100));
    dragBy(Vec2(-100, 50));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -100.f);
    dragBy(Vec2(-1000, 0));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -300.f);

    view->setDirection(ui::ScrollView::Direction::NONE);
    dragBy(Vec2(100, 0));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -300.f);
}

TEST_F(ScrollViewTest, BounceLetsTheContentOvershootAtHalfSpeedThenSlidesBack) {
    ui::ScrollView* view = makeView(Size(300, 400));
    view->setBounceEnabled(true);

    input.touchBegan(1, Vec2(150, 50));
    input.touchMoved(1, Vec2(150, 10));  // 40 down from the top bound
    EXPECT_TRUE(view->isDragging());
    EXPECT_FLOAT_EQ(containerY(view), -320.f);
    input.touchMoved(1, Vec2(150, -990));  // never more than a quarter of the view
    EXPECT_FLOAT_EQ(containerY(view), -325.f);
    input.touchEnded(1, Vec2(150, -990));

    EXPECT_TRUE(view->isBouncingBack());
    runFrames(3, 0.05f);
    EXPECT_GT(containerY(view), -325.f);
    EXPECT_LT(containerY(view), -300.f);
    runFrames(4, 0.05f);
    EXPECT_FLOAT_EQ(containerY(view), -300.f);
    EXPECT_FALSE(view->isBouncingBack());
}

TEST_F(ScrollViewTest, JumpsAndShortContent) {
    ui::ScrollView* view = makeView(Size(300, 400));
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(containerY(view), 0.f);
    view->jumpToTop();
    EXPECT_FLOAT_EQ(containerY(view), -300.f);

    // Content shorter than the view sits at its top and does not move.
    view->setInnerContainerSize(Size(300, 60));
    EXPECT_FLOAT_EQ(containerY(view), 40.f);
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(containerY(view), 40.f);
    dragBy(Vec2(0, -50));
    EXPECT_FLOAT_EQ(containerY(view), 40.f);

    // A container anchored elsewhere keeps the same bounds for its edges.
    view->setInnerContainerSize(Size(300, 400));
    view->getInnerContainer()->setAnchorPoint(Vec2(0.5f, 0.5f));
    view->jumpToTop();
    EXPECT_FLOAT_EQ(containerY(view), -300.f + 200.f);
}

TEST_F(ScrollViewTest, DraggingFromAChildButtonScrollsAndCancelsItsClick) {
    ui::ScrollView* view = makeView(Size(300, 400));
    // Content y 350 is at view y 50 while the top shows; content y 150 lies below the view.
    ui::Button* shown = place<ui::Button>("shown", 150, 350, 280, 40, view);
    ui::Button* clipped = place<ui::Button>("clipped", 150, 150, 280, 40, view);
    record(shown);
    record(clipped);
    EXPECT_EQ(view->getChildByName("shown"), shown);
    EXPECT_EQ(shown->getParent(), view->getInnerContainer());

    input.tap(Vec2(150, 50));
    EXPECT_EQ(calls, (Calls{"shown began", "shown ended", "shown click"}));

    // A small wobble keeps the press; a real drag takes it over.
    calls.clear();
    input.touchBegan(1, Vec2(150, 50));
    input.touchMoved(1, Vec2(150, 53));
    EXPECT_TRUE(shown->isHighlighted());
    EXPECT_FLOAT_EQ(containerY(view), -300.f);
    input.touchMoved(1, Vec2(150, 63));
    EXPECT_FALSE(shown->isHighlighted());
    EXPECT_FLOAT_EQ(containerY(view), -290.f);
    input.touchEnded(1, Vec2(150, 63));
    EXPECT_EQ(calls, (Calls{"shown began", "shown moved", "shown moved", "shown canceled"}));

    // Outside the view a child takes no touches.
    calls.clear();
    view->jumpToTop();
    input.tap(Vec2(150, -150));
    EXPECT_TRUE(calls.empty());
    (void)clipped;
}

class CountingView : public ui::ScrollView {
public:
    ENGINE_CREATE_FUNC(CountingView)
    void visit() override {
        ++visits;
        ScrollView::visit();
    }
    int visits = 0;
};

TEST_F(ScrollViewTest, TheViewIsDrawnOncePerFrameAndAnswersForItsContent) {
    Node* holder = Node::create();
    scene->addChild(holder);
    auto* view = CountingView::create();
    view->setContentSize(Size(300, 100));
    holder->addChild(view);
    runFrames(3);
    EXPECT_EQ(view->visits, 3);
    holder->setVisible(false);
    runFrames(2);
    EXPECT_EQ(view->visits, 3);

    // Look-ups and removal by name reach the content.
    Node* item = Node::create();
    view->addChild(item, 0, "item");
    EXPECT_EQ(view->getChildByName("item"), item);
    view->removeChildByName("item");
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
    EXPECT_NE(view->getInnerContainer()->getParent(), nullptr);
}

}  // namespace
