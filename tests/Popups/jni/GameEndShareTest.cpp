// The game end popup's share against the recording host classes in the embedded JVM: the
// picture it saves shows the result, and the host gets its path and the text once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Core/ViewUtils.h"
#include "Match/BoardController.h"
#include "Popups/GameEndPopup.h"
#include "Popups/PopupController.h"
#include "engine/2d/Director.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/image/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/InputInjector.h"
#include "support/TestFiles.h"
#include "support/jvm/HostJvm.h"

namespace {

using engine::InputInjector;

// Describes one player as the game end popup reads it: a colour number and a name.
engine::Value seat(int color, const std::string& name) {
    return engine::Value(engine::ValueMap{{"color", engine::Value(color)}, {"name", engine::Value(name)}});
}

// Runs the popup in a real scene, with host classes that record the calls made to them.
class GameEndShare : public test_support::HostJvmTest {
protected:
    // The order matters: the controllers are reset before the base layer is fetched, so the new
    // scene gets the layer that popups will use. The sprite frames are loaded before any popup is
    // opened.
    void SetUp() override {
        HostJvmTest::SetUp();
        ViewUtils::reset();
        PopupController::reset();
        BoardController::reset();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(engine::SpriteFrameCache::ALL_SHEETS);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        scene->addChild(PopupController::sharedController()->getBaseLayer(), 99);
        // Kept for TearDown, since one test points the writable path somewhere else.
        writable = engine::FileUtils::getInstance()->getWritablePath();
    }
    void TearDown() override {
        // Restored before the clean-up, so the loop below looks through the usual folder even
        // after the test that changed it.
        engine::FileUtils::getInstance()->setWritablePath(writable);
        std::error_code error;
        // With the error code a folder that cannot be opened gives an empty loop instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(writable, error)) {
            // rfind(..., 0) == 0 means "starts with", so other files in the folder are left alone.
            if (entry.path().filename().string().rfind("screenshot_lw", 0) == 0) std::filesystem::remove(entry.path(), error);
        }
        PopupController::reset();
        BoardController::reset();
        ViewUtils::reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        HostJvmTest::TearDown();
    }
    // The share calls among the host calls since the last look (a button press also asks the
    // build version, for its sound).
    static std::string shares() {
        std::string all = hostCalls(), out;
        std::size_t start = 0;
        while (start < all.size()) {
            std::size_t end = all.find('\n', start);
            // The last call may come without a line break; it then ends with the text.
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(start, end - start);
            // Matching lines are joined without a break, so a comparison with one full call also
            // fails if there were two.
            if (line.find("InviteInterface.") != std::string::npos) out += line;
            start = end + 1;
        }
        return out;
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.f / 30.f);
    }
    void showResult() {
        // The map is keyed by rank: Ann with colour 1 is first, Bo with colour 3 second. The
        // picture test looks for these two as red and yellow.
        PopupController::sharedController()->openGameEndPopup("", 1, 400, 10, {{1, seat(1, "Ann")}, {2, seat(3, "Bo")}});
        frames(10);  // slid in
    }

    engine::Scene* scene = nullptr;
    std::string writable;
    InputInjector input;
};

TEST_F(GameEndShare, ThePictureShowsTheResultAndTheHostGetsItsPathAndTextOnce) {
    showResult();
    ASSERT_EQ(input.tapNode("gameEnd/shareBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_EQ(shares(), "");  // the save completes on the next pass
    frames(1);

    const std::string calls = shares();
    const std::string head = "org/hostshell/app/InviteInterface.shareScreenshot(";
    // The prefix check comes first because the path is cut out right behind this head, up to the
    // '|' that separates it from the text.
    ASSERT_EQ(calls.rfind(head, 0), 0u) << calls;
    const std::string path = calls.substr(head.size(), calls.find('|') - head.size());
    // Everything from the '|' to the end must be the text and the closing bracket, which leaves no
    // room for a second share.
    EXPECT_EQ(calls.substr(calls.find('|')), std::string("|") + GameEndPopup::kShareText + ")");
    EXPECT_EQ(path.rfind(writable + "screenshot_lw", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".png");

    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    ASSERT_TRUE(image->initWithImageFile(path));
    // The size is pinned because the pixel lookup below counts with 300 columns and 450 rows.
    ASSERT_EQ(image->getWidth(), 300);
    ASSERT_EQ(image->getHeight(), 450);
    auto pixel = [&](int x, int y) {  // world point, y up
        // Rows are stored from the top, four bytes to a pixel, so y is turned round: point (72,
        // 216) is row 449 - 216 = 233 and starts at byte (233 * 300 + 72) * 4 = 279888.
        const unsigned char* p = image->getData() + (static_cast<std::size_t>(449 - y) * 300u + static_cast<std::size_t>(x)) * 4u;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
    };
    // The alpha of 150 shows that the picture keeps the dim's transparency and is not flattened
    // onto a background.
    EXPECT_EQ(pixel(3, 3), "0,0,0,150");          // the dim, outside the card
    EXPECT_EQ(pixel(72, 216), "226,74,56,255");   // rank 1: red
    EXPECT_EQ(pixel(72, 182), "250,198,31,255");  // rank 2: yellow
    EXPECT_EQ(pixel(150, 225).back(), '5');       // the card itself is opaque ("...,255")

    // One share per showing; the next result offers it again.
    EXPECT_EQ(input.tapNode("gameEnd/shareBtn"), InputInjector::TapResult::HIDDEN);
    // Gives a share the frame it needs to complete, so the empty result below is not merely too
    // early.
    frames(1);
    EXPECT_EQ(shares(), "");
    showResult();
    EXPECT_EQ(input.tapNode("gameEnd/shareBtn"), InputInjector::TapResult::TAPPED);
    frames(1);
    EXPECT_EQ(shares().rfind(head, 0), 0u);
}

TEST_F(GameEndShare, APictureThatCannotBeSavedIsNotShared) {
    test_support::TestFolder folder("popups");
    // A plain file stands where the path needs a folder, so nothing can be created below it.
    test_support::writeFile(folder.path() / "blocker", "a file, not a folder");
    // The closing slash is needed because file names are appended directly to the writable path.
    engine::FileUtils::getInstance()->setWritablePath((folder.path() / "blocker" / "inside").string() + "/");
    showResult();
    ASSERT_EQ(input.tapNode("gameEnd/shareBtn"), InputInjector::TapResult::TAPPED);
    // One frame more than a successful share needs.
    frames(2);
    EXPECT_EQ(shares(), "");
    // The button is used up by the tap and not by the success, so a failed save does not bring it
    // back in this showing.
    EXPECT_EQ(input.tapNode("gameEnd/shareBtn"), InputInjector::TapResult::HIDDEN);
}

}  // namespace
