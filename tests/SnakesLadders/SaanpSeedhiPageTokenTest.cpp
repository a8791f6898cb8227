/*
 * Checks how the page moves tokens over the boxes, places them when they share one, and reports
 * the end of a walk. movePiece takes a colour, a list of boxes, a piece index, a speed flag and
 * the roll; the page then animates the token, notes its box in tokenFields and publishes one
 * event. The fixture collects events and sounds over the whole test, so they are cleared before a
 * later step is counted. Sending a token home or placing it from the model publishes no such
 * event.
 */
#include <gtest/gtest.h>

#include <string>

#include "Match/Piece.h"
#include "SaanpSeedhiPageTestSupport.h"

using namespace engine;
using ss_test::PageFixture;
using ss_test::values;

namespace {

class SaanpSeedhiPageTokenTest : public PageFixture {
protected:
    // Builds names such as "main/redpiece1", so it reaches only the first piece of a colour. It
    // gives null when the board has no such token.
    Node* token(const char* colour) { return at(std::string("main/") + colour + "piece1"); }
    // The box must exist, as its node is used unchecked. Boxes and tokens both sit under "main",
    // so their positions compare directly.
    Vec2 box(int n) { return at("main/box" + std::to_string(n))->getPosition(); }
    std::size_t reports() const { return eventsNamed(Events::EVENT_TOKEN_MOVEMENT_DONE).size(); }
    // Needs at least one report, so tests assert the count before calling it.
    ValueMap lastReport() const { return eventsNamed(Events::EVENT_TOKEN_MOVEMENT_DONE).back(); }

    // Walks the token there at the normal speed and waits for the walk's end.
    void walk(LudoColor color, const std::vector<int>& path) {
        // The roll passed is the number of boxes. At 0.3 s a box plus 0.1 s to spare, five boxes
        // take 1.6 s.
        page->movePiece(color, values(path), 1, false, static_cast<int>(path.size()));
        advance(0.3f * static_cast<float>(path.size()) + 0.1f);
    }
};

}  // namespace

TEST_F(SaanpSeedhiPageTokenTest, AWalkTakesAStepPerBoxWithItsSoundAndReportsOnceAtTheEnd) {
    makePage();
    Node* red = token("red");
    page->movePiece(Color::RED, values({1, 2, 3, 4}), 1, false, 4);
    EXPECT_FLOAT_EQ(red->getScale(), 1.25f);
    // The drawing order comes from the last box of the path and is set before the first step, not
    // box by box.
    EXPECT_EQ(red->getLocalZOrder(), at("main/box4")->getTag());
    // A frame of no length starts the actions, so the times that follow count from zero.
    runFrames(1, 0.f);
    EXPECT_EQ(countSounds("steps.mp3"), 1);  // as the token sets off for box 1
    runFrames(3, 0.1f);                      // 0.3 s: on box 1
    EXPECT_EQ(red->getPosition(), box(1));
    runFrames(1, 0.05f);
    EXPECT_EQ(countSounds("steps.mp3"), 2);
    runFrames(16, 0.05f);  // 1.15 s
    EXPECT_EQ(reports(), 0u);
    runFrames(2, 0.05f);  // 1.25 s
    ASSERT_EQ(reports(), 1u);
    EXPECT_EQ(countSounds("steps.mp3"), 4);
    const ValueMap done = lastReport();
    EXPECT_EQ(done.at("final").asInt(), 4);
    EXPECT_EQ(done.at("index").asInt(), 1);
    EXPECT_EQ(done.at("color").asInt(), Color::RED);
    EXPECT_EQ(done.at("roll").asInt(), 4);
    EXPECT_EQ(red->getPosition(), box(4));
    EXPECT_FLOAT_EQ(red->getScale(), 1.f);
    EXPECT_EQ(page->tokenFields["redpiece1"], 4);
    // Two more seconds show that neither the report nor the step sound repeats.
    runFrames(20, 0.1f);
    EXPECT_EQ(reports(), 1u);
    EXPECT_EQ(countSounds("steps.mp3"), 4);
}

TEST_F(SaanpSeedhiPageTokenTest, WalksOfEachKindTakeTheirTime) {
    struct Case {
        const char* kind;
        std::vector<int> from;
        std::vector<int> path;
        bool fast;
        int roll;
        float seconds;
    };
    // The fast walk takes 0.15 s a box, so three boxes need 0.45 s. A ladder or snake is a path of
    // one box and takes a single 0.3 s step, however far apart the boxes are.
    const Case cases[] = {
        {"back after a cancelled third six", {4, 5, 6, 7}, {6, 5, 4}, true, -1, 0.45f},
        {"a ladder", {1, 2}, {23}, false, 1, 0.3f},
        {"a snake", {40, 41, 42, 43, 44, 45, 46}, {5}, false, 4, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        makePage();
        walk(Color::BLUE, c.from);
        // The walk to the starting box left its own report and step sounds, which would spoil the
        // counts below.
        events.clear();
        sounds.clear();
        page->movePiece(Color::BLUE, values(c.path), 1, c.fast, c.roll);
        // Stops 0.05 s before the expected end, and the next advance goes 0.05 s past it. For the
        // fast walk these are 0.40 s and 0.50 s.
        advance(c.seconds - 0.05f);
        EXPECT_EQ(reports(), 0u);
        advance(0.1f);
        ASSERT_EQ(reports(), 1u);
        EXPECT_EQ(lastReport().at("final").asInt(), c.path.back());
        EXPECT_EQ(lastReport().at("roll").asInt(), c.roll);
        EXPECT_EQ(token("blue")->getPosition(), box(c.path.back()));
        EXPECT_EQ(countSounds("steps.mp3"), static_cast<int>(c.path.size()));
        // The next case needs a new page, so the old one leaves the scene and is released before
        // its controller is reset.
        page->removeFromParent();
        page.reset();
        SSController::reset();
    }
}

TEST_F(SaanpSeedhiPageTokenTest, BoxesTheBoardLacksAreSkippedAndTheLastNumberIsStillFinal) {
    makePage();
    // Box 8 is taken out of the page's lookup only. Along with 250, which the board lacks, that
    // leaves box 7 as the one real step, and it also sets the drawing order.
    page->fieldViews.erase(8);
    page->movePiece(Color::RED, values({7, 8, 250}), 1, false, 3);
    EXPECT_EQ(token("red")->getLocalZOrder(), at("main/box7")->getTag());
    advance(0.25f);
    EXPECT_EQ(reports(), 0u);
    advance(0.1f);  // one step only
    ASSERT_EQ(reports(), 1u);
    EXPECT_EQ(lastReport().at("final").asInt(), 250);
    EXPECT_EQ(token("red")->getPosition(), box(7));
    EXPECT_FLOAT_EQ(token("red")->getScale(), 1.f);
    EXPECT_EQ(countSounds("steps.mp3"), 1);

    // An empty path reports box 0 on the next frame, without moving the token.
    events.clear();
    const Vec2 before = token("red")->getPosition();
    page->movePiece(Color::RED, ValueVector(), 1, false, 2);
    EXPECT_EQ(reports(), 0u);
    runFrames(1);
    ASSERT_EQ(reports(), 1u);
    EXPECT_EQ(lastReport().at("final").asInt(), 0);
    EXPECT_EQ(token("red")->getPosition(), before);
    EXPECT_FLOAT_EQ(token("red")->getScale(), 1.f);

    // No token, no report.
    events.clear();
    // Green has no token on this board, and red has none with index 3. The two seconds that follow
    // are far longer than a one-box walk would take.
    page->movePiece(Color::GREEN, values({1}), 1, false, 1);
    page->movePiece(Color::RED, values({1}), 3, false, 1);
    runFrames(20, 0.1f);
    EXPECT_EQ(reports(), 0u);
}

TEST_F(SaanpSeedhiPageTokenTest, TokensSharingABoxStandSideBySideAndTheOneLeftGoesBackToTheCentre) {
    makePage();
    walk(Color::RED, {1, 2, 3, 4, 5});
    walk(Color::BLUE, {1, 2, 3, 4, 5});
    // Name order: blue first, on the right.
    EXPECT_FLOAT_EQ(token("blue")->getScale(), 0.65f);
    EXPECT_FLOAT_EQ(token("red")->getScale(), 0.65f);
    EXPECT_EQ(token("blue")->getPosition(), box(5) + Vec2(5.f, 0.f));
    EXPECT_EQ(token("red")->getPosition(), box(5) + Vec2(-5.f, 0.f));

    // Red's departure makes the page lay out the box it left, so blue regains its full size and
    // the centre without being moved itself.
    walk(Color::RED, {6});
    EXPECT_FLOAT_EQ(token("blue")->getScale(), 1.f);
    EXPECT_EQ(token("blue")->getPosition(), box(5));
    EXPECT_FLOAT_EQ(token("red")->getScale(), 1.f);
    EXPECT_EQ(token("red")->getPosition(), box(6));

    // The layout of three and four in a box, as the spacing rule gives it.
    page->tokenFields = {{"bluepiece1", 9}, {"greenpiece1", 9}, {"redpiece1", 9}};
    // The layout is called directly with names. A name without a token is skipped but still uses
    // up its slot, so red in third place gets +6 rather than -6.
    page->checkPieceResize(ValueVector{Value("bluepiece1"), Value("greenpiece1"), Value("redpiece1")}, 9);
    EXPECT_EQ(token("blue")->getPosition(), box(9));
    EXPECT_EQ(token("red")->getPosition(), box(9) + Vec2(6.f, 0.f));  // 0, -6 (no green token), +6
    // Slots follow the order of the list, not the names: red in the first gets +2 and blue in the
    // third gets +4, while "x" and "y" hold the second and fourth.
    page->checkPieceResize(ValueVector{Value("redpiece1"), Value("x"), Value("bluepiece1"), Value("y")}, 9);
    EXPECT_EQ(token("red")->getPosition(), box(9) + Vec2(2.f, 0.f));
    EXPECT_EQ(token("blue")->getPosition(), box(9) + Vec2(4.f, 0.f));
}

TEST_F(SaanpSeedhiPageTokenTest, ATokenSentOffTheBoardReportsNothingAndLeavesItsBoxAsItWas) {
    makePage();
    walk(Color::RED, {1, 2, 3});
    walk(Color::BLUE, {1, 2, 3});
    events.clear();
    Node* place = at("main/redspace1");
    page->movePieceToHome(Color::RED, 1);
    // The order is raised by 100 above the tag of the home place, whereas a walk uses the box's
    // tag alone.
    EXPECT_EQ(token("red")->getLocalZOrder(), place->getTag() + 100);
    EXPECT_FLOAT_EQ(token("red")->getScale(), 1.f);
    EXPECT_EQ(at("main/redpiece1/circle")->getColor(), ViewUtils::getPieceHighlightColor(Color::RED));
    advance(0.5f);
    EXPECT_EQ(token("red")->getPosition(), place->getPosition());
    EXPECT_EQ(page->tokenFields["redpiece1"], 0);
    EXPECT_EQ(reports(), 0u);
    // The box it left is not laid out again.
    EXPECT_FLOAT_EQ(token("blue")->getScale(), 0.65f);
    EXPECT_EQ(token("blue")->getPosition(), box(3) + Vec2(5.f, 0.f));
}

TEST_F(SaanpSeedhiPageTokenTest, EveryTokenCanBePlacedFromTheModel) {
    makePage();
    ActiveGame* game = makeGame();
    // Seating a player gives it its token.
    for (LudoColor c : {Color::RED, Color::BLUE}) game->setPlayerInfo(c, ValueMap{{"color", Value(c)}});
    game->getPlayerByColor(Color::RED)->getPieceByIndex(1)->setGlobalBoxIndex(42);
    game->getPlayerByColor(Color::BLUE)->getPieceByIndex(1)->setGlobalBoxIndex(42);
    // An entry that matches no token shows that updateAllPieces rebuilds the table: only the two
    // seated tokens remain.
    page->tokenFields["stale"] = 7;
    page->updateAllPieces(game->getAllPlayers());
    EXPECT_EQ(page->tokenFields.size(), 2u);
    EXPECT_EQ(page->tokenFields["redpiece1"], 42);
    EXPECT_EQ(token("red")->getLocalZOrder(), at("main/box42")->getTag() + 100);
    // Both tokens were given box 42, so they stand side by side. No frame has run since the call,
    // so the placing is immediate and not a walk.
    EXPECT_EQ(token("red")->getPosition(), box(42) + Vec2(-5.f, 0.f));
    EXPECT_EQ(token("blue")->getPosition(), box(42) + Vec2(5.f, 0.f));
    EXPECT_EQ(reports(), 0u);
}
