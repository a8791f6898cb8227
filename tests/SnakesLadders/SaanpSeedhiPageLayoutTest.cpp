/*
 * Holds the page's scene and its set-up to the rules of the board: node states, box order and
 * colours, the ladders and snakes, the panels, and what changes when a blue user turns the board.
 * Tables of expected values are compared with nodes found by path, and geometry is measured in the
 * board's or the screen's space. Other tests build the page without its scene, fetch a player's
 * picture from a local server, and destroy the page while work is pending. Where one test needs
 * several pages, it takes down the page and the controller between them, since the controller
 * holds a reference too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/NodeRects.h"
#include "Match/BoardHelper.h"
#include "Shell/CrashlyticsContext.h"
#include "SaanpSeedhiPageTestSupport.h"
#include "Views/ChatLayer.h"
#include "Views/GameHud.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/image/Image.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/FrameDriver.h"
#include "support/HttpTestServer.h"
#include "support/TestFiles.h"

using namespace engine;
using test_support::worldRect;
using ss_test::PageFixture;

namespace {

// Marks a column that is not to be checked. INT_MIN cannot be mistaken for the 0 and 1 of the
// enabled column.
constexpr int kAny = INT_MIN;
// Side of a box; ten of them make a row of 260, which fits a screen 300 wide.
constexpr float kCell = 26.f;

// One expected node: a path from the root and the state it must be in.
struct NodeState {
    std::string path;
    bool visible;
    int enabled;  // 1, 0, or kAny for nodes that are not widgets
    int tag;
};

// A free function gets at the fixture's lookup through a plain function pointer and an untyped
// self. It returns void because ASSERT needs that; a node that is not found ends this table only,
// leaving its later rows unchecked, and the calling test goes on.
void expectStates(Node* (*find)(void*, const std::string&), void* self, const std::vector<NodeState>& table) {
    for (const NodeState& s : table) {
        SCOPED_TRACE(s.path);
        Node* node = find(self, s.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->isVisible(), s.visible);
        if (s.enabled != kAny) {
            // A number in the enabled column also claims that the node is a widget; a row for a
            // plain node must use kAny.
            auto* widget = dynamic_cast<ui::Widget*>(node);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->isEnabled(), s.enabled == 1);
        }
        if (s.tag != kAny) {
            EXPECT_EQ(node->getTag(), s.tag);
        }
    }
}

// A null node, a node that is no sprite or an uncached frame gives false, not a crash.
bool showsFrame(Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    SpriteFrame* cached = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    return sprite && cached && sprite->isFrameDisplayed(cached);
}

class SaanpSeedhiPageLayoutTest : public PageFixture {
protected:
    // Static so that it fits the plain pointer expectStates takes; self must be the fixture
    // itself.
    static Node* find(void* self, const std::string& path) {
        return static_cast<SaanpSeedhiPageLayoutTest*>(self)->at(path);
    }
    void expect(const std::vector<NodeState>& table) { expectStates(&find, this, table); }

    // A position in the space of "main". It is the middle of the box only as long as the box is
    // anchored at its middle.
    Vec2 centre(int box) { return at("main/box" + std::to_string(box))->getPosition(); }

    // Where a drawing under "main" ends: the middle of its far edge, in the board's space.
    static Vec2 farEnd(Node* drawing) {
        // The point (width / 2, height) of the drawing itself, taken through its own rotation and
        // scale into its parent's space. As a drawing is anchored at its bottom middle, this is
        // the end opposite to its position.
        const Size size = drawing->getContentSize();
        return drawing->getNodeToParentTransform().apply(Vec2(size.width * 0.5f, size.height));
    }
};

}  // namespace

TEST_F(SaanpSeedhiPageLayoutTest, SetUpLeavesEveryNamedNodeInItsState) {
    makePage();
    ASSERT_NE(page->rootNode, nullptr);
    EXPECT_EQ(at("sceneImage"), nullptr);
    EXPECT_EQ(page->myColor, Color::RED);
    // The dice buttons are visible but disabled until a turn opens one. Dice and gift buttons
    // carry their seat's colour as tag.
    expect({
        {"main", true, kAny, kAny},
        {"undoDiceRoll", false, kAny, kAny},
        {"floatingMessage", false, kAny, kAny},
        {"loudMessage", false, kAny, kAny},
        {"loudMessage/shareinviteBtns", false, kAny, kAny},
        {"extramenu/chatOpenBtn", false, 1, kAny},
        {"turn1", false, kAny, kAny},
        {"turn2", false, kAny, kAny},
        {"turn3", false, kAny, kAny},
        {"turn4", false, kAny, kAny},
        {"redPlayer", true, kAny, kAny},
        {"bluePlayer", true, kAny, kAny},
        {"greenPlayer", false, kAny, kAny},
        {"yellowPlayer", false, kAny, kAny},
        {"redPlayer/diceButton", true, 0, Color::RED},
        {"bluePlayer/diceButton", true, 0, Color::BLUE},
        {"redPlayer/giftButton", false, 1, Color::RED},
        {"bluePlayer/giftButton", false, 1, Color::BLUE},
        {"redPlayer/speech", false, kAny, kAny},
        {"redPlayer/resultNode", false, kAny, kAny},
        {"redPlayer/name", true, kAny, kAny},
        {"redPlayer/level", true, kAny, kAny},
        {"redPlayer/lifeline", true, kAny, kAny},
        {"redPlayer/rolledNumbers", false, kAny, kAny},
        {"main/redpiece1", true, kAny, kAny},
        {"main/bluepiece1", true, kAny, kAny},
    });
    // The green and yellow panels are hidden but still set up like the two in play, so all four
    // are checked.
    for (const char* panel : {"redPlayer", "bluePlayer", "greenPlayer", "yellowPlayer"}) {
        SCOPED_TRACE(panel);
        const LudoColor color = ViewUtils::getLudoColorByNodeName(panel);
        EXPECT_EQ(at(std::string(panel) + "/diceButton/base")->getOpacity(), 100);
        EXPECT_EQ(at(std::string(panel) + "/giftButton")->getLocalZOrder(), 100);
        // The ring took the sprite's place and keeps the sprite alive.
        EXPECT_EQ(at(std::string(panel) + "/roundTimer"), nullptr);
        ASSERT_EQ(page->turnTimers.count(color), 1u);
        ProgressTimer* ring = page->turnTimers[color];
        EXPECT_EQ(ring->getParent(), at(panel));
        // One below the gift button's 100, so the ring never covers the button.
        EXPECT_EQ(ring->getLocalZOrder(), 99);
        EXPECT_FALSE(ring->isVisible());
        EXPECT_EQ(ring->getType(), ProgressTimer::Type::RADIAL);
        EXPECT_TRUE(ring->isReverseDirection());
        EXPECT_FLOAT_EQ(ring->getPercentage(), 100.f);
        ASSERT_NE(ring->getSprite(), nullptr);
        // The sprite has left the tree, so the ring's reference is what keeps it.
        EXPECT_EQ(ring->getSprite()->getParent(), nullptr);
        EXPECT_EQ(page->speechBubbles[color], at(std::string(panel) + "/speech"));
    }
    ASSERT_NE(page->emitter, nullptr);
    EXPECT_EQ(page->emitter->getParent(), at("emitterHolder"));
    EXPECT_FALSE(page->emitter->isVisible());
    ASSERT_NE(page->chatLayer, nullptr);
    EXPECT_FALSE(page->chatLayer->isOpen());
    EXPECT_EQ(page->chatLayer->getParent(), page.get());
    EXPECT_EQ(page->chatLayer->getLocalZOrder(), 100);
    ASSERT_NE(page->gameHud, nullptr);
    EXPECT_EQ(page->gameHud->getLocalZOrder(), 100);
    EXPECT_EQ(page->fieldViews.size(), 100u);
    // Views are keyed by the box number itself, 1 to 100, not counted from zero.
    EXPECT_EQ(page->fieldViews[37]->getNode(), at("main/box37"));
    EXPECT_EQ(page->fieldViews[37]->getField(), 0);

    // A user playing red: nothing turns.
    const Vec2 redPanel = at("redPlayer")->getPosition();
    // The board is already laid out for red, so this call must not move a panel or a token.
    page->rotateBoard(Color::RED);
    EXPECT_EQ(page->myColor, Color::RED);
    EXPECT_EQ(at("redPlayer")->getPosition(), redPanel);
    EXPECT_EQ(at("main/redpiece1")->getPosition(), at("main/redspace1")->getPosition());
}

TEST_F(SaanpSeedhiPageLayoutTest, ABlueUserSitsOnTheRedSideOfTheFile) {
    makePage();
    // Nodes and places are noted before the turn, to show afterwards that the same panel, pointer
    // and ring answer to the other colour.
    Node* bottomPanel = at("redPlayer");
    Node* topPanel = at("bluePlayer");
    Node* bottomTurn = at("turn1");
    ProgressTimer* bottomRing = page->turnTimers[Color::RED];
    const Vec2 bottomPlace = at("main/redspace1")->getPosition();
    const Vec2 topPlace = at("main/bluespace1")->getPosition();

    page->rotateBoard(Color::BLUE);
    EXPECT_EQ(page->myColor, Color::BLUE);
    // The panels stay where they are and exchange names: the node first called redPlayer is now
    // found as bluePlayer.
    EXPECT_EQ(page->getPlayerNode(Color::BLUE), bottomPanel);
    EXPECT_EQ(page->getPlayerNode(Color::RED), topPanel);
    // The pointers' names end in the colour's number, 1 for red and 4 for blue.
    EXPECT_EQ(at("turn4"), bottomTurn);
    EXPECT_EQ(page->turnTimers[Color::BLUE], bottomRing);
    EXPECT_EQ(page->speechBubbles[Color::BLUE], at("bluePlayer/speech"));
    // The gift button shows on the opponent's panel, now red's, and stays hidden on the user's
    // own. The tags follow the new colours, and neither dice is open yet.
    expect({
        {"bluePlayer/giftButton", false, 1, Color::BLUE},
        {"redPlayer/giftButton", true, 1, Color::RED},
        {"bluePlayer/diceButton", true, 0, Color::BLUE},
        {"redPlayer/diceButton", true, 0, Color::RED},
    });
    EXPECT_EQ(at("bluePlayer/imageBase")->getColor(), ViewUtils::getFlatColor(Color::BLUE));
    EXPECT_EQ(at("redPlayer/imageBase")->getColor(), ViewUtils::getFlatColor(Color::RED));
    EXPECT_EQ(at("bluePlayer/giftButton/icon")->getColor(), ViewUtils::getFlatColor(Color::BLUE));
    EXPECT_EQ(at("redPlayer/giftButton/icon")->getColor(), ViewUtils::getFlatColor(Color::RED));
    // Each dice is put back to face 1 in its new colour, or the panel would still show the old
    // one.
    EXPECT_TRUE(showsFrame(at("bluePlayer/dice"), "dice/blue1.png"));
    EXPECT_TRUE(showsFrame(at("redPlayer/dice"), "dice/red1.png"));
    // The starting places change sides as well, and each token waits on the place of its own
    // colour.
    EXPECT_EQ(at("main/bluespace1")->getPosition(), bottomPlace);
    EXPECT_EQ(at("main/redspace1")->getPosition(), topPlace);
    EXPECT_EQ(at("main/bluepiece1")->getPosition(), bottomPlace);
    EXPECT_EQ(at("main/redpiece1")->getPosition(), topPlace);
    // The dice button on the user's side now rolls blue.
    EXPECT_EQ(page->getDiceButton(Color::BLUE), at("bluePlayer/diceButton"));
}

TEST_F(SaanpSeedhiPageLayoutTest, BoxesCarryTheirNumberInBlackOnTheirColour) {
    makePage();
    struct Case {
        int box;
        LudoColor tint;
    };
    // The colours repeat every four boxes in the order green, yellow, blue, red. Box 5 starts
    // again at green; 99 leaves 3 when divided by 4 and is blue, and 100 leaves 0 and is red.
    for (const Case& c : {Case{1, Color::GREEN}, Case{2, Color::YELLOW}, Case{3, Color::BLUE}, Case{4, Color::RED},
                          Case{5, Color::GREEN}, Case{99, Color::BLUE}, Case{100, Color::RED}}) {
        SCOPED_TRACE(c.box);
        Node* box = at("main/box" + std::to_string(c.box));
        EXPECT_EQ(box->getColor(), ViewUtils::getFlatColor(c.tint));
        ui::Text* label = nullptr;
        for (Node* n : box->getChildren()) {
            // The number is a text child without a name to look up; if there were several, the
            // last would be taken.
            if (auto* t = dynamic_cast<ui::Text*>(n)) label = t;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), std::to_string(c.box));
        EXPECT_FLOAT_EQ(label->getFontSize(), 8.f);
        EXPECT_EQ(label->getTextColor(), Color4B::BLACK);
        // In the box's own space, so (13, 13) is its middle.
        EXPECT_EQ(label->getPosition(), Vec2(kCell / 2.f, kCell / 2.f));
    }
}

TEST_F(SaanpSeedhiPageLayoutTest, TabletsAndNarrowPhonesScaleTheBoardFromItsBottomCentre) {
    struct Case {
        float height;  // of a 300-wide screen
        float scale;
        bool anchored;
    };
    // 300 x 400 is a tablet, 300 x 450 a lower-dimension phone, 300 x 533 neither.
    for (const Case& c : {Case{400.f, 0.8f, true}, Case{450.f, 0.9f, true}, Case{533.f, 1.f, false}}) {
        SCOPED_TRACE(c.height);
        // Set before the page is built, because the scale is expected right after set-up.
        useScreen(300.f, c.height);
        makePage();
        Node* root = page->rootNode;
        EXPECT_FLOAT_EQ(root->getScale(), c.scale);
        EXPECT_EQ(root->getAnchorPoint(), c.anchored ? Vec2(0.5f, 0.f) : Vec2(0.f, 0.f));
        EXPECT_FLOAT_EQ(root->getPositionX(), c.anchored ? 150.f : 0.f);
        // A new page is needed for each height, and the controller must give up the old one first.
        page->removeFromParent();
        page.reset();
        SSController::reset();
    }
}

TEST_F(SaanpSeedhiPageLayoutTest, BoxesRunInRowsOfTenTurningAtEachRowEnd) {
    makePage();
    for (int n = 1; n <= 100; ++n) {
        EXPECT_EQ(at("main/box" + std::to_string(n))->getContentSize(), Size(kCell, kCell)) << n;
    }
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE(n);
        const Vec2 step = centre(n + 1) - centre(n);
        // Rows count from 0 at the bottom: even rows run to the right, odd rows to the left. Box
        // 13 is in row 1, so 14 lies 26 to its left; from 20 the step to 21 goes straight up.
        const int row = (n - 1) / 10;
        if (n % 10 == 0) {
            EXPECT_EQ(step, Vec2(0.f, kCell));  // up at the row's end
        } else {
            EXPECT_EQ(step, Vec2(row % 2 == 0 ? kCell : -kCell, 0.f));
        }
    }
    // Box 1 bottom left, box 100 top left.
    for (int n = 2; n <= 100; ++n) {
        // Steps alone would pass for a grid read from a wrong corner of the check, so the two ends
        // are also compared with all other boxes.
        EXPECT_LE(centre(1).x, centre(n).x);
        EXPECT_LE(centre(1).y, centre(n).y);
        EXPECT_LE(centre(100).x, centre(n).x);
        EXPECT_GE(centre(100).y, centre(n).y);
    }
}

TEST_F(SaanpSeedhiPageLayoutTest, EachLadderAndSnakeIsDrawnBetweenItsBoxes) {
    // The rules' tables, foot to top and head to tail, written out here so that the file is held
    // to the rules themselves and not to the lookups it shares with the match.
    const std::map<int, int> ladders{{2, 23}, {7, 29}, {21, 42}, {25, 44}, {28, 77},
                                     {47, 69}, {51, 90}, {74, 96}, {80, 83}};
    const std::map<int, int> snakes{{46, 5}, {48, 9}, {67, 3}, {76, 58}, {89, 50}, {93, 37}, {98, 13}};
    makePage();
    // The match's own lookups are compared with the tables first, so a changed rule and a
    // misplaced drawing fail in different places.
    for (const auto& [foot, top] : ladders) EXPECT_EQ(BoardHelper::getLadderReach(foot), top) << foot;
    for (const auto& [head, tail] : snakes) EXPECT_EQ(BoardHelper::getSnakeBase(head), tail) << head;
    // The lowest tag among the boxes and both starting places. Comparing drawings with it puts
    // tokens on top only while a token takes its drawing order from the tag of the place it stands
    // on.
    int minBoxTag = INT_MAX;
    for (int n = 1; n <= 100; ++n) minBoxTag = std::min(minBoxTag, at("main/box" + std::to_string(n))->getTag());
    for (const char* place : {"main/redspace1", "main/bluespace1"}) {
        minBoxTag = std::min(minBoxTag, at(place)->getTag());
    }

    int drawnLadders = 0;
    int drawnSnakes = 0;
    for (Node* drawing : at("main")->getChildren()) {
        const std::string& name = drawing->getName();
        int from = 0;
        int to = 0;
        const std::map<int, int>* table = nullptr;
        // rfind with position 0 tests for a prefix, and the rest of the name is the box number:
        // "ladder28" gives 28 and "snake46" gives 46. A child of "main" with such a prefix must
        // therefore end in a number, as stoi throws otherwise.
        if (name.rfind("ladder", 0) == 0) {
            from = std::stoi(name.substr(6));
            table = &ladders;
            ++drawnLadders;
        } else if (name.rfind("snake", 0) == 0) {
            from = std::stoi(name.substr(5));
            table = &snakes;
            ++drawnSnakes;
        } else {
            continue;
        }
        SCOPED_TRACE(name);
        auto other = table->find(from);
        // A drawing at a box the rules do not know ends the test here, before the iterator is
        // read.
        ASSERT_NE(other, table->end());
        to = other->second;
        EXPECT_EQ(drawing->getAnchorPoint(), Vec2(0.5f, 0.f));
        // A drawing starts at the box in its name: a ladder at its foot, a snake at its head.
        EXPECT_EQ(drawing->getPosition(), centre(from));
        const Vec2 end = farEnd(drawing);
        // Half a unit leaves room for rounding in the rotation and scale, yet is less than a
        // fiftieth of a box.
        EXPECT_NEAR(end.x, centre(to).x, 0.5f);
        EXPECT_NEAR(end.y, centre(to).y, 0.5f);
        EXPECT_LT(drawing->getLocalZOrder(), minBoxTag);  // a token is drawn above every drawing
    }
    // Every foot and head of the rules has its drawing, and nothing else is drawn.
    for (const auto& [foot, top] : ladders) EXPECT_NE(at("main/ladder" + std::to_string(foot)), nullptr) << foot;
    for (const auto& [head, tail] : snakes) EXPECT_NE(at("main/snake" + std::to_string(head)), nullptr) << head;
    // The lookups above would not notice a second drawing with the same name; the counts do.
    EXPECT_EQ(drawnLadders, 9);
    EXPECT_EQ(drawnSnakes, 7);

    // The tokens wait on their places outside the grid, red's on the user's side.
    const Size grid = at("main")->getContentSize();
    for (const char* colour : {"red", "blue"}) {
        SCOPED_TRACE(colour);
        const Vec2 place = at(std::string("main/") + colour + "space1")->getPosition();
        EXPECT_EQ(at(std::string("main/") + colour + "piece1")->getPosition(), place);
        // Measured in the board's space, where the grid runs from 0 to its size; outside on one
        // axis is enough.
        EXPECT_TRUE(place.y < 0.f || place.y > grid.height || place.x < 0.f || place.x > grid.width);
        EXPECT_NE(at(std::string("main/") + colour + "piece1/circle"), nullptr);
    }
    // Below the bottom row, which is the user's side.
    EXPECT_LT(at("main/redspace1")->getPosition().y, 0.f);
}

// On the tablet, the lower-dimension phone (300 x 450) and a tall phone: red's panel lies below
// the board, blue's above it and under the top bar, and every button a player taps lies on the
// screen clear of the top bar, where a touch reaches it.
TEST_F(SaanpSeedhiPageLayoutTest, ThePanelsFlankTheBoardAndEveryButtonIsOnTheScreen) {
    for (float height : {400.f, 450.f, 533.f}) {
        SCOPED_TRACE(height);
        useScreen(300.f, height);
        makePage();
        const Size visible = Director::getInstance()->getVisibleSize();
        // Starts at the top of the screen and sinks to the lowest visible item of the bar. The two
        // names skipped in the loop do not count as part of the bar's edge.
        float barBottom = visible.height;
        // Without a HUD or its root the bar stays null and the assertion below ends the test.
        Node* hud = page->gameHud ? page->gameHud->getChildByName(NodeNames::ROOT_NODE) : nullptr;
        Node* bar = hud ? hud->getChildByName("onlineMode") : nullptr;
        ASSERT_NE(bar, nullptr);
        for (Node* item : bar->getChildren()) {
            if (item->isVisible() && item->getName() != "dropdown" && item->getName() != "floatingMessage") {
                barBottom = std::min(barBottom, worldRect(item).getMinY());
            }
        }
        // If no item had been counted the edge would still be the top of the screen, and the
        // checks against it would prove little.
        EXPECT_LT(barBottom, visible.height);
        const Rect board = worldRect(at("main"));
        const Rect red = worldRect(at("redPlayer"));
        const Rect blue = worldRect(at("bluePlayer"));
        EXPECT_GE(red.getMinY(), 0.f);
        // Panels may touch the board but not overlap it.
        EXPECT_LE(red.getMaxY(), board.getMinY());
        EXPECT_GE(blue.getMinY(), board.getMaxY());
        EXPECT_LE(blue.getMaxY(), barBottom);

        at("bluePlayer/giftButton")->setVisible(true);  // the bot's, as its seat shows it
        at("undoDiceRoll")->setVisible(true);
        for (const char* path : {"redPlayer/diceButton", "bluePlayer/diceButton", "redPlayer/giftButton",
                                 "bluePlayer/giftButton", "extramenu/chatOpenBtn", "undoDiceRoll/base/view1/noBtn",
                                 "undoDiceRoll/base/view1/yesBtn"}) {
            SCOPED_TRACE(path);
            // Measured on the screen, so the scale used for the two shorter screens is included.
            const Rect r = worldRect(at(path));
            EXPECT_GE(r.getMinX(), 0.f);
            EXPECT_LE(r.getMaxX(), visible.width);
            EXPECT_GE(r.getMinY(), 0.f);
            EXPECT_LE(r.getMaxY(), barBottom);
        }
        // Hidden before the tap, so that the offer cannot be what the touch meets.
        at("undoDiceRoll")->setVisible(false);

        // The user's dice answers a touch: the press rolls, which disables it at once.
        makeGame(Color::RED);
        page->playerDiceRoll(Color::RED, true);
        ASSERT_TRUE(page->getDiceButton(Color::RED)->isEnabled());
        EXPECT_EQ(tap("redPlayer/diceButton"), InputInjector::TapResult::TAPPED);
        // The button goes dark only when its handler has run, so this shows that the touch arrived
        // there.
        EXPECT_FALSE(page->getDiceButton(Color::RED)->isEnabled());
        page->removeFromParent();
        page.reset();
        SSController::reset();
    }
}

TEST_F(SaanpSeedhiPageLayoutTest, WithoutItsSceneEveryOperationTapAndBackKeyIsHarmless) {
    test_support::TestFolder empty("ss-page");
    FileUtils* files = FileUtils::getInstance();
    const std::string resources = files->getResourceRoot();
    // With an empty folder as root the scene cannot be loaded. The old root returns right after
    // the page is built, so later loads, such as the exit question's, find their files.
    files->setResourceRoot(empty.path().string());
    makePage();
    files->setResourceRoot(resources);

    EXPECT_EQ(page->rootNode, nullptr);
    EXPECT_EQ(page->getChildrenCount(), 0u);  // no background, top bar or chat panel
    EXPECT_EQ(page->chatLayer, nullptr);
    EXPECT_EQ(page->gameHud, nullptr);
    EXPECT_EQ(page->getBoardNode(), nullptr);
    EXPECT_EQ(page->getPlayerNode(Color::RED), nullptr);
    EXPECT_EQ(page->getDiceButton(Color::RED), nullptr);

    // With a real match and a rolled number, the calls below get past any check for a missing
    // match or an empty list and meet the absent nodes.
    ActiveGame* game = makeGame();
    Player* red = game->getPlayerByColor(Color::RED);
    red->updateRolledNumbers(3, false);
    page->rotateBoard(Color::BLUE);
    // With nothing to turn, the call leaves the user's colour at red.
    EXPECT_EQ(page->myColor, Color::RED);
    page->setPlayerInfo(red);
    page->setNameAndChangeColor(nullptr, "x", Color::BLUE);
    page->setToDefaultSearching("Searching", "...");
    page->reload();
    page->rollDice(Color::RED, 3);
    page->setDiceButtonOpacity(nullptr, 255);
    page->setPlayerViewState(Color::RED, true, true, true);
    page->playerDiceRoll(Color::RED, true);
    page->playerDiceRollAgain(Color::RED, true);
    page->setRollAndNameView(nullptr, false);
    page->updateRolledNumber(red);
    page->wobbleImage(Color::RED);
    page->showTurnPointer(Color::RED);
    page->hideAllTurnPointer(Color::RED);
    page->updateUI(nullptr);
    page->updateTimer(red);
    page->hideAllTimer();
    page->updateTurns(Color::RED, 2);
    page->showUndoDiceRoll(Color::RED, 6, 10, "undo?");
    page->hideUndoDiceRoll();
    page->unhighlightPieces(Color::RED);
    page->togglePieces(Color::RED, ss_test::values({1}), true);
    page->movePiece(Color::RED, ss_test::values({1, 2}), 1, false, 2);
    // An empty path is tried as well as one with steps.
    page->movePiece(Color::RED, ValueVector(), 1, false, 2);
    page->checkBoxOccupancy(2, 3);
    page->checkPieceResize(ValueVector{Value("redpiece1"), Value("bluepiece1")}, 2);
    page->movePieceToHome(Color::RED, 1);
    page->updateAllPieces(game->getAllPlayers());
    page->showLoudMessage("a", "b", true, [] {});
    page->closeLoudMessage();
    page->showFloatingMessage(Value("hi"), true);
    page->hideFloatingMessage();
    page->showChat(Color::RED, "hi");
    page->setChatLayerDirty();
    page->toggleChat(true);
    page->chatSettingToggle(Value());
    page->onGameBegin();
    page->giftSendAnimation(Color::RED, Color::BLUE, "1");
    page->playEmitterAnimation();
    // The page has no dice button of its own, so a loose one with the same name and red's tag
    // takes its place for the handler.
    ui::Widget* dice = ui::Button::create();
    dice->setName("diceButton");
    dice->setTag(Color::RED);
    page->onButtonClicked(dice, ViewUtils::kClicked);  // the bot's press
    // Sixty frames let anything the calls scheduled run before the checks.
    runFrames(60);
    EXPECT_EQ(page->getChildrenCount(), 0u);
    // Neither rollDice nor the press may report a result when there is no dice to show it.
    EXPECT_TRUE(events.empty());

    // No chat panel: the back key goes on to the exit question.
    input.pressBack();
    EXPECT_TRUE(PopupController::sharedController()->isPopupOpen());
}

TEST_F(SaanpSeedhiPageLayoutTest, APanelShowsItsSeatAndTheBotsGiftButton) {
    // The log callback is a plain function pointer, so its lambda cannot capture; a static list is
    // what it can reach. It is emptied first because it outlives the test.
    static std::vector<std::string> lines;
    lines.clear();
    CrashlyticsContext context{};
    context.log = [](CrashlyticsContext*, const char* line) { lines.emplace_back(line); };
    Globals::crashlytics_global_context = &context;

    makePage();
    ActiveGame* game = makeGame();
    Player* bot = game->getPlayerByColor(Color::BLUE);
    bot->setPlayerType(PLAYER_BOT);
    bot->setName("Asha");
    bot->setLevel(12);
    // A closed local port: the download fails at once and the default picture stays.
    bot->setProfilePicPath("http://127.0.0.1:9/u/7.png?token=secret#frag");
    auto* dice = dynamic_cast<Sprite*>(at("bluePlayer/dice"));
    // Scale and visibility are set wrong on purpose, to show that filling the panel puts both
    // right.
    dice->setScale(1.3f);
    at("bluePlayer")->setVisible(false);
    page->setPlayerInfo(bot);
    EXPECT_TRUE(at("bluePlayer")->isVisible());
    EXPECT_EQ(dynamic_cast<ui::Text*>(at("bluePlayer/name"))->getString(), "Asha");
    EXPECT_EQ(dynamic_cast<ui::Text*>(at("bluePlayer/level"))->getString(), "Lvl 12");
    EXPECT_TRUE(at("bluePlayer/giftButton")->isVisible());
    EXPECT_FLOAT_EQ(dice->getScale(), 1.f);
    // The plain face without a colour in its name, unlike the one rotateBoard sets.
    EXPECT_TRUE(showsFrame(dice, "dice/1.png"));
    ASSERT_EQ(lines.size(), 1u);
    // The logged address stops before the "?", so neither the query with its token nor the
    // fragment reaches the log.
    EXPECT_EQ(lines[0], "Loading profile: http://127.0.0.1:9/u/7.png");

    // The user's own panel: the gift button is left as it is; an empty path asks for nothing.
    Player* user = game->getPlayerByColor(Color::RED);
    user->setPlayerType(PLAYER_USER);
    user->setLevel(3);
    page->setPlayerInfo(user);
    EXPECT_FALSE(at("redPlayer/giftButton")->isVisible());
    EXPECT_EQ(dynamic_cast<ui::Text*>(at("redPlayer/level"))->getString(), "Lvl 3");
    // Still the bot's single line: no request was made for the user.
    EXPECT_EQ(lines.size(), 1u);
    // The context is a local variable, so the global pointer must be cleared before the test
    // returns.
    Globals::crashlytics_global_context = nullptr;
    page->setPlayerInfo(nullptr);
}

namespace {

// A PNG of noise, well over the 2000 bytes a picture must have.
std::string noisePng(int side) {
    // Four bytes per pixel: a side of 80 gives 25600 bytes. Noise hardly compresses, so the
    // encoded picture stays large too, where a flat colour would shrink to very little.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(side * side * 4));
    unsigned int seed = 11;
    // A linear congruential generator with a fixed start, so the picture is the same on each run.
    // Unsigned overflow wraps by definition, and the shift takes higher bits because the low ones
    // repeat after a short cycle.
    for (unsigned char& b : rgba) b = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
    const std::vector<unsigned char> png = Image::encodePNG(rgba.data(), side, side, true);
    return std::string(png.begin(), png.end());
}

// Adds a local HTTP server to the layout fixture, so downloads really happen but never leave the
// machine.
class SaanpSeedhiPagePictureTest : public SaanpSeedhiPageLayoutTest {
protected:
    // Must be called before the page asks for the picture; the delay holds the reply back by that
    // many milliseconds.
    void answer(int delayMs) {
        test_support::HttpTestServer::Answer picture;
        picture.body = noisePng(80);
        picture.contentType = "image/png";
        picture.delayMs = delayMs;
        server.setAnswer("/p.png", picture);
    }
    test_support::HttpTestServer server;
};

}  // namespace

TEST_F(SaanpSeedhiPagePictureTest, ADownloadedPictureIsFortyUnitsHigh) {
    answer(0);
    makePage();
    Player* bot = makeGame()->getPlayerByColor(Color::BLUE);
    bot->setProfilePicPath(server.url("/p.png"));
    page->setPlayerInfo(bot);
    auto* picture = dynamic_cast<Sprite*>(at("bluePlayer/defaultPic"));
    // The page already shows a default picture, so a texture alone proves nothing. The scale is
    // the signal: 40 units over 80 pixels is 0.5, which a float holds exactly and == can compare.
    ASSERT_TRUE(test_support::driveFramesUntil([&] { return picture->getTexture() && picture->getScale() == 0.5f; }));
    // Confirms that the scaled texture is the served one, 80 pixels high.
    EXPECT_EQ(picture->getTexture()->getPixelsHigh(), 80);
}

TEST_F(SaanpSeedhiPagePictureTest, APageGoneBeforeItsPictureIsNeverCalledBack) {
    // The delay keeps the reply away long enough for the page to be destroyed in between.
    answer(300);
    makePage();
    Player* bot = makeGame()->getPlayerByColor(Color::BLUE);
    bot->setProfilePicPath(server.url("/p.png"));
    page->setPlayerInfo(bot);
    // The request must have reached the server before the page goes; otherwise there might be no
    // reply to come late.
    ASSERT_TRUE(server.waitForRequests(1));
    page->removeFromParent();
    page.reset();
    SSController::reset();  // the controller's reference goes too: the page is destroyed
    // Waits until the client has finished with the late reply; the frames after it would run any
    // callback still queued.
    EXPECT_TRUE(test_support::driveFramesUntil([] { return HttpClient::getInstance()->pendingCount() == 0; }));
    runFrames(3);
}

TEST_F(SaanpSeedhiPageLayoutTest, APageGoneLeavesNoListenerBehind) {
    makePage();
    makeGame();
    page->removeFromParent();
    page.reset();
    SSController::reset();  // the page is destroyed with the controller's reference
    // Two things the page listens for while it lives are set off now: the chat event and the back
    // key. A listener left behind would touch a destroyed page.
    UserController::sharedController()->toggleChat(false);  // publishes "eventChatToggled"
    input.pressBack();
    runFrames(2);
    // With a live page the back key opens the exit question, so a closed popup shows that nobody
    // answered.
    EXPECT_FALSE(PopupController::sharedController()->isPopupOpen());
}
