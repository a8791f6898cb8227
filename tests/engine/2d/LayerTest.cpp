/*
 * Checks that layers, scenes, colour layers and gradients created without a size fill the
 * director's visible area, and how position and scale move a layer. The frame size is set before
 * the nodes are created, because their default size is expected to match the visible area of that
 * moment.
 */
#include <gtest/gtest.h>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class LayerTest : public ludo_test::EngineFixture {};

TEST_F(LayerTest, LayersCoverTheVisibleArea) {
    Director::getInstance()->setFrameSize(1080, 1920);  // fixed width: 300 x 533.33
    const Size visible = Director::getInstance()->getVisibleSize();
    ASSERT_NEAR(visible.height, 533.333f, 1e-3);
    EXPECT_EQ(Layer::create()->getContentSize(), visible);
    EXPECT_EQ(Scene::create()->getContentSize(), visible);

    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 150));
    EXPECT_EQ(dim->getContentSize(), visible);
    EXPECT_EQ(dim->getColor(), Color3B::BLACK);
    EXPECT_EQ(dim->getOpacity(), 150);

    LayerColor* bar = LayerColor::create(Color4B(10, 20, 30, 40), 120, 44);
    EXPECT_EQ(bar->getContentSize(), Size(120, 44));
    EXPECT_EQ(bar->getColor(), Color3B(10, 20, 30));

    LayerGradient* gradient = LayerGradient::create(Color4B(1, 2, 3, 4), Color4B(5, 6, 7, 8));
    EXPECT_EQ(gradient->getContentSize(), visible);
    EXPECT_EQ(gradient->getStartColor(), Color4B(1, 2, 3, 4));
    EXPECT_EQ(gradient->getEndColor(), Color4B(5, 6, 7, 8));
    EXPECT_EQ(gradient->getVector(), Vec2(0, -1)) << "top to bottom";
}

TEST_F(LayerTest, ALayerIsPlacedByItsCorner) {
    // Position places the lower left corner, so local (0, 0) lands on (10, 20) itself, not half a
    // layer away from it.
    Layer* layer = Layer::create();
    layer->setPosition(10, 20);
    EXPECT_TRUE(layer->convertToWorldSpace(Vec2::ZERO).fuzzyEquals(Vec2(10, 20), 1e-4f));
    layer->setScale(0.8f);  // scaled about its centre, as a tablet popup is
    // The centre is the fixed point of the scaling: 0.8 leaves it alone and the position moves it
    // from (150, 225) to (160, 245).
    const Vec2 centre(150, 225);
    EXPECT_TRUE(layer->convertToWorldSpace(centre).fuzzyEquals(centre + Vec2(10, 20), 1e-3f));
}

}  // namespace
