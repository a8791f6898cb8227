// The shipped pages drawn on a 360 x 640 phone (content scale 1) and on the host's default
// 720 x 1280 (content scale 4, no sheets of that scale shipped) paint the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Director.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ScenePictureTest : public ludo_test::EngineFixture {
protected:
    // The sheets and textures sit in shared caches, so they are emptied before the base tears the
    // engine down; otherwise the next test could find pictures loaded for scale 4.
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Director::getInstance()->getTextureCache()->removeAllTextures();
        EngineFixture::TearDown();
    }

    // The page's picture (design points, one pixel a point) with the sheets loaded at the scale.
    std::vector<unsigned char> picture(const std::string& page, float contentScale, int* paintedPixels) {
        // Both caches are emptied before the scale changes, as frames or textures left from the
        // last call would be used again and hide any difference between the scales. The scale is
        // set before the sheets are loaded, because loading depends on it.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Director::getInstance()->getTextureCache()->removeAllTextures();
        Director::getInstance()->setContentScaleFactor(contentScale);
        EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS));
        RefPtr<Node> root(SceneLoader::createNode(page));
        EXPECT_NE(root.get(), nullptr) << page;
        RefPtr<RenderTexture> rt(RenderTexture::create(300, 533));
        rt->begin();
        if (root) root->visit();
        rt->end();
        // newImage hands over a reference of its own, so the pointer adopts it instead of adding
        // another, which would leak the image.
        RefPtr<Image> image = RefPtr<Image>::adopt(rt->newImage());
        std::vector<unsigned char> bytes(image->getData(), image->getData() + image->getDataLen());
        *paintedPixels = 0;
        // Four bytes a pixel with alpha last: starting at 3 and stepping by 4 looks at alpha
        // alone, and a pixel counts as painted when it is not fully clear.
        for (std::size_t i = 3; i < bytes.size(); i += 4) *paintedPixels += bytes[i] > 0 ? 1 : 0;
        return bytes;
    }
};

TEST_F(ScenePictureTest, EveryPageDrawsAtContentScale4AsAtContentScale1) {
    for (const char* page : {"maingame.csb", "saanpseedhiboard.csb", "lobbyScene.csb", "roomSelectPopup.csb",
                             "gameEnd.csb", "startOfflinePopup.csb"}) {
        SCOPED_TRACE(page);
        int atOne = 0, atFour = 0;
        const std::vector<unsigned char> small = picture(page, 1.f, &atOne);
        const std::vector<unsigned char> large = picture(page, 4.f, &atFour);
        // At least a twentieth of the picture, 159900 / 20 = 7995 pixels, must be painted. Without
        // this, two empty pictures would pass as equal.
        EXPECT_GT(atOne, 300 * 533 / 20) << "the page shows something";
        EXPECT_EQ(atFour, atOne);
        EXPECT_TRUE(small == large) << "the same picture";
    }
}

}  // namespace
