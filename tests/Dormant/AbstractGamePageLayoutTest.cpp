/*
 * Builds a game page from its scene and checks the layout that results: initial node states,
 * scaling by screen ratio, board rotation, missing nodes, and player panels with their pictures. A
 * test that needs another screen, scene or resource root sets it before makePage, because the page
 * takes these in while it is built. Nodes are then looked up by path with node() and compared with
 * the page's own records, such as turnTimers and speechBubbles. Tests that build several pages in
 * a loop call dropPage between rounds. The picture tests add a local HTTP server and drive frames
 * until the download has ended.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "AbstractGamePageSupport.h"
#include "Core/Globals.h"
#include "Match/Player.h"
#include "Shell/CrashlyticsContext.h"
#include "Views/ChatLayer.h"
#include "Views/GameHud.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/Director.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/image/Image.h"
#include "engine/network/HttpClient.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "support/FrameDriver.h"
#include "support/HttpTestServer.h"

using namespace engine;
using dormant_test::GamePageFixture;

namespace {

// Marks a column that a row leaves unchecked. It must differ from every value a row wants
// compared, Node::INVALID_TAG included, or that comparison would be skipped without a failure.
constexpr int kAny = INT_MIN;

struct NodeState {
    std::string path;
    // The node's own flag, not whether it can be seen on screen: tooltip/marke is expected true
    // although its parent tooltip is hidden.
    bool visible;
    int enabled;  // 1, 0, or kAny for nodes that are not widgets
    int tag;
};

class GamePageLayoutTest : public GamePageFixture {
protected:
    // Returns the whole queue, so comparing it for equality fails on an additional count as well
    // as on a missing one.
    static std::string counted() { return StatsController::sharedController()->serializeCounterQueue(); }
    // The page's count, made at the given second.
    static std::string sceneCount(std::int64_t second) {
        // Second 1700 gives "|scene,1,AbstractGamePage,,,,,1700". The text is compared in full, so
        // the empty fields between the commas matter.
        return "|scene,1,AbstractGamePage,,,,," + std::to_string(second);
    }
};

}  // namespace

TEST_F(GamePageLayoutTest, SetUpLeavesEveryNamedNodeInItsState) {
    // Read just before the page is built, because the count compared near the end carries the
    // second in which it was made.
    const std::int64_t madeAt = Globals::secondNow();
    makePage();
    ASSERT_NE(page->rootNode, nullptr);
    EXPECT_EQ(node("sceneImage"), nullptr);

    std::vector<NodeState> table = {
        {"main", true, kAny, kAny},
        {"tooltipInverse", true, 0, kAny},
        {"tooltip", false, kAny, kAny},
        {"tooltip/marke", true, kAny, kAny},
        {"undoDiceRoll", false, kAny, kAny},
        {"floatingMessage", false, kAny, kAny},
        {"floatingMessage/text", true, kAny, kAny},
        {"killtooltip", false, kAny, kAny},
        {"killtooltip/killButtonColor1/name", true, kAny, kAny},
        {"killtooltip/killButtonColor2/name", true, kAny, kAny},
        {"killtooltip/killButtonColor3/name", true, kAny, kAny},
        {"extramenu/chatOpenBtn", false, kAny, kAny},
        {"loudMessage", false, kAny, kAny},
        {"loudMessage/title", true, kAny, kAny},
        {"loudMessage/message", true, kAny, kAny},
        {"loudMessage/shareinviteBtns", false, kAny, kAny},
        {"loudMessage/shareinviteBtns/shareInviteBtn", true, kAny, kAny},
        {"loudMessage/shareinviteBtns/shareOtherBtn", true, kAny, kAny},
        {"loudMessage/loudOkBtn", true, kAny, kAny},
        {"emitterHolder", true, kAny, kAny},
        {"homeTriangles", true, kAny, kAny},
        // The live page's own nodes stay as the file has them.
        {"diceSpinnerNode", false, kAny, kAny},
        {"reconnectingLayer", false, kAny, kAny},
    };
    // For n = 3 this adds num3 and num3Btn. Both carry the number as their tag and both start
    // disabled.
    for (int n = 1; n <= 6; ++n) {
        table.push_back({"tooltip/base/num" + std::to_string(n), true, 0, n});
        table.push_back({"tooltip/base/num" + std::to_string(n) + "Btn", true, 0, n});
    }
    // A colour serves as a number in some paths and as a word in others: colour 1 leads to turn1
    // and color1Base, but also to redPlayer and redLeft.
    for (LudoColor c : ViewUtils::allColors) {
        const std::string panel = word(c) + "Player";
        table.push_back({"turn" + std::to_string(c), false, kAny, kAny});
        table.push_back({"color" + std::to_string(c) + "Base", true, kAny, kAny});
        table.push_back({"leftNodes/" + word(c) + "Left", false, kAny, kAny});
        table.push_back({"homeTriangles/" + word(c) + "GoalReach", false, kAny, kAny});
        table.push_back({panel, true, kAny, kAny});
        table.push_back({panel + "/diceButton", true, 0, c});
        table.push_back({panel + "/dice", true, kAny, kAny});
        for (const char* shown : {"/name", "/level", "/lifeline", "/imageBase", "/imageshadow", "/defaultPic"}) {
            table.push_back({panel + shown, true, kAny, kAny});
        }
        table.push_back({panel + "/rolledNumbers", false, kAny, kAny});
        table.push_back({panel + "/resultNode", false, kAny, kAny});
        table.push_back({panel + "/speech", false, kAny, kAny});
        // Chat blocking is the live page's: the button is neither tagged nor wired here.
        table.push_back({panel + "/speech/blockBtn", true, kAny, Node::INVALID_TAG});
        // The gift button has its colour as tag from the start, even while it is still hidden.
        table.push_back({panel + "/giftButton", false, kAny, c});
        table.push_back({panel + "/giftButton/icon", true, kAny, kAny});
        for (int n = 1; n <= 4; ++n) {
            // Tokens are tagged with their number within the colour, not with the colour, so tag 2
            // occurs once for each of the four colours.
            table.push_back({"main/" + ViewUtils::getPieceName(c, n), false, 0, n});
            table.push_back({"main/" + word(c) + "space" + std::to_string(n), true, kAny, kAny});
        }
    }
    for (const NodeState& row : table) {
        SCOPED_TRACE(row.path);
        Node* n = node(row.path);
        // A missing node ends the whole test here, before the lines below can use a null pointer;
        // the trace above names its path.
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->isVisible(), row.visible);
        if (row.enabled != kAny) {
            // Only widgets can be enabled or disabled, so a row that gives 0 or 1 for another kind
            // of node fails at this cast.
            auto* widget = dynamic_cast<ui::Widget*>(n);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->isEnabled(), row.enabled == 1);
        }
        if (row.tag != kAny) {
            EXPECT_EQ(n->getTag(), row.tag);
        }
    }

    // Fields 1 to 72 and the goal.
    EXPECT_EQ(page->fieldViews.size(), 73u);
    // Samples both ends of the numbered run, one field inside it, and 99, the key of the goal. The
    // key is checked with count() first, because operator[] on a map would insert a missing one
    // instead of failing.
    for (int n : {1, 52, 72, 99}) {
        ASSERT_TRUE(page->fieldViews.count(n));
        EXPECT_EQ(page->fieldViews[n]->getNode(), node("main/box" + std::to_string(n)));
    }
    // Tokens stack by their bases: lower on screen, drawn later.
    const int visibleHeight = static_cast<int>(Director::getInstance()->getVisibleSize().height);
    for (LudoColor c : ViewUtils::allColors) {
        for (int n = 1; n <= 4; ++n) {
            Node* base = node("main/" + word(c) + "space" + std::to_string(n));
            const float y = base->convertToWorldSpace(base->getPosition()).y;
            // With a visible height of 500, a base at world y 120.5 gives 379.5, cut to 379, and
            // so an order of 479. A base lower down at y 100 gives 500 and its token is drawn
            // later. The cut comes before the 100 is added.
            EXPECT_EQ(node("main/" + ViewUtils::getPieceName(c, n))->getLocalZOrder(),
                      static_cast<int>(static_cast<float>(visibleHeight) - y) + 100);
        }
        EXPECT_EQ(node(word(c) + "Player/diceButton/base")->getOpacity(), 100);
        // Each panel's ring took its sprite's place.
        EXPECT_EQ(node(word(c) + "Player/roundTimer"), nullptr);
        // A colour without a ring yields null here, which the assertion below catches before the
        // ring is used.
        ProgressTimer* ring = page->turnTimers[c];
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->getParent(), node(word(c) + "Player"));
        EXPECT_FALSE(ring->isVisible());
        EXPECT_EQ(ring->getLocalZOrder(), 99);
        EXPECT_TRUE(ring->isReverseDirection());
        EXPECT_FLOAT_EQ(ring->getPercentage(), 100.f);
        ASSERT_NE(ring->getSprite(), nullptr);
        EXPECT_EQ(page->speechBubbles[c], node(word(c) + "Player/speech"));
        // One more than the ring's 99 in the same panel, so the gift button is drawn over the
        // ring.
        EXPECT_EQ(node(word(c) + "Player/giftButton")->getLocalZOrder(), 100);
    }
    ASSERT_TRUE(page->emitter);
    EXPECT_EQ(page->emitter->getParent(), node("emitterHolder"));
    EXPECT_FALSE(page->emitter->isVisible());
    // The arrows are created and set up in advance, with scale, order and rotation, but hang on no
    // node until a turn needs one.
    for (const auto& arrow : page->turnArrows) {
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->getParent(), nullptr);
        EXPECT_FLOAT_EQ(arrow->getScale(), 0.4f);
        EXPECT_EQ(arrow->getLocalZOrder(), 999);
        EXPECT_FLOAT_EQ(arrow->getRotation(), 90.f);
    }
    EXPECT_EQ(page->floatingMessageNode, node("floatingMessage"));

    // The page's children: its own backdrop first, then the board, chat, debug text, top bar.
    const auto& children = page->getChildren();
    // Stops the test before the indexes below could run past a shorter list, and catches a stray
    // child as well.
    ASSERT_EQ(children.size(), 5u);
    auto* gradient = dynamic_cast<LayerGradient*>(children[0]);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor(), Color4B(97, 0, 39, 255));
    EXPECT_EQ(gradient->getEndColor(), Color4B(24, 0, 12, 255));
    EXPECT_EQ(gradient->getContentSize(), Director::getInstance()->getVisibleSize());
    EXPECT_EQ(children[1], page->rootNode);
    ASSERT_NE(page->chatLayer, nullptr);
    EXPECT_EQ(page->chatLayer->getLocalZOrder(), 100);
    EXPECT_FALSE(page->chatLayer->isOpen());
    ASSERT_TRUE(page->gameHud);
    EXPECT_EQ(page->gameHud->getParent(), page.get());
    EXPECT_EQ(page->gameHud->getLocalZOrder(), 100);
    ASSERT_NE(page->debugText, nullptr);
    EXPECT_EQ(page->debugText->getParent(), page.get());
    EXPECT_EQ(page->debugText->getPosition(), Vec2(150.f, 20.f));
    page->printDebug("frame 12");
    EXPECT_EQ(page->debugText->getString(), "frame 12");
    EXPECT_EQ(page->myColor, Color::RED);
    EXPECT_EQ(page->selectedToken, -1);
    EXPECT_TRUE(page->tokenFields.empty());
    EXPECT_EQ(counted(), sceneCount(madeAt));

    // Comes last because it changes the page: the board's root is hidden from here on.
    page->displayMatching();
    EXPECT_FALSE(page->rootNode->isVisible());
}

TEST_F(GamePageLayoutTest, EveryModeHasAChatLayer) {
    makePage(Mode::PASS_AND_PLAY);
    ASSERT_NE(page->chatLayer, nullptr);
    // The chat button starts hidden and this call reveals it, so the tap has to come afterwards.
    page->onGameBegin();
    EXPECT_TRUE(node("extramenu/chatOpenBtn")->isVisible());
    ASSERT_EQ(tapPage("extramenu/chatOpenBtn"), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(page->chatLayer->isOpen());
}

TEST_F(GamePageLayoutTest, TabletsAndNarrowScreensScaleTheBoardFromItsBottomCentre) {
    struct Case {
        float ratio;
        float scale;
    };
    for (const Case& c : {Case{0.7f, 0.8f}, Case{0.62f, 0.85f}, Case{0.56f, 1.f}}) {
        SCOPED_TRACE(c.ratio);
        // The argument is the height of a screen 300 wide: ratio 0.7 gives about 428.6, 0.62 about
        // 483.9 and 0.56 about 535.7.
        useScreen(300.f / c.ratio);
        makePage();
        Node* root = page->rootNode;
        // A scaled board is anchored at the middle of its lower edge and placed at x 150, half the
        // width, so it shrinks evenly from both sides and stays on the bottom. At scale 1 the
        // anchor and the position both stay at zero.
        const bool scaled = c.scale != 1.f;
        EXPECT_FLOAT_EQ(root->getScale(), c.scale);
        EXPECT_EQ(root->getAnchorPoint(), scaled ? Vec2(0.5f, 0.f) : Vec2(0.f, 0.f));
        EXPECT_FLOAT_EQ(root->getPositionX(), scaled ? 150.f : 0.f);
        EXPECT_FLOAT_EQ(root->getPositionY(), 0.f);
        dropPage();
    }
}

TEST_F(GamePageLayoutTest, WithoutItsSceneOnlyTheCountHappensAndEveryCallIsHarmless) {
    test_support::TestFolder empty("dormant-empty");
    FileUtils* files = FileUtils::getInstance();
    const std::string resources = files->getResourceRoot();
    // With an empty folder as resource root the page cannot find its scene file and is built
    // without a board.
    files->setResourceRoot(empty.path().string());
    const std::int64_t madeAt = Globals::secondNow();
    makePage();
    // Put back as soon as the page is built, so that only the page's own loading misses its files
    // and the later calls find theirs.
    files->setResourceRoot(resources);

    EXPECT_EQ(page->rootNode, nullptr);
    EXPECT_EQ(page->getChildrenCount(), 0u);
    EXPECT_FALSE(page->gameHud);
    EXPECT_EQ(page->chatLayer, nullptr);
    EXPECT_EQ(counted(), sceneCount(madeAt));

    // The game and its players are real, so the only thing the calls below lack is the page's
    // nodes.
    ActiveGame* game = makeGame(Mode::BOTS);
    Player* red = game->getPlayerByColor(Color::RED);
    page->rotateBoard(Color::YELLOW);
    // Without a board the rotation is dropped as a whole: the colour stays red instead of becoming
    // yellow.
    EXPECT_EQ(page->myColor, Color::RED);
    page->setPlayerInfo(red);
    page->setToDefaultSearching("Searching", "...");
    page->hidePlayer(Color::RED);
    page->toggleBoard(false);
    page->displayMatching();
    page->printDebug("x");
    page->showLoudMessage("a", "b", true, [] {});
    page->closeLoudMessage();
    page->onGameBegin();
    page->updateUI(game);
    page->hideAllTimer();
    page->showTurnPointer(Color::RED);
    page->hideAllTurnPointer(Color::RED);
    page->rollDice(Color::RED, 3);
    page->rollDiceInfinite(Color::RED);
    page->showDiceResult(Color::RED, 3, true);
    page->showDiceResult(Color::RED, 3, false);
    page->makeAllDiceToNormal();
    page->playerDiceRoll(Color::RED, true);
    page->playerDiceRollAgain(Color::RED, true);
    page->setPlayerViewState(Color::RED, true, true, true);
    page->wobbleImage(Color::RED);
    page->updateRolledNumber(red);
    page->playEmitterAnimation();
    // Without a chat layer the back key goes on to the popup cases: the exit question.
    input.pressBack();
    EXPECT_TRUE(PopupController::sharedController()->isPopupOpen());
    // Gives anything the calls above may have started, such as a delayed callback, sixty frames to
    // show itself before children and dice results are counted.
    runFrames(60);
    EXPECT_EQ(page->getChildrenCount(), 0u);
    EXPECT_EQ(diceResults(), 0);
    // Dropping the page inside the test covers the teardown of a page without a scene too.
    dropPage();
}

TEST_F(GamePageLayoutTest, MissingPanelsDiceAndBasesAreSkipped) {
    // Each colour gets its own kind of gap: green loses the whole panel, yellow only its dice and
    // dice button, blue its timer sprite, its bubble and one token base.
    useSceneWithout({"greenPlayer", "yellowPlayer/dice", "yellowPlayer/diceButton", "bluePlayer/roundTimer",
                     "bluePlayer/speech", "main/bluespace2"});
    makePage(Mode::ONLINE);
    // No ring and no bubble for a colour whose panel or parts are missing.
    EXPECT_EQ(page->turnTimers.count(Color::GREEN), 0u);
    EXPECT_EQ(page->speechBubbles.count(Color::GREEN), 0u);
    EXPECT_EQ(page->turnTimers.count(Color::BLUE), 0u);
    EXPECT_EQ(page->speechBubbles.count(Color::BLUE), 0u);
    // Red and yellow remain, since yellow's panel still has its timer sprite.
    EXPECT_EQ(page->turnTimers.size(), 2u);
    // A token without its base keeps the file's z-order.
    EXPECT_EQ(node("main/bluepiece2")->getLocalZOrder(), 0);
    // This token has its base, so it gets the height above the base plus 100, which exceeds 100
    // for a base below the top of the screen.
    EXPECT_GT(node("main/bluepiece1")->getLocalZOrder(), 100);

    makeGame(Mode::ONLINE, Color::YELLOW);
    connectServer();
    // For green the lookup already fails at the panel; for yellow it fails only at the dice inside
    // an existing panel. Both go through the same calls.
    for (LudoColor c : {Color::GREEN, Color::YELLOW}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(page->getDiceButton(c), nullptr);
        page->playerDiceRoll(c, true);
        page->rollDice(c, 4);
        page->rollDiceInfinite(c);
        page->showDiceResult(c, 4, true);
        page->showDiceResult(c, 4, false);
        page->wobbleImage(c);
        page->updateTimer(BoardController::sharedController()->getActiveGame()->getPlayerByColor(c));
    }
    page->makeAllDiceToNormal();
    page->rotateBoard(Color::BLUE);
    // Lets two seconds pass before counting, so that a result or sound arriving late would be
    // noticed.
    advance(2.f);
    // A dice call whose panel lacks its dice acts as one without a panel: no result, no sound.
    EXPECT_EQ(diceResults(), 0);
    EXPECT_EQ(countSounds("diceroll.mp3"), 0);
}

TEST_F(GamePageLayoutTest, RotationFromAFreshPagePutsTheColourInTheFirstSlot) {
    for (LudoColor colour : ViewUtils::allColors) {
        SCOPED_TRACE(colour);
        makePage();
        // Pointers are taken before the rotation because it renames the panels: afterwards
        // node("redPlayer") may find a panel in another place. Index 0 is unused, so slots and
        // colours can both count from 1.
        Node* slots[5] = {nullptr, node("redPlayer"), node("greenPlayer"), node("yellowPlayer"), node("bluePlayer")};
        Node* turns[5] = {nullptr, node("turn1"), node("turn2"), node("turn3"), node("turn4")};
        // Kept by slot as well, since the rotation files the same rings under other colours.
        ProgressTimer* rings[5] = {nullptr, page->turnTimers[1], page->turnTimers[2], page->turnTimers[3],
                                   page->turnTimers[4]};
        // A token bouncing as selectable keeps its bounce through the turn.
        Node* token = node("main/redpiece3");
        Action* bounce = ScaleTo::create(10.f, 1.15f);
        // The tag is how the check after the rotation finds this action again.
        bounce->setTag(999);
        token->runAction(bounce);

        page->rotateBoard(colour);
        // Red gives 0, green -90, yellow -180 and blue -270 degrees.
        const float angle = static_cast<float>(1 - colour) * 90.f;
        EXPECT_EQ(page->myColor, colour);
        EXPECT_FLOAT_EQ(page->getBoardNode()->getRotation(), angle);
        EXPECT_FLOAT_EQ(node("homeTriangles")->getRotation(), angle);
        EXPECT_NE(token->getActionByTag(999), nullptr);
        LudoColor shown = colour;
        // The colours follow one another round the board and wrap after 4: for yellow (3) the
        // slots 1 to 4 show 3, 4, 1 and 2, that is yellow, blue, red and green.
        for (int slot = 1; slot <= 4; ++slot, shown = shown % 4 + 1) {
            SCOPED_TRACE(slot);
            Node* panel = slots[slot];
            EXPECT_EQ(panel->getName(), word(shown) + "Player");
            EXPECT_EQ(page->getPlayerNode(shown), panel);
            EXPECT_EQ(panel->getChildByName("diceButton")->getTag(), shown);
            EXPECT_EQ(panel->getChildByName("speech")->getChildByName("blockBtn")->getTag(), Node::INVALID_TAG);
            EXPECT_EQ(page->speechBubbles[shown], panel->getChildByName("speech"));
            // The ring stays in its panel and only its key changes: after rotating to yellow,
            // turnTimers[3] is the ring that was red's.
            EXPECT_EQ(page->turnTimers[shown], rings[slot]);
            EXPECT_EQ(turns[slot]->getName(), "turn" + std::to_string(shown));
            // Rotating a fresh page to red changes nothing, so the dice picture is compared only
            // for the other colours.
            if (colour != Color::RED) {
                EXPECT_EQ(dynamic_cast<Sprite*>(panel->getChildByName("dice"))->getSpriteFrame(),
                          frame("dice/" + word(shown) + "1.png"));
            }
            Node* gift = panel->getChildByName("giftButton");
            EXPECT_EQ(gift->getTag(), shown);
            // Rotating to red on a fresh page changes nothing, so gifts stay hidden.
            EXPECT_EQ(gift->isVisible(), colour != Color::RED && slot != 1);
            if (colour != Color::RED) {
                // These bases keep their names by slot and take on the colour shown there, unlike
                // the panels, which are renamed.
                EXPECT_EQ(node("color" + std::to_string(slot) + "Base")->getColor(), ViewUtils::getFlatColor(shown));
                EXPECT_EQ(panel->getChildByName("imageBase")->getColor(), ViewUtils::getFlatColor(shown));
                EXPECT_EQ(gift->getChildByName("icon")->getColor(), ViewUtils::getFlatColor(shown));
            }
            EXPECT_NE(node("leftNodes/" + word(shown) + "Left"), nullptr);
        }
        for (LudoColor k : ViewUtils::allColors) {
            EXPECT_FLOAT_EQ(node("homeTriangles/" + word(k) + "GoalReach")->getRotation(), colour == 1 ? 0.f : -angle);
            for (int n = 1; n <= 4; ++n) {
                Node* piece = node("main/" + ViewUtils::getPieceName(k, n));
                // Tokens turn against the board and so stay upright: with the board at -90 for
                // green, each token is at 90 and the two cancel out.
                EXPECT_FLOAT_EQ(piece->getRotation(), colour == 1 ? 0.f : -angle);
                // Token and base are both children of main, so their positions can be compared
                // directly, whatever the board's rotation.
                EXPECT_EQ(piece->getPosition(), node("main/" + word(k) + "space" + std::to_string(n))->getPosition());
            }
        }
        dropPage();
        // This state belongs to ViewUtils and not to the page, so dropPage alone would carry one
        // rotation into the next round.
        ViewUtils::reset();
    }
}

TEST_F(GamePageLayoutTest, ColoursOutsideTheSeatsChangeNothing) {
    makePage();
    // The direct neighbours of the valid range 1 to 4.
    for (LudoColor bad : {0, 5}) {
        page->rotateBoard(bad);
        EXPECT_EQ(page->myColor, Color::RED);
        EXPECT_EQ(node("redPlayer")->getName(), "redPlayer");
        EXPECT_FLOAT_EQ(page->getBoardNode()->getRotation(), 0.f);
        Player stray(bad, Game::LUDO);
        // If setPlayerInfo fell back to one of the seats, this name would turn up in a panel; the
        // loop at the end expects the scene's own "Player" in all four.
        stray.setName("Nobody");
        page->setPlayerInfo(&stray);
    }
    for (LudoColor c : ViewUtils::allColors) {
        EXPECT_EQ(dynamic_cast<ui::Text*>(node(word(c) + "Player/name"))->getString(), "Player");
    }
}

TEST_F(GamePageLayoutTest, AMissingPanelOrArrowLeavesItsColourUnshown) {
    useSceneWithout({"greenPlayer", "turn4"});
    makePage();
    Node* red = node("redPlayer");
    Node* yellow = node("yellowPlayer");
    Node* blue = node("bluePlayer");
    page->rotateBoard(Color::YELLOW);
    // Slot 1 (red's) shows yellow, slot 3 (yellow's) red. Slot 2, which would show blue, is
    // missing; slot 4, which would show green, has no arrow and keeps the name it is drawn with.
    EXPECT_EQ(red->getName(), "yellowPlayer");
    EXPECT_EQ(yellow->getName(), "redPlayer");
    EXPECT_EQ(blue->getName(), "bluePlayer");
    // No panel bears green's name now: its own was left out of the scene, and the one in slot 4
    // was not renamed.
    EXPECT_EQ(page->getPlayerNode(Color::GREEN), nullptr);
    EXPECT_EQ(page->getPlayerNode(Color::BLUE), blue);
    // The missing nodes do not hold back the board itself: yellow gives (1 - 3) * 90 = -180.
    EXPECT_FLOAT_EQ(page->getBoardNode()->getRotation(), -180.f);
}

TEST_F(GamePageLayoutTest, PlayerInfoFillsThePanelWithoutTheAddressQueryInTheCrashLog) {
    // Static so that the log callback below can reach it without a capture. It outlives the test,
    // hence the clear() before use.
    static std::vector<std::string> lines;
    lines.clear();
    CrashlyticsContext context{};
    context.log = [](CrashlyticsContext*, const char* line) { lines.emplace_back(line); };
    Globals::crashlytics_global_context = &context;

    makePage(Mode::PASS_AND_PLAY);
    ActiveGame* game = makeGame(Mode::PASS_AND_PLAY);
    Player* blue = game->getPlayerByColor(Color::BLUE);
    blue->setName("Asha");
    blue->setLevel(12);
    blue->setProfilePicPath("https://pics.example.com/u/7.png?token=secret#frag");
    // Leaves a long action running on the dice, so that the checks below can tell whether
    // setPlayerInfo stops it and sets the scale back to 1.
    dice(Color::BLUE)->runAction(ScaleTo::create(5.f, 2.f));
    // Hidden first, so that the panel being visible afterwards is the work of setPlayerInfo.
    page->hidePlayer(Color::BLUE);
    EXPECT_FALSE(node("bluePlayer")->isVisible());
    page->setPlayerInfo(blue);
    EXPECT_TRUE(node("bluePlayer")->isVisible());
    EXPECT_EQ(dynamic_cast<ui::Text*>(node("bluePlayer/name"))->getString(), "Asha");
    EXPECT_EQ(dynamic_cast<ui::Text*>(node("bluePlayer/level"))->getString(), "Lvl 12");
    // Gifts go to anyone but the user, pass-and-play included.
    EXPECT_TRUE(node("bluePlayer/giftButton")->isVisible());
    EXPECT_EQ(dice(Color::BLUE)->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(dice(Color::BLUE)->getScale(), 1.f);
    EXPECT_EQ(dice(Color::BLUE)->getSpriteFrame(), frame("dice/1.png"));
    ASSERT_EQ(lines.size(), 1u);
    // All from the question mark on is cut, both the query with its token and the fragment behind
    // it.
    EXPECT_EQ(lines[0], "Loading profile: https://pics.example.com/u/7.png");

    // The user's own panel keeps its gift button hidden; an empty path: no download, no line.
    Player* red = game->getPlayerByColor(Color::RED);
    red->setPlayerType(PLAYER_USER);
    // Blue's download may still be pending, so the count is compared with its value before the
    // call and not with zero.
    const auto downloads = HttpClient::getInstance()->pendingCount();
    page->setPlayerInfo(red);
    EXPECT_FALSE(node("redPlayer/giftButton")->isVisible());
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), downloads);
    Globals::crashlytics_global_context = nullptr;
}

namespace {

// A PNG of noise, well over the 2000 bytes a picture must have.
std::string noisePng(int side) {
    // Four bytes for each pixel: a side of 160 gives 102400 bytes before encoding.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(side * side * 4));
    unsigned int seed = 11;
    // A linear congruential generator whose unsigned product wraps by definition. The byte is
    // taken from bit 16 upwards, as the low bits repeat quickly. The fixed seed yields the same
    // picture on every run, and noise hardly compresses, which keeps the PNG large.
    for (unsigned char& b : rgba) b = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
    const std::vector<unsigned char> png = Image::encodePNG(rgba.data(), side, side, true);
    return std::string(png.begin(), png.end());
}

class GamePagePictureTest : public GamePageLayoutTest {
protected:
    void SetUp() override {
        GamePageLayoutTest::SetUp();
        // The default answer comes without delay; a test may set another one for the same path
        // before it asks for the picture.
        server.setAnswer("/p.png", answer(0));
    }
    static test_support::HttpTestServer::Answer answer(int delayMs) {
        test_support::HttpTestServer::Answer picture;
        picture.body = noisePng(160);
        picture.contentType = "image/png";
        picture.delayMs = delayMs;
        return picture;
    }
    test_support::HttpTestServer server;
};

}  // namespace

TEST_F(GamePagePictureTest, ADownloadedPictureIsFortyUnitsTall) {
    static std::vector<std::string> lines;
    lines.clear();
    CrashlyticsContext context{};
    context.log = [](CrashlyticsContext*, const char* line) { lines.emplace_back(line); };
    Globals::crashlytics_global_context = &context;
    makePage();
    Player* green = makeGame(Mode::ONLINE)->getPlayerByColor(Color::GREEN);
    green->setProfilePicPath(server.url("/p.png"));
    page->setPlayerInfo(green);
    auto* picture = nodeAs<Sprite>("greenPlayer/defaultPic");
    // The scale is 40 / 160 = 0.25, which a float holds exactly, so == works here. The texture
    // alone would not prove the download, as the sprite may have had one before.
    const bool shown =
        test_support::driveFramesUntil([&] { return picture->getTexture() && picture->getScale() == 0.25f; });
    // Cleared ahead of the assertions, because a fatal one returns at once and the global must not
    // outlive the local context it points to.
    Globals::crashlytics_global_context = nullptr;
    ASSERT_TRUE(shown);
    EXPECT_EQ(picture->getTexture()->getPixelsHigh(), 160);
    EXPECT_FLOAT_EQ(picture->getContentSize().height * picture->getScale(), 40.f);
    // One line for the request and none for the answer.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Loading profile: " + server.url("/p.png"));
}

TEST_F(GamePagePictureTest, APageGoneBeforeItsPictureIsNeverCalledBack) {
    // The 300 ms delay leaves time to drop the page while its answer is still on the way.
    server.setAnswer("/p.png", answer(300));
    makePage();
    Player* green = makeGame(Mode::ONLINE)->getPlayerByColor(Color::GREEN);
    green->setProfilePicPath(server.url("/p.png"));
    page->setPlayerInfo(green);
    // Makes sure the request has reached the server; otherwise the page might go before there was
    // any answer to wait for.
    ASSERT_TRUE(server.waitForRequests(1));
    dropPage();  // the page and its picture sprite are gone
    // The client has to finish the request even though nobody is left to receive the picture.
    EXPECT_TRUE(test_support::driveFramesUntil([] { return HttpClient::getInstance()->pendingCount() == 0; }));
    // A few more frames let a callback still queued run; if it reached for the page, it would
    // touch freed memory here, inside the test.
    runFrames(3);
}
