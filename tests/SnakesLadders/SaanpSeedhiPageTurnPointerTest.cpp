/*
 * Builds a page for four combinations, two screen heights by two user colours, and shows the turn
 * pointer for red and then for blue on it. The arrow's world rectangle is read again after each of
 * 30 frames and compared with four parts of both seats' panels, so an overlap in the middle of a
 * bounce counts as much as one at rest. One page serves both seats of a combination and is dropped
 * before the next is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/NodeRects.h"
#include "SaanpSeedhiPageTestSupport.h"

using namespace engine;
using test_support::worldRect;
using test_support::overlap;
using ss_test::PageFixture;

namespace {

class SaanpSeedhiPageTurnPointerTest : public PageFixture {};

}  // namespace

// Whichever colour the user plays, the arrow bouncing beside the seat to move covers neither
// seat's dice nor picture, on a short and a tall screen.
TEST_F(SaanpSeedhiPageTurnPointerTest, TheBouncingArrowCoversNoDiceAndNoPicture) {
    for (float height : {400.f, 533.f}) {
        for (LudoColor user : {Color::RED, Color::BLUE}) {
            SCOPED_TRACE(std::to_string(height) + (user == Color::RED ? " red user" : " blue user"));
            // The screen is set before the page is made, so the page is built at the size under
            // test.
            useScreen(300.f, height);
            makePage();
            if (user == Color::BLUE) page->rotateBoard(Color::BLUE);
            for (LudoColor seat : {Color::RED, Color::BLUE}) {
                const std::string panel = ViewUtils::getLudoColorAsString(seat) + "Player/";
                for (const char* part : {"diceButton", "imageBase", "name", "level"}) {
                    // A part that cannot be found ends the test here with its name, before the
                    // frame loop asks for its rectangle.
                    ASSERT_NE(at(panel + part), nullptr) << part;
                }
            }
            for (LudoColor seat : {Color::RED, Color::BLUE}) {
                page->showTurnPointer(seat);
                Node* arrow = at("turn" + std::to_string(seat));
                ASSERT_TRUE(arrow->isVisible());
                const Rect own = worldRect(page->getPlayerNode(seat));
                for (int frame = 0; frame < 30; ++frame) {  // a bounce takes 0.5 s
                    runFrames(1);
                    const Rect r = worldRect(arrow);
                    // The arrow's middle must stay between the bottom and top edges of its own
                    // seat's node, which ties it to the seat to move.
                    EXPECT_GT(r.getMidY(), own.getMinY());
                    EXPECT_LT(r.getMidY(), own.getMaxY());
                    for (LudoColor other : {Color::RED, Color::BLUE}) {
                        const std::string panel = ViewUtils::getLudoColorAsString(other) + "Player/";
                        for (const char* part : {"diceButton", "imageBase", "name", "level"}) {
                            EXPECT_FALSE(overlap(r, worldRect(at(panel + part))))
                                << "arrow of seat " << seat << " over " << panel << part << " at frame " << frame;
                        }
                    }
                }
            }
            page->removeFromParent();
            page.reset();
            SSController::reset();
        }
    }
}
