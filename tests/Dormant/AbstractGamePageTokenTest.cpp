/*
 * Drives a game page's tokens, turn arrows, number tooltip and goal counters, and checks the
 * resulting node state, page events and game messages. A test builds a page, puts tokens or match
 * state in place, calls a page method or taps a node, then steps time so that actions can run
 * before it looks. Choosing goes from highlighted token to tooltip to number, with the chosen
 * colour kept in the tooltip's tag and the token in selectedToken. Walks and stacks meet in
 * tokenFields, which maps a token's name to the field it stands on. Tests that expect messages to
 * the server need the live match set up first.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AbstractGamePageSupport.h"
#include "Match/ActiveGame.h"
#include "Match/Piece.h"
#include "Match/Player.h"
#include "engine/2d/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;
using board_test::values;
using dormant_test::GamePageFixture;

namespace {

// Adds short lookups for tokens, fields, events and messages to the shared page fixture. Token and
// field numbers start at 1, while the page's turnArrows start at 0, so token n goes with arrow n -
// 1.
class GamePageTokenTest : public GamePageFixture {
protected:
    ui::Button* token(LudoColor c, int n) const { return nodeAs<ui::Button>("main/" + piece(c, n)); }
    static std::string piece(LudoColor c, int n) { return ViewUtils::getPieceName(c, n); }
    Node* field(int n) const { return page->fieldViews.at(n)->getNode(); }
    // A node's position is in its parent's units, so the conversion goes through the parent. The
    // node must therefore be attached to one.
    static Vec2 worldOf(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }

    // Copies the payloads recorded so far. Later events do not show up in a list already taken, so
    // tests call this again after each further step.
    std::vector<ValueMap> payloads(const std::string& event) const {
        std::vector<ValueMap> out;
        for (const auto& e : eventsNamed(event)) out.push_back(e.second.asValueMap());
        return out;
    }

    // Game messages of that type sent so far.
    std::vector<ValueMap> sent(const std::string& uri) const {
        std::vector<ValueMap> out;
        for (const auto& [type, payload] : sentMessages()) {
            if (type == uri) out.push_back(payload);
        }
        return out;
    }

    // A live match (mode 1) with red to move, the page showing every token, the connection open.
    void makeLiveMatch() {
        makePage(Mode::ONLINE);
        makeGame(Mode::ONLINE);
        connectServer();
        page->toggleAllPieces(true, 4);
    }
};

}  // namespace

// --- token choice

TEST_F(GamePageTokenTest, HighlightMarksTheMovableTokensAndKeepsTheTooltipsChoice) {
    struct Case {
        std::vector<int> movable;
        bool tappable;
    };
    // The three cases are marked and tappable, marked but not tappable, and tappable with nothing
    // to mark. Marking drives the ring, while the button and the arrow need both conditions.
    for (const Case& c : {Case{{2, 4}, true}, Case{{2}, false}, Case{{}, true}}) {
        SCOPED_TRACE(testing::Message() << c.movable.size() << " movable, tappable " << c.tappable);
        makePage();
        page->toggleAllPieces(true, 4);
        page->tooltipNode->setVisible(true);
        // A colour and a token are chosen beforehand, so the checks below can tell hiding the
        // tooltip from closing it: highlighting hides it but must leave the tag at red and
        // selectedToken at 3.
        page->tooltipNode->setTag(Color::RED);
        page->tooltipInverseButton->setEnabled(true);
        page->selectedToken = 3;
        page->showTurnPointer(Color::RED);
        page->highlightPieces(Color::RED, values(c.movable), c.tappable);
        EXPECT_FALSE(page->tooltipNode->isVisible());
        EXPECT_FALSE(page->tooltipInverseButton->isEnabled());
        EXPECT_EQ(page->tooltipNode->getTag(), Color::RED);
        EXPECT_EQ(page->selectedToken, 3);
        // The turn pointer shown just before has to give way once tokens are highlighted, even
        // when none of them is movable.
        EXPECT_FALSE(node("turn1")->isVisible());
        // Gives the ring and arrow actions time to start, which the arrow's height check further
        // down relies on.
        advance(0.2f);
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            bool marked = false;
            for (int m : c.movable) marked = marked || m == n;
            Node* ring = node("main/" + piece(Color::RED, n) + "/circle");
            EXPECT_EQ(token(Color::RED, n)->isEnabled(), marked && c.tappable);
            EXPECT_EQ(ring->getNumberOfRunningActions() > 0, marked);
            // The resting colour is checked on unmarked rings alone, because a marked ring has an
            // action running on it.
            if (!marked) {
                EXPECT_EQ(ring->getColor(), ViewUtils::getPieceHighlightColor(Color::RED));
            }
            EXPECT_EQ(page->turnArrows[n - 1]->getParent(), marked && c.tappable ? token(Color::RED, n) : nullptr);
            // No growth on this page when a token is marked.
            EXPECT_FLOAT_EQ(token(Color::RED, n)->getScale(), 1.f);
        }
        // Just the first case, tokens 2 and 4, gets in here. Index 1 is therefore the arrow above
        // token 2.
        if (c.tappable && !c.movable.empty()) {
            Sprite* arrow = page->turnArrows[1].get();
            EXPECT_FLOAT_EQ(arrow->getPositionX(), 10.f);
            const float before = arrow->getPositionY();
            EXPECT_GT(before, 25.f);  // on its way up
            // The arrow bobs: 0.2 seconds in it is above 25, and at 0.5 seconds it is lower than
            // it was then.
            advance(0.3f);
            EXPECT_LT(arrow->getPositionY(), before);
        }
        // Each case starts from a new page, so no ring, arrow or choice is carried over from the
        // one before.
        dropPage();
    }
}

TEST_F(GamePageTokenTest, ATapOnAMarkedTokenChoosesItAndAnUnmarkedOneTakesNoTap) {
    makeLiveMatch();
    page->highlightPieces(Color::RED, values({2, 4}), true);
    // The injector answers TAPPED for a disabled token too, so that result does not prove a
    // choice. The empty message and event lists do.
    ASSERT_EQ(tapPage("main/" + piece(Color::RED, 1)), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(sent("TS").empty());
    EXPECT_TRUE(eventsNamed(Events::EVENT_PLAYER_TOKEN_SELECTED).empty());

    ASSERT_EQ(tapPage("main/" + piece(Color::RED, 4)), InputInjector::TapResult::TAPPED);
    // One tap gives exactly one "TS" message and one page event, both naming token 4. The colour
    // is checked in the event.
    const auto messages = sent("TS");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].at("TK").asInt(), 4);
    const auto chosen = payloads(Events::EVENT_PLAYER_TOKEN_SELECTED);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].at("TK").asInt(), 4);
    EXPECT_EQ(chosen[0].at("color").asInt(), Color::RED);
    // Choosing one token ends the choice for all four: buttons off, arrows detached and rings
    // still, including those of token 2, which was marked but not tapped.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(token(Color::RED, n)->isEnabled()) << n;
        EXPECT_EQ(page->turnArrows[n - 1]->getParent(), nullptr) << n;
        EXPECT_EQ(node("main/" + piece(Color::RED, n) + "/circle")->getNumberOfRunningActions(), 0u) << n;
    }
}

// The page has one set of four arrows for all colours, handed out by token number. Highlighting a
// second colour thus takes arrows from the first, and an arrow without a parent must stay alive to
// be used again.
TEST_F(GamePageTokenTest, ArrowsMoveBetweenTokensAndOutliveThemUntilThePageGoes) {
    makePage();
    page->toggleAllPieces(true, 4);
    page->highlightPieces(Color::RED, values({1, 2, 3, 4}), true);
    page->highlightPieces(Color::GREEN, values({1, 3}), true);
    EXPECT_EQ(page->turnArrows[0]->getParent(), token(Color::GREEN, 1));
    // Green's unmarked token 2 takes arrow 2 off red's token 2 as well.
    EXPECT_EQ(page->turnArrows[1]->getParent(), nullptr);
    EXPECT_EQ(page->turnArrows[2]->getParent(), token(Color::GREEN, 3));
    EXPECT_EQ(page->turnArrows[3]->getParent(), nullptr);
    page->unhighlightPieces(Color::GREEN);
    EXPECT_EQ(page->turnArrows[0]->getParent(), nullptr);
    // Arrow 2 was detached by green's turn, and here it goes back onto a red token, which shows
    // that detaching did not destroy it.
    page->highlightPieces(Color::RED, values({2}), true);
    EXPECT_EQ(page->turnArrows[1]->getParent(), token(Color::RED, 2));
    advance(0.5f);
    dropPage();  // arrows on tokens and off them go with the page
}

TEST_F(GamePageTokenTest, TogglingAllTokensFollowsThePlayerCount) {
    makePage();
    // Two players show red and yellow, three add green and four add blue. A count of five matches
    // no layout and shows nothing.
    const std::map<int, std::vector<LudoColor>> shown = {
        {2, {Color::RED, Color::YELLOW}}, {3, {Color::GREEN, Color::RED, Color::YELLOW}},
        {4, {Color::RED, Color::GREEN, Color::YELLOW, Color::BLUE}}, {5, {}}};
    for (const auto& [players, colours] : shown) {
        // Hides all four colours first, as a colour left visible by the previous count would
        // otherwise pass for one shown by this count.
        page->toggleAllPieces(false, 4);
        page->toggleAllPieces(true, players);
        // Token 2 stands in for the other tokens of its colour.
        for (LudoColor c : ViewUtils::allColors) {
            bool in = false;
            for (LudoColor k : colours) in = in || k == c;
            EXPECT_EQ(token(c, 2)->isVisible(), in) << players << " players, colour " << c;
        }
    }
}

// --- the number tooltip

TEST_F(GamePageTokenTest, TooltipStaysEightyFiveFromEitherEdgeWithItsMarkShifted) {
    makePage();
    page->rootNode->setScale(1.f);  // root and world units alike
    const float width = Director::getInstance()->getVisibleSize().width;
    Node* board = page->getBoardNode();
    Node* marker = node("tooltip/marke");
    struct Case {
        float worldX;
        float expectedX;
    };
    // The cases are too close to the right edge, too close to the left edge, and in the middle. At
    // width - 20 the tooltip is pulled left by 65, at 15 it is pushed right by 70, and in the
    // middle it stays above the token.
    for (const Case& c : {Case{width - 20.f, width - 85.f}, Case{15.f, 85.f}, Case{width / 2.f, width / 2.f}}) {
        SCOPED_TRACE(c.worldX);
        Node* t = token(Color::RED, 3);
        // Only the horizontal place changes. The world point is turned into board units because
        // the token's position is set in those, and its old height is kept.
        t->setPosition(board->convertToNodeSpace(Vec2(c.worldX, worldOf(t).y)));
        page->showToolTip(Color::RED, values({6, 1}), 3, true);
        ASSERT_TRUE(page->tooltipNode->isVisible());
        const Vec2 placed = page->rootNode->convertToWorldSpace(page->tooltipNode->getPosition());
        EXPECT_NEAR(placed.x, c.expectedX, 0.01f);
        // The token's place in root units is the reference for both remaining checks: the tooltip
        // sits 10 above it, and the mark's x is the distance from tooltip to token. For the
        // right-hand case that is (width - 20) - (width - 85) = 65, for the left-hand one 15 - 85
        // = -70.
        const Vec2 at = page->rootNode->convertToNodeSpace(worldOf(t));
        EXPECT_NEAR(page->tooltipNode->getPositionY(), at.y + 10.f, 0.01f);
        // The mark is shifted by as much as the tooltip was pulled in: it still points at the token.
        EXPECT_NEAR(marker->getPositionX(), at.x - page->tooltipNode->getPositionX(), 0.01f);
        EXPECT_TRUE(page->tooltipInverseButton->isEnabled());
    }
}

TEST_F(GamePageTokenTest, TooltipOffersTheRolledNumbersInTheColoursPictures) {
    makePage();
    page->toggleAllPieces(true, 4);
    // Runs with the tooltip usable and then as display only. Tag, chosen token and pictures are
    // the same in both, and just the buttons' enabled state differs.
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        page->showToolTip(Color::YELLOW, values({6, 1}), 3, enabled);
        EXPECT_EQ(page->tooltipNode->getTag(), Color::YELLOW);
        EXPECT_EQ(page->selectedToken, 3);
        EXPECT_EQ(page->tooltipInverseButton->isEnabled(), enabled);
        for (int i = 1; i <= 6; ++i) {
            SCOPED_TRACE(i);
            auto* button = nodeAs<ui::Button>("tooltip/base/num" + std::to_string(i));
            // Normal, pressed and disabled states share one picture, so a number that was not
            // rolled is told apart by its grey colour and opacity of 155.
            const std::string picture = "dice/yellow" + std::to_string(i) + ".png";
            EXPECT_EQ(button->getNormalTextureName(), picture);
            EXPECT_EQ(button->getPressedTextureName(), picture);
            EXPECT_EQ(button->getDisabledTextureName(), picture);
            // Being rolled decides how a button looks, and taps need the enabled flag as well.
            // With the flag off, 1 and 6 stay white and opaque but take no tap.
            const bool rolled = i == 1 || i == 6;
            EXPECT_EQ(button->isEnabled(), rolled && enabled);
            EXPECT_EQ(button->getColor(), rolled ? Color3B::WHITE : Color3B::GRAY);
            EXPECT_EQ(button->getOpacity(), rolled ? 255 : 155);
        }
    }
}

TEST_F(GamePageTokenTest, TooltipForAMissingTokenTakesTheChoiceButIsNotShown) {
    // The token is taken out of the scene before the page is built from it, so the page never
    // finds red's token 3.
    useSceneWithout({"main/redpiece3"});
    makePage();
    page->showToolTip(Color::RED, values({2}), 3, true);
    // Tag and token are stored even though there is nothing to place the tooltip beside. The
    // inverse button stays off although true was passed for it.
    EXPECT_EQ(page->tooltipNode->getTag(), Color::RED);
    EXPECT_EQ(page->selectedToken, 3);
    EXPECT_FALSE(page->tooltipNode->isVisible());
    EXPECT_FALSE(page->tooltipInverseButton->isEnabled());
}

TEST_F(GamePageTokenTest, ANumberTapMovesTheChosenTokenAndClosesTheTooltip) {
    makeLiveMatch();
    page->showToolTip(Color::RED, values({6, 1}), 3, true);
    ASSERT_EQ(tapPage("tooltip/base/num6"), InputInjector::TapResult::TAPPED);
    // The "TM" message carries the number and the token, while the page event adds the colour.
    // That colour has to be read from the tooltip's tag before closing resets the tag to -1.
    const auto moves = sent("TM");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].at("NM").asInt(), 6);
    EXPECT_EQ(moves[0].at("TK").asInt(), 3);
    auto numbers = payloads(Events::EVENT_PLAYER_NUM_SELECTED);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].at("NM").asInt(), 6);
    EXPECT_EQ(numbers[0].at("TK").asInt(), 3);
    EXPECT_EQ(numbers[0].at("color").asInt(), Color::RED);
    EXPECT_FALSE(page->tooltipNode->isVisible());
    EXPECT_FALSE(page->tooltipInverseButton->isEnabled());
    // -1 means no choice, for the tag and for selectedToken alike. Hiding by highlighting leaves
    // both alone, but closing resets them.
    EXPECT_EQ(page->tooltipNode->getTag(), -1);
    EXPECT_EQ(page->selectedToken, -1);
    // Closing leaves the number buttons as they were.
    EXPECT_TRUE(nodeAs<ui::Button>("tooltip/base/num6")->isEnabled());

    // While hidden the choice is still reported, with no colour.
    page->onNumberSelection(2, 1);
    // The list grows over the whole test, so the second entry belongs to this direct call. Its
    // colour is -1 because the earlier close had already reset the tag.
    numbers = payloads(Events::EVENT_PLAYER_NUM_SELECTED);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[1].at("color").asInt(), -1);

    page->showToolTip(Color::RED, values({6}), 3, true);
    page->hideNumberSelectionTooltip();
    // Closing without picking a number reports no choice: the count stays at the two events from
    // before.
    EXPECT_EQ(payloads(Events::EVENT_PLAYER_NUM_SELECTED).size(), 2u);
    EXPECT_FALSE(page->tooltipNode->isVisible());
    EXPECT_EQ(page->selectedToken, -1);
}

TEST_F(GamePageTokenTest, ATapBesideTheTooltipAsksToHideItAndLeavesItToTheController) {
    makeLiveMatch();
    Node* t = token(Color::RED, 1);
    // Moves the token to the lower left, and the tooltip with it, so that the tap at (220, 300)
    // lands clear of both.
    t->setPosition(page->getBoardNode()->convertToNodeSpace(Vec2(60.f, 80.f)));
    page->showToolTip(Color::RED, values({6}), 1, true);
    // The catch-all covers the whole board; tapped away from the tooltip.
    runFrames(1);
    input.tap(Vec2(220.f, 300.f));
    // The page asks in two ways, by message and by event, but does not hide the tooltip itself.
    // The choice of token 1 stays until something else closes it.
    EXPECT_EQ(sent("TH").size(), 1u);
    EXPECT_EQ(eventsNamed(Events::EVENT_HIDE_TOOL_TIP).size(), 1u);
    EXPECT_TRUE(page->tooltipNode->isVisible());
    EXPECT_EQ(page->selectedToken, 1);
}

// --- walks and stacks

TEST_F(GamePageTokenTest, AWalkStepsFieldByFieldWithASoundEachThenReports) {
    makePage();
    page->toggleAllPieces(true, 4);
    Node* t = token(Color::RED, 2);
    page->movePiece(Color::RED, values({5, 6, 7}), 2, false);
    // The token grows and takes the z-order of the walk's last field at once, before the first
    // step has run.
    EXPECT_FLOAT_EQ(t->getScale(), 1.25f);
    EXPECT_EQ(t->getLocalZOrder(), field(7)->getTag());
    // A zero step starts the action without moving the token, and the first sound comes at the
    // start of a step, not at its end.
    advance(0.f);
    EXPECT_EQ(countSounds("steps.mp3"), 1);
    // One step takes about 0.3 seconds. At 0.3 the token is on field 5 and the second step sounds,
    // and at 0.6 the third one does.
    advance(0.3f);
    EXPECT_EQ(countSounds("steps.mp3"), 2);
    EXPECT_EQ(t->getPosition(), field(5)->getPosition());
    advance(0.3f);
    EXPECT_EQ(countSounds("steps.mp3"), 3);
    EXPECT_TRUE(eventsNamed(Events::EVENT_TOKEN_MOVEMENT_DONE).empty());
    // Passes the end of the third step. No fourth sound plays, and one report carries the last
    // field, the token and the colour.
    advance(0.35f);
    EXPECT_EQ(countSounds("steps.mp3"), 3);
    const auto done = payloads(Events::EVENT_TOKEN_MOVEMENT_DONE);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], (ValueMap{{"final", Value(7)}, {"index", Value(2)}, {"color", Value(Color::RED)}}));
    EXPECT_EQ(t->getPosition(), field(7)->getPosition());
    EXPECT_FLOAT_EQ(t->getScale(), 1.f);
    // The field is recorded under the token's name once the walk has ended, and stacking reads it
    // from there.
    EXPECT_EQ(page->tokenFields.at(piece(Color::RED, 2)), 7);

    // With the last argument true the walk is quicker: two fields are not finished after 0.25
    // seconds but are by 0.35, where the ordinary pace would need about 0.6.
    page->movePiece(Color::RED, values({8, 10}), 2, true);
    advance(0.25f);
    EXPECT_EQ(payloads(Events::EVENT_TOKEN_MOVEMENT_DONE).size(), 1u);
    advance(0.1f);
    ASSERT_EQ(payloads(Events::EVENT_TOKEN_MOVEMENT_DONE).size(), 2u);
    EXPECT_EQ(page->tokenFields.at(piece(Color::RED, 2)), 10);
}

TEST_F(GamePageTokenTest, AWalkWithNoHeldFieldOrNoPathEndsOnTheNextFrame) {
    struct Case {
        std::vector<int> path;
        int final;
    };
    makePage();
    // Fields 200 and 300 are not on the board, yet the report still names 300, the last number of
    // the path. An empty path reports 0.
    for (const Case& c : {Case{{200, 300}, 300}, Case{{}, 0}}) {
        SCOPED_TRACE(c.final);
        // Drops the previous case's report, so that exactly one is expected each time.
        events.clear();
        const Vec2 before = token(Color::BLUE, 1)->getPosition();
        page->movePiece(Color::BLUE, values(c.path), 1, false);
        // The report must not come from inside movePiece, so a caller can finish its own work
        // first. It follows within the next frames.
        EXPECT_TRUE(eventsNamed(Events::EVENT_TOKEN_MOVEMENT_DONE).empty());
        runFrames(2, 0.016f);
        const auto done = payloads(Events::EVENT_TOKEN_MOVEMENT_DONE);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].at("final").asInt(), c.final);
        EXPECT_EQ(page->tokenFields.at(piece(Color::BLUE, 1)), c.final);
        EXPECT_EQ(token(Color::BLUE, 1)->getPosition(), before);
    }
    EXPECT_EQ(countSounds("steps.mp3"), 0);
    // The z-order is the last held field's tag, whatever follows it.
    page->movePiece(Color::BLUE, values({20, 21, 500}), 1, true);
    EXPECT_EQ(token(Color::BLUE, 1)->getLocalZOrder(), field(21)->getTag());
}

TEST_F(GamePageTokenTest, TokensSharingAFieldSpreadAcrossWhateverTheBoardsTurn) {
    // Horizontal offsets from the field's centre, by number of tokens and in the order of the
    // names passed in. Even counts go in pairs around the centre, such as 5 and -5, and odd counts
    // put the first token on it, such as 0, -6 and 6.
    const std::map<int, std::vector<int>> offsets = {
        {2, {5, -5}},
        {3, {0, -6, 6}},
        {4, {2, -2, 4, -4}},
        {5, {0, -4, 4, -8, 8}},
        {6, {1, -1, 2, -2, 3, -3}},
        {7, {0, -2, 2, -4, 4, -6, 6}},
        {8, {1, -1, 2, -2, 3, -3, 4, -4}},
    };
    for (LudoColor turned : {Color::RED, Color::GREEN}) {
        makePage();
        // The same offsets are expected for both turns of the board, measured in the units the
        // field positions use.
        page->rotateBoard(turned);
        const Vec2 centre = field(30)->getPosition();
        for (const auto& [n, expected] : offsets) {
            SCOPED_TRACE(testing::Message() << n << " tokens, board for " << turned);
            ValueVector names;
            // The first four names are red 1 to 4 and the next four green 1 to 4. For k = 5 the
            // name is green's token 5 % 4 + 1 = 2.
            for (int k = 0; k < n; ++k) names.emplace_back(piece(k < 4 ? Color::RED : Color::GREEN, k % 4 + 1));
            page->checkPieceResize(names, 30);
            for (int k = 0; k < n; ++k) {
                Node* t = node("main/" + names[k].asString());
                EXPECT_FLOAT_EQ(t->getScale(), 0.65f);
                EXPECT_EQ(t->getPosition(), centre + Vec2(static_cast<float>(expected[k]), 0.f)) << k;
            }
        }
        dropPage();
    }
}

TEST_F(GamePageTokenTest, TheTokenLeftBehindGoesBackToTheFieldsCentreAtFullSize) {
    makePage();
    // Fields are written straight into the map, which puts both tokens on field 10 without walking
    // them there.
    page->tokenFields[piece(Color::RED, 1)] = 10;
    page->tokenFields[piece(Color::YELLOW, 2)] = 10;
    // The arguments are the field left and the field reached, with -1 when no field is left. The
    // names on the reached field come back in the map's order, red before yellow.
    const ValueVector both = page->checkBoxOccupancy(-1, 10);
    EXPECT_EQ(both, (ValueVector{Value(piece(Color::RED, 1)), Value(piece(Color::YELLOW, 2))}));
    EXPECT_FLOAT_EQ(token(Color::RED, 1)->getScale(), 0.65f);
    page->tokenFields[piece(Color::YELLOW, 2)] = 11;
    // Only the token on field 11 is returned, but field 10 is laid out again too. Without that,
    // red would stay small and off centre after yellow has gone.
    const ValueVector moved = page->checkBoxOccupancy(10, 11);
    EXPECT_EQ(moved, (ValueVector{Value(piece(Color::YELLOW, 2))}));
    for (auto [t, f] : {std::pair{token(Color::RED, 1), 10}, std::pair{token(Color::YELLOW, 2), 11}}) {
        EXPECT_FLOAT_EQ(t->getScale(), 1.f);
        EXPECT_EQ(t->getPosition(), field(f)->getPosition());
    }
}

TEST_F(GamePageTokenTest, LowerFieldsTakeLargerTags) {
    makePage();
    int lower = 0;
    int higher = 0;
    // Looks for any two fields more than 5 units apart in height, so the tags still differ after
    // rounding down. The outer loop ends once a pair is found.
    for (int a = 1; a <= 72 && !lower; ++a) {
        for (int b = 1; b <= 72; ++b) {
            if (worldOf(field(a)).y + 5.f < worldOf(field(b)).y) {
                lower = a;
                higher = b;
                break;
            }
        }
    }
    ASSERT_TRUE(lower && higher);
    EXPECT_GT(field(lower)->getTag(), field(higher)->getTag());
    const int height = static_cast<int>(Director::getInstance()->getVisibleSize().height);
    Node* box = field(lower);
    // The tag is the visible height minus the field's world height, with the fraction cut off.
    // With a height of 640 and a field at 100.5, that gives 539.
    EXPECT_EQ(box->getTag(),
              static_cast<int>(static_cast<float>(height) - box->convertToWorldSpace(box->getPosition()).y));
}

TEST_F(GamePageTokenTest, ATokenSentHomeStopsItsWalkAndReachesItsBaseInAFewTenths) {
    makePage();
    page->toggleAllPieces(true, 4);
    Node* t = token(Color::GREEN, 3);
    Node* base = node("main/greenspace3");
    // Puts a marked ring and a running walk on the same token, so that sending it home has both to
    // undo.
    page->highlightPieces(Color::GREEN, values({3}), true);
    page->movePiece(Color::GREEN, values({15, 16, 17}), 3, false);
    advance(0.3f);
    page->movePieceToHome(Color::GREEN, 3);
    EXPECT_FLOAT_EQ(t->getScale(), 1.f);
    // Tokens in the yard are drawn 100 above their base's tag, so the base cannot cover them.
    EXPECT_EQ(t->getLocalZOrder(), base->getTag() + 100);
    EXPECT_EQ(node("main/greenpiece3/circle")->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node("main/greenpiece3/circle")->getColor(), ViewUtils::getPieceHighlightColor(Color::GREEN));
    // The way home takes longer than 0.35 seconds and is over by 0.5.
    advance(0.35f);
    EXPECT_NE(t->getPosition(), base->getPosition());
    advance(0.15f);
    EXPECT_EQ(t->getPosition(), base->getPosition());
    // Waits longer than the rest of the walk would have taken. A walk that was cut short neither
    // reports an end nor leaves a field recorded for the token.
    advance(1.f);
    EXPECT_TRUE(eventsNamed(Events::EVENT_TOKEN_MOVEMENT_DONE).empty());
    EXPECT_EQ(page->tokenFields.count(piece(Color::GREEN, 3)), 0u);
    page->hidePiece(Color::GREEN, 3);
    EXPECT_FALSE(t->isVisible());
}

TEST_F(GamePageTokenTest, AResynchronisationPlacesEveryTokenFromItsPiece) {
    makePage();
    ActiveGame* game = makeGame(Mode::BOTS);
    Player* red = game->getPlayerByColor(Color::RED);
    Player* blue = game->getPlayerByColor(Color::BLUE);
    for (Player* p : {red, blue}) p->initInfo(ValueMap());  // four tokens in the yard
    // Puts one red token in the goal and one on field 12, where blue's token 4 joins it. The
    // others stay in the yard.
    red->getPieceByIndex(1)->setState(PIECE_ON_GOAL);
    red->getPieceByIndex(2)->setState(PIECE_OUT);
    red->getPieceByIndex(2)->setGlobalBoxIndex(12);
    blue->getPieceByIndex(4)->setState(PIECE_OUT);
    blue->getPieceByIndex(4)->setGlobalBoxIndex(12);
    page->tokenFields[piece(Color::YELLOW, 1)] = 30;  // stale
    page->movePiece(Color::RED, values({5}), 2, false);
    page->updateAllPieces(game->getAllPlayers());
    // The whole map is compared, so yellow's stale entry must be gone and tokens in the yard or
    // the goal must have none. Red's token 2 is on 12 from its piece, not on 5 from the walk.
    EXPECT_EQ(page->tokenFields,
              (std::map<std::string, int>{{piece(Color::RED, 2), 12}, {piece(Color::BLUE, 4), 12}}));
    EXPECT_FALSE(token(Color::RED, 1)->isVisible());
    EXPECT_EQ(token(Color::RED, 2)->getNumberOfRunningActions(), 0u);  // the walk stopped
    // Blue's name sorts first.
    EXPECT_EQ(token(Color::BLUE, 4)->getPosition(), field(12)->getPosition() + Vec2(5.f, 0.f));
    EXPECT_EQ(token(Color::RED, 2)->getPosition(), field(12)->getPosition() + Vec2(-5.f, 0.f));
    EXPECT_FLOAT_EQ(token(Color::BLUE, 4)->getScale(), 0.65f);
    EXPECT_EQ(token(Color::RED, 2)->getLocalZOrder(), field(12)->getTag() + 100);
    EXPECT_TRUE(token(Color::RED, 3)->isVisible());
    EXPECT_EQ(token(Color::RED, 3)->getPosition(), node("main/redspace3")->getPosition());
    EXPECT_EQ(token(Color::RED, 3)->getLocalZOrder(), node("main/redspace3")->getTag() + 100);
    // One second of frames is more than the stopped walk needed, so a report still pending would
    // have arrived.
    runFrames(20, 0.05f);
    EXPECT_TRUE(eventsNamed(Events::EVENT_TOKEN_MOVEMENT_DONE).empty());
}

TEST_F(GamePageTokenTest, GoalCountersShowFromOne) {
    makePage();
    auto* counter = nodeAs<ui::Text>("homeTriangles/redGoalReach");
    page->updatePiecesInGoal(Color::RED, 3, nullptr);
    EXPECT_EQ(counter->getString(), "3");
    EXPECT_TRUE(counter->isVisible());
    // At zero the text is still updated, but the counter is hidden.
    page->updatePiecesInGoal(Color::RED, 0, nullptr);
    EXPECT_EQ(counter->getString(), "0");
    EXPECT_FALSE(counter->isVisible());
}
