/*
 * Paints small node trees into an off-screen picture and compares single pixels. Each test builds
 * its tree under a shared root, render() visits that root between begin and end on a new
 * RenderTexture, and at() reads back a pixel by world position. World y grows upwards while the
 * picture's rows count from the top, so at() turns the row round. Sample points sit just inside
 * and just outside an edge, which makes an error of one pixel visible.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/UIThread.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kBlack(0, 0, 0, 255);
const Color4B kClear(0, 0, 0, 0);

// Text rather than the colour itself, so that a failed comparison prints the four channels.
std::string str(const Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// A texture from pixels given row by row from the top.
RefPtr<Texture2D> texture(int w, int h, const std::vector<Color4B>& pixels) {
    std::vector<unsigned char> bytes;
    for (const Color4B& c : pixels) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    RefPtr<Texture2D> t(Texture2D::create());
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and this
    // one returns the texture.
    EXPECT_TRUE(t->initWithData(bytes.data(), bytes.size(), w, h));
    return t;
}

class RenderTextureTest : public ludo_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The root stays outside the running scene: visiting it directly is enough to paint it,
        // and frames do not draw it.
        root = Node::create();
    }

    // Paints root into a fresh w x h picture.
    RenderTexture* render(int w = 20, int h = 20) {
        // A new picture for each call starts clear, so a test can change the tree and render again
        // without remains of the first painting. The returned pointer is owned by rt and lasts
        // until the next call.
        rt = RenderTexture::create(w, h);
        rt->begin();
        root->visit();
        rt->end();
        return rt.get();
    }

    // The pixel whose centre is at world point (x + 0.5, y + 0.5).
    std::string at(int x, int y) const { return str(rt->getPixel(x, rt->getPixelsHigh() - 1 - y)); }

    RefPtr<Node> root;
    RefPtr<RenderTexture> rt;
};

TEST_F(RenderTextureTest, HalfAlphaLayerBlendsOverTheOneBelowAndLeavesTheRestClear) {
    root->addChild(LayerColor::create(kRed, 10, 10));
    LayerColor* over = LayerColor::create(Color4B(0, 0, 255, 128), 10, 10);
    over->setPosition(5, 5);
    root->addChild(over);
    render();
    // In a picture 20 high, world row 2 is row 20 - 1 - 2 = 17 from the top.
    EXPECT_EQ(at(2, 2), str(kRed));
    // Blue at alpha 128 lets 127/255 of the red through: red 255 x 127 / 255 = 127, blue 128, and
    // the alpha stays full.
    EXPECT_EQ(at(7, 7), "127,0,128,255");  // source-over on an opaque base
    EXPECT_EQ(at(12, 12), "0,0,255,128");  // on nothing: the layer's own colour and alpha
    EXPECT_EQ(at(17, 17), str(kClear));
    EXPECT_EQ(at(15, 2), str(kClear));
}

TEST_F(RenderTextureTest, SheetSpriteScaledAndRotatedShowsItsCornersWhereTheyTurnTo) {
    // A 2 x 2 picture (red, green / blue, white) stored turned clockwise in a 4 x 3 sheet at
    // (1, 1): stored rows blue, red / white, green.
    const Color4B k = kBlack;
    // The black border around the 2 x 2 frame shows up in a checked corner if the sampling slips
    // by one pixel of the sheet.
    RefPtr<Texture2D> sheet = texture(4, 3, {k, k, k, k,  //
                                             k, kBlue, kRed, k,  //
                                             k, kWhite, kGreen, k});
    RefPtr<SpriteFrame> frame(SpriteFrame::createWithTexture(sheet.get(), Rect(1, 1, 2, 2), true, Vec2::ZERO,
                                                              Size(2, 2)));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame.get());
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(10, 10);
    sprite->setScale(4);
    root->addChild(sprite);

    render();
    // 8 x 8 from (6, 6): each corner of the picture where it belongs.
    EXPECT_EQ(at(6, 13), str(kRed));
    // Green is the stored bottom right pixel. Seeing it at the top right proves that the frame's
    // turn in the sheet was undone.
    EXPECT_EQ(at(13, 13), str(kGreen));
    EXPECT_EQ(at(6, 6), str(kBlue));
    EXPECT_EQ(at(13, 6), str(kWhite));
    // Two pixels times 4 give 8, centred on 10, so columns 6 to 13 are covered and columns 5 and
    // 14 are the first ones outside.
    EXPECT_EQ(at(5, 10), str(kClear));
    EXPECT_EQ(at(14, 10), str(kClear));

    // A quarter turn clockwise: the top left corner goes to the top right.
    sprite->setRotation(90);
    render();
    EXPECT_EQ(at(13, 13), str(kRed));
    // The other corners follow the same turn: top right to bottom right, bottom left to top left,
    // bottom right to bottom left.
    EXPECT_EQ(at(13, 6), str(kGreen));
    EXPECT_EQ(at(6, 13), str(kBlue));
    EXPECT_EQ(at(6, 6), str(kWhite));

    // Flipped across: left and right swap.
    sprite->setRotation(0);
    // Flipping mirrors the upright picture, not the stored one. If it acted on the turned pixels,
    // top and bottom would swap instead.
    sprite->setFlippedX(true);
    render();
    EXPECT_EQ(at(6, 13), str(kGreen));
    EXPECT_EQ(at(13, 6), str(kBlue));
}

TEST_F(RenderTextureTest, HiddenSubtreePaintsNothingAndLowerZOrderGoesUnderItsParent) {
    Node* hidden = Node::create();
    hidden->setVisible(false);
    hidden->addChild(LayerColor::create(kRed, 20, 20));
    root->addChild(hidden);

    LayerColor* parent = LayerColor::create(kGreen, 10, 10);
    root->addChild(parent);
    parent->addChild(LayerColor::create(kBlue, 20, 20), -1);  // under the green parent
    parent->addChild(LayerColor::create(kWhite, 3, 3), 1);

    render();
    // The painting order is blue at -1, the green parent, then white at 1. Blue shows only beyond
    // the parent's 10 x 10, though it covers that area too.
    EXPECT_EQ(at(15, 15), str(kBlue));
    EXPECT_EQ(at(5, 5), str(kGreen));
    EXPECT_EQ(at(1, 1), str(kWhite));
    // Four are the root, the green parent and its two children.
    EXPECT_EQ(rt->getVisitedNodeCount(), 4);  // the hidden branch is not walked
}

TEST_F(RenderTextureTest, TintAndCascadedOpacityReachTheChildren) {
    Node* group = Node::create();
    group->setCascadeOpacityEnabled(true);
    group->setCascadeColorEnabled(true);
    root->addChild(group);
    LayerColor* layer = LayerColor::create(kWhite, 10, 10);
    group->addChild(layer);
    // Set after the layer was added, so the change has to travel down to a child that is already
    // there.
    group->setOpacity(102);
    group->setColor(Color3B(255, 0, 0));

    RefPtr<Texture2D> white = texture(1, 1, {kWhite});
    Sprite* sprite = Sprite::createWithTexture(white.get());
    sprite->setScale(4);
    sprite->setPosition(15, 15);
    sprite->setColor(Color3B(0, 0, 255));
    root->addChild(sprite);

    render();
    // White times the red tint is red, and the layer's full opacity times the group's 102 gives
    // alpha 102.
    EXPECT_EQ(at(5, 5), "255,0,0,102");
    // The sprite hangs under the root and not the group, so the group's opacity does not touch it
    // and it stays opaque.
    EXPECT_EQ(at(15, 15), str(kBlue));
}

TEST_F(RenderTextureTest, ClippingPanelsAndThePictureEdgeCutWhatIsPainted) {
    ui::Layout* panel = ui::Layout::create();
    panel->setContentSize(Size(5, 5));
    panel->setAnchorPoint(Vec2::ZERO);
    panel->setPosition(2, 2);
    panel->setClippingEnabled(true);
    root->addChild(panel);
    LayerColor* inside = LayerColor::create(kRed, 20, 20);
    // Reaches from -8 to 12 in world space on both axes, well past the panel on each side, so what
    // shows is decided by the clipping alone.
    inside->setPosition(-10, -10);
    panel->addChild(inside);

    LayerColor* edge = LayerColor::create(kBlue, 100, 100);
    edge->setPosition(15, 15);
    root->addChild(edge);

    render();
    EXPECT_EQ(at(2, 2), str(kRed));
    // The panel spans 2 to 7, so pixel 6 is the last one inside, while 7 and 1 are the nearest
    // ones outside.
    EXPECT_EQ(at(6, 6), str(kRed));
    EXPECT_EQ(at(7, 6), str(kClear));
    EXPECT_EQ(at(1, 2), str(kClear));
    // The layer runs far beyond the 20 pixel picture. It must be cut at the border and still fill
    // the last pixel.
    EXPECT_EQ(at(19, 19), str(kBlue));
    EXPECT_EQ(at(14, 19), str(kClear));
}

TEST_F(RenderTextureTest, NothingIsPaintedOutsideBeginAndEndAndTheSavedFileHoldsThePicture) {
    root->addChild(LayerColor::create(kRed, 4, 4));
    rt = RenderTexture::create(8, 8);
    root->visit();  // no picture drawing: the visit changes nothing
    EXPECT_EQ(at(1, 1), str(kClear));
    EXPECT_EQ(RenderTexture::current(), nullptr);

    rt->begin();
    root->visit();
    rt->end();
    std::string saved;
    ASSERT_TRUE(rt->saveToFile("rt-test.png", true, [&](RenderTexture*, const std::string& path) { saved = path; }));
    runFrames(1);
    // Looked at only after a frame has run, since the callback need not have come by the time
    // saveToFile returns.
    ASSERT_FALSE(saved.empty());
    // adopt takes over the reference that new created; the plain constructor would add a second
    // one and the image would leak.
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(image->initWithImageFile(saved));
    ASSERT_EQ(image->getWidth(), 8);
    const unsigned char* px = image->getData();
    // Row 7 is the bottom of 8 rows and column 1 lies inside the red layer: (7 x 8 + 1) x 4 = byte
    // 228, at four bytes a pixel.
    const std::size_t bottomLeft = (7u * 8u + 1u) * 4u;
    EXPECT_EQ(str(Color4B(px[bottomLeft], px[bottomLeft + 1], px[bottomLeft + 2], px[bottomLeft + 3])), str(kRed));
    EXPECT_EQ(px[3], 0);  // top left stays clear
    FileUtils::getInstance()->removeFile(saved);
}

}  // namespace
