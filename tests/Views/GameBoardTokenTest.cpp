/*
 * Checks how the board marks, moves, captures, spreads and redraws tokens, and how a choice of
 * token or number is reported. Most tests put tokens on fields with place(), start a walk or a
 * selection, let time pass with advance(), and then compare recorded events, sent messages and
 * node positions. pieceBoxes is the link between these steps: it maps a token's name to its field,
 * and a token at home or in the goal has no entry. A finished walk reports one event, either a
 * plain arrival or a capture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardTestSupport.h"
#include "Match/Piece.h"
#include "Match/Player.h"
#include "engine/2d/ActionInterval.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/Widget.h"

using namespace engine;
using board_test::BoardFixture;
using board_test::values;

namespace {

std::string piece(LudoColor c, int n) { return ViewUtils::getPieceName(c, n); }

class GameBoardTokenTest : public BoardFixture {
protected:
    ui::Widget* token(LudoColor c, int n) { return dynamic_cast<ui::Widget*>(at("main/" + piece(c, n))); }

    // Fields and tokens are compared in the same local coordinates, so this position can be set on
    // a token or checked against it without conversion.
    Vec2 fieldPosition(int field) { return board->fieldViews.at(field)->getNode()->getPosition(); }

    // A token standing on a field, as after a walk.
    void place(LudoColor c, int n, int field) {
        // The record and the picture are set together: pieceBoxes holds the field number, while
        // position and visibility are what is drawn. Setting only one would leave the token
        // counted on one field and drawn on another.
        board->pieceBoxes[piece(c, n)] = field;
        token(c, n)->setPosition(fieldPosition(field));
        token(c, n)->setVisible(true);
    }

    // The zero-length frame starts the clock of newly run actions without using up time. Adding
    // 0.5 rounds the step count to the nearest whole number: 0.55 / 0.05 may come out just under
    // 11 as a float, and plain truncation would then run 10 frames.
    void advance(float seconds, float step = 0.05f) {
        runFrames(1, 0.f);
        runFrames(static_cast<int>(seconds / step + 0.5f), step);
    }

    // A walk ends in one of two events, arrival or capture, so both are added up to count finished
    // walks.
    std::size_t ended() const {
        return eventsNamed(Events::EVENT_TOKEN_MOVEMENT_DONE).size() + eventsNamed(Events::EVENT_PIECE_KILLED).size();
    }
};

}  // namespace

TEST_F(GameBoardTokenTest, OnlyTheMarkedTokensBounceAndTakeTaps) {
    makeBoard(Mode::ONLINE);
    makeGame(Mode::ONLINE);
    connectServer();
    board->toggleAllPieces(true, 4);
    // The pointer is shown first so that the next check proves marking tokens hides it.
    board->showTurnPointer(Color::RED);
    board->highlightPieces(Color::RED, values({1, 3}), true);
    EXPECT_FALSE(at("turn1")->isVisible());
    for (int n = 1; n <= 4; ++n) {
        const bool marked = n == 1 || n == 3;
        EXPECT_EQ(token(Color::RED, n)->isEnabled(), marked) << n;
        // The arrows are shared between colours and indexed by token number less one: arrow 0
        // hangs on token 1 and arrow 2 on token 3, while the other two have no parent.
        EXPECT_EQ(board->pieceArrows[n - 1]->getParent(), marked ? token(Color::RED, n) : nullptr) << n;
        EXPECT_EQ(at("main/" + piece(Color::RED, n) + "/circle")->getNumberOfRunningActions() > 0, marked) << n;
    }
    EXPECT_EQ(board->pieceArrows[0]->getPosition(), Vec2(10.f, 25.f));
    advance(0.1f);
    EXPECT_FLOAT_EQ(token(Color::RED, 1)->getScale(), 1.15f);

    // TAPPED only says that the tap was delivered. Token 2 is not marked, so no selection may come
    // of it.
    ASSERT_EQ(tap("main/" + piece(Color::RED, 2)), InputInjector::TapResult::TAPPED);
    EXPECT_TRUE(eventsNamed(Events::EVENT_PLAYER_TOKEN_SELECTED).empty());

    ASSERT_EQ(tap("main/" + piece(Color::RED, 3)), InputInjector::TapResult::TAPPED);
    const auto chosen = eventsNamed(Events::EVENT_PLAYER_TOKEN_SELECTED);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].second.asValueMap().at("TK").asInt(), 3);
    EXPECT_EQ(chosen[0].second.asValueMap().at("color").asInt(), Color::RED);
    const auto sent = sentMessages();
    // One tap on a marked token gives one local event and one "TS" message, both carrying token
    // number 3.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "TS");
    EXPECT_EQ(sent[0].second.at("TK").asInt(), 3);
    // The choice unmarks every token.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(token(Color::RED, n)->isEnabled());
        EXPECT_EQ(board->pieceArrows[n - 1]->getParent(), nullptr);
        EXPECT_LE(token(Color::RED, n)->getScale(), 1.f);
    }
    // The pulse changes the ring's look, so stopping it must also put the highlight colour back.
    EXPECT_EQ(at("main/" + piece(Color::RED, 1) + "/circle")->getColor(), ViewUtils::getPieceHighlightColor(Color::RED));
}

TEST_F(GameBoardTokenTest, ABotsMarkingPulsesTheRingsButEnablesNothing) {
    makeBoard();
    board->toggleAllPieces(true, 4);
    // The last argument says whether the tokens may be tapped. With false the rings pulse, but no
    // token is enabled and no arrow is attached.
    board->highlightPieces(Color::BLUE, values({2, 4}), false);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(token(Color::BLUE, n)->isEnabled());
        EXPECT_EQ(board->pieceArrows[n - 1]->getParent(), nullptr);
    }
    EXPECT_GT(at("main/" + piece(Color::BLUE, 2) + "/circle")->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(at("main/" + piece(Color::BLUE, 1) + "/circle")->getNumberOfRunningActions(), 0u);
    // A bot's choice takes the same road as a tap, without a message.
    board->onTokenSelected(4, Color::BLUE);
    EXPECT_EQ(eventsNamed(Events::EVENT_PLAYER_TOKEN_SELECTED).size(), 1u);
    EXPECT_EQ(at("main/" + piece(Color::BLUE, 2) + "/circle")->getNumberOfRunningActions(), 0u);
}

TEST_F(GameBoardTokenTest, TheNumberTooltipOffersTheListedNumbersAndReportsTheTappedOne) {
    makeBoard(Mode::ONLINE);
    makeGame(Mode::ONLINE);
    connectServer();
    board->toggleAllPieces(true, 4);
    place(Color::RED, 1, 20);
    // Token 1 may move by 2 or 5. The final true lets the player choose, which also enables the
    // inverse button that catches taps beside the tooltip.
    board->showToolTip(Color::RED, values({2, 5}), 1, true);
    EXPECT_TRUE(board->tooltipNode->isVisible());
    EXPECT_EQ(board->tooltipNode->getTag(), Color::RED);
    EXPECT_EQ(board->tooltipToken, 1);
    EXPECT_TRUE(board->tooltipInverseButton->isEnabled());
    for (int i = 1; i <= 6; ++i) {
        const bool offered = i == 2 || i == 5;
        auto* button = dynamic_cast<ui::Widget*>(at("tooltip/base/num" + std::to_string(i) + "Btn"));
        // Each number has a button that takes the tap and a separate face that is drawn, so both
        // must be switched: a number not on offer is disabled, grey and at opacity 155.
        Node* face = at("tooltip/base/num" + std::to_string(i));
        EXPECT_EQ(button->isEnabled(), offered) << i;
        EXPECT_EQ(face->getOpacity(), offered ? 255 : 155) << i;
        EXPECT_EQ(face->getColor(), offered ? Color3B::WHITE : Color3B::GRAY) << i;
    }

    // A tap beside it asks for another token; the tooltip waits for the controller.
    input.tap(Vec2(40.f, 250.f));  // an empty corner of the board
    EXPECT_EQ(eventsNamed(Events::EVENT_HIDE_TOOL_TIP).size(), 1u);
    EXPECT_TRUE(board->tooltipNode->isVisible());

    ASSERT_EQ(tap("tooltip/base/num5Btn"), InputInjector::TapResult::TAPPED);
    const auto chosen = eventsNamed(Events::EVENT_PLAYER_NUM_SELECTED);
    ASSERT_EQ(chosen.size(), 1u);
    const ValueMap choice = chosen[0].second.asValueMap();
    EXPECT_EQ(choice.at("NM").asInt(), 5);
    EXPECT_EQ(choice.at("TK").asInt(), 1);
    EXPECT_EQ(choice.at("color").asInt(), Color::RED);
    // The token number and the tag both go back to -1, which marks the tooltip as closed.
    EXPECT_EQ(board->tooltipToken, -1);
    EXPECT_EQ(board->tooltipNode->getTag(), -1);
    EXPECT_FALSE(board->tooltipNode->isVisible());
    EXPECT_FALSE(board->tooltipInverseButton->isEnabled());
    const auto sent = sentMessages();
    // The tap beside the tooltip sent "TH" and the number tap sent "TM", in that order.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, "TH");
    EXPECT_EQ(sent[1].first, "TM");
    EXPECT_EQ(sent[1].second.at("NM").asInt(), 5);
    EXPECT_EQ(sent[1].second.at("TK").asInt(), 1);

    // A number button reached with no tooltip open does nothing.
    board->onButtonClicked(dynamic_cast<ui::Widget*>(at("tooltip/base/num3Btn")), ViewUtils::kClicked);
    // Both counts are unchanged from before the direct click, so neither a second event nor a
    // third message came of it.
    EXPECT_EQ(eventsNamed(Events::EVENT_PLAYER_NUM_SELECTED).size(), 1u);
    EXPECT_EQ(sentMessages().size(), 2u);
}

TEST_F(GameBoardTokenTest, TheTooltipStaysOnScreenAndItsMarkerKeepsPointingAtTheToken) {
    makeBoard();
    const float width = Director::getInstance()->getVisibleSize().width;
    for (int field : {40, 12, 27}) {  // far right, far left, middle of the board as drawn
        SCOPED_TRACE(field);
        place(Color::GREEN, 2, field);
        board->showToolTip(Color::GREEN, values({1}), 2, false);
        const Vec2 world = board->getBoardNode()->convertToWorldSpace(token(Color::GREEN, 2)->getPosition());
        // The tooltip is aimed 10 units above the token, in the coordinates of the root node,
        // while the limits on its position are taken in world coordinates.
        const Vec2 target = board->rootNode->convertToNodeSpace(world) + Vec2(0.f, 10.f);
        Node* marker = at("tooltip/marke");
        // d is how far the token lies beyond a margin of 120 from either screen edge. At world x
        // 80 it is -(120 - 80) = -40, so the tooltip shifts 40 to the right and the marker sits 40
        // left of its centre. Between the margins d is 0.
        float d = 0.f;
        if (world.x > width - 120.f) d = world.x - (width - 120.f);
        if (world.x < 120.f) d = -(120.f - world.x);
        EXPECT_NEAR(marker->getPositionX(), d, 1e-3);
        EXPECT_NEAR(board->tooltipNode->getPositionX(), target.x - d, 1e-3);
        EXPECT_NEAR(board->tooltipNode->getPositionY(), target.y, 1e-3);
        // Converted back to world coordinates, the marker must land on the token's x whatever the
        // shift was.
        EXPECT_NEAR(board->tooltipNode->convertToWorldSpace(marker->getPosition()).x, world.x, 1e-2);
        EXPECT_FALSE(board->tooltipInverseButton->isEnabled());
        board->hideNumberSelectionTooltip();
    }
    // Hiding the tooltip from code is not a choice, so it reports no number.
    EXPECT_TRUE(eventsNamed(Events::EVENT_PLAYER_NUM_SELECTED).empty());
}

TEST_F(GameBoardTokenTest, ShowingTokensForAPlayerCountTouchesOnlyThoseSeats) {
    makeBoard();
    board->toggleAllPieces(true, 4);
    // Two players means red and yellow. Three adds green, which leaves blue as the only colour
    // still shown, and a count of 7 matches no seating and changes nothing for blue.
    board->toggleAllPieces(false, 2);
    for (LudoColor c : ViewUtils::allColors) {
        const bool hidden = c == Color::RED || c == Color::YELLOW;
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(token(c, n)->isVisible(), !hidden) << c;
    }
    board->toggleAllPieces(false, 3);
    EXPECT_FALSE(token(Color::GREEN, 1)->isVisible());
    EXPECT_TRUE(token(Color::BLUE, 1)->isVisible());
    board->toggleAllPieces(false, 7);
    EXPECT_TRUE(token(Color::BLUE, 1)->isVisible());
}

TEST_F(GameBoardTokenTest, AWalkStepsFieldByFieldWithASoundEachAndReportsOnce) {
    makeBoard();
    board->toggleAllPieces(true, 4);
    place(Color::RED, 1, 1);
    board->movePiece(Color::RED, values({2, 3, 4, 5}), 1, true);
    EXPECT_FLOAT_EQ(token(Color::RED, 1)->getScale(), 1.25f);
    // The walking token takes the drawing order of its destination, field 5, from the start, not
    // that of each field it crosses.
    EXPECT_EQ(token(Color::RED, 1)->getLocalZOrder(), board->fieldViews[5]->getNode()->getTag());
    // The fast pace is 0.15 s a field, so four fields take 0.6 s. At 0.55 s the walk has not ended
    // and pieceBoxes still holds the starting field; the record changes only on arrival.
    advance(0.55f);
    EXPECT_EQ(ended(), 0u);
    EXPECT_EQ(board->pieceBoxes[piece(Color::RED, 1)], 1);
    advance(0.05f);
    ASSERT_EQ(ended(), 1u);
    const ValueMap done = eventsNamed(Events::EVENT_TOKEN_MOVEMENT_DONE).at(0).second.asValueMap();
    EXPECT_EQ(done.at("final").asInt(), 5);
    EXPECT_EQ(done.at("index").asInt(), 1);
    EXPECT_EQ(done.at("color").asInt(), Color::RED);
    EXPECT_EQ(countSounds("steps.mp3"), 4);
    EXPECT_EQ(token(Color::RED, 1)->getPosition(), fieldPosition(5));
    EXPECT_FLOAT_EQ(token(Color::RED, 1)->getScale(), 1.f);
    EXPECT_EQ(board->pieceBoxes[piece(Color::RED, 1)], 5);

    // Over the seam 52 -> 1 and leaving home (no field before), at the slow pace.
    place(Color::BLUE, 3, 51);
    // The path is given field by field, so the seam needs no arithmetic: the token visits 52, 1
    // and 2 in the listed order. At the slow pace of 0.3 s a field the three steps take 0.9 s.
    board->movePiece(Color::BLUE, values({52, 1, 2}), 3, false);
    advance(0.9f);
    EXPECT_EQ(ended(), 2u);
    EXPECT_EQ(token(Color::BLUE, 3)->getPosition(), fieldPosition(2));
    // A token at home has no entry in pieceBoxes, and the walk must cope with that and create one
    // on arrival.
    board->pieceBoxes.erase(piece(Color::YELLOW, 1));
    board->movePiece(Color::YELLOW, values({27}), 1, false);
    advance(0.3f);
    EXPECT_EQ(ended(), 3u);
    EXPECT_EQ(board->pieceBoxes[piece(Color::YELLOW, 1)], 27);

    // Nothing to walk: no event.
    board->movePiece(Color::RED, ValueVector(), 2, false);
    // Token 7 does not exist. Like the empty path before it, this must end without an event, so
    // the count stays at 3 even after a full second.
    board->movePiece(Color::RED, values({3}), 7, false);
    advance(1.f);
    EXPECT_EQ(ended(), 3u);
}

TEST_F(GameBoardTokenTest, TheCaptureTestTakesOneUnprotectedOpponentOffTheField) {
    struct Case {
        const char* what;
        std::vector<std::pair<LudoColor, int>> standing;  // (colour, token) already on the field
        int field;
        LudoColor mover;
        LudoColor victimColor;  // 0: no capture
        int victimToken;
    };
    // Fields 14 and 22 protect whoever stands there, and two tokens of one colour protect each
    // other. A block covers only its own colour: with blue 1, blue 2 and red 4 on field 6, green
    // takes red 4. Of two single opponents just one is taken, here yellow.
    const std::vector<Case> cases = {
        {"globe", {{Color::GREEN, 1}}, 14, Color::RED, 0, 0},
        {"star", {{Color::GREEN, 1}}, 22, Color::RED, 0, 0},
        {"single opponent", {{Color::GREEN, 2}}, 5, Color::RED, Color::GREEN, 2},
        {"block", {{Color::BLUE, 1}, {Color::BLUE, 2}}, 6, Color::RED, 0, 0},
        {"block beside a single", {{Color::BLUE, 1}, {Color::BLUE, 2}, {Color::RED, 4}}, 6, Color::GREEN, Color::RED, 4},
        {"two singles", {{Color::RED, 3}, {Color::YELLOW, 2}}, 30, Color::BLUE, Color::YELLOW, 2},
        {"own token", {{Color::RED, 2}}, 7, Color::RED, 0, 0},
        {"empty field", {}, 8, Color::RED, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeBoard();
        board->toggleAllPieces(true, 4);
        events.clear();
        for (const auto& [colour, n] : c.standing) place(colour, n, c.field);
        // The mover's number must not clash with a token in the standing list, since place() would
        // then move that token off the field. Red always moves token 1 and the other colours token
        // 3, so new cases have to keep those free.
        const int moverToken = c.mover == Color::RED ? 1 : 3;
        // Starting one field back makes the walk a single fast step of 0.15 s, which ends within
        // the 0.2 s below.
        place(c.mover, moverToken, c.field - 1);
        board->movePiece(c.mover, values({c.field}), moverToken, true);
        advance(0.2f);
        // Exactly one event is due whether or not a token is captured; a capture replaces the
        // plain arrival and is not added to it.
        ASSERT_EQ(ended(), 1u);
        const auto kills = eventsNamed(Events::EVENT_PIECE_KILLED);
        if (c.victimColor == 0) {
            EXPECT_TRUE(kills.empty());
        } else {
            ASSERT_EQ(kills.size(), 1u);
            const ValueMap k = kills[0].second.asValueMap();
            EXPECT_EQ(k.at("killedcolor").asInt(), c.victimColor);
            EXPECT_EQ(k.at("killedindex").asInt(), c.victimToken);
            EXPECT_EQ(k.at("final").asInt(), c.field);
            EXPECT_EQ(k.at("index").asInt(), moverToken);
            EXPECT_EQ(k.at("color").asInt(), c.mover);
            EXPECT_EQ(board->pieceBoxes.count(piece(c.victimColor, c.victimToken)), 0u);
        }
        board->removeFromParent();
        board.reset();
        ViewUtils::reset();
    }
}

TEST_F(GameBoardTokenTest, TheVictimSentHomeDuringTheCaptureEventLeavesTheMoverAloneOnTheField) {
    makeBoard();
    board->toggleAllPieces(true, 4);
    // As the match controller does: the victim goes home while the capture is reported.
    PWEventListener* controller = PWEventListener::create(
        Events::EVENT_PIECE_KILLED,
        [this](Value v) {
            const ValueMap k = v.asValueMap();
            board->movePieceToHome(k.at("killedcolor").asInt(), k.at("killedindex").asInt());
        },
        this, false);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(controller, 1);
    place(Color::YELLOW, 4, 44);
    place(Color::BLUE, 2, 42);
    // Two fields at the slow pace take 0.6 s, and the listener sends yellow home while the board
    // is still finishing this walk.
    board->movePiece(Color::BLUE, values({43, 44}), 2, false);
    advance(0.6f);
    ASSERT_EQ(ended(), 1u);
    EXPECT_EQ(eventsNamed(Events::EVENT_PIECE_KILLED).size(), 1u);
    EXPECT_EQ(board->pieceBoxes.count(piece(Color::YELLOW, 4)), 0u);
    EXPECT_EQ(token(Color::BLUE, 2)->getPosition(), fieldPosition(44));
    // Full size at the centre of the field shows that the victim was no longer counted. Had it
    // been, the two would have shared the field at scale 0.65 and offsets of +5 and -5.
    EXPECT_FLOAT_EQ(token(Color::BLUE, 2)->getScale(), 1.f);
    advance(0.45f);
    EXPECT_EQ(token(Color::YELLOW, 4)->getPosition(), at("main/yellowspace4")->getPosition());
}

TEST_F(GameBoardTokenTest, TokensSharingAFieldSpreadAlongTheBoardsAxis) {
    // One row for each group size from 2 to 6 tokens; an entry is the shift of the token at that
    // place in the list of names.
    const std::vector<std::vector<float>> offsets = {
        {+5, -5}, {0, -6, +6}, {+2, -2, +4, -4}, {0, -4, +4, -8, +8}, {+1, -1, +2, -2, +3, -3}};
    for (LudoColor rotation : {Color::RED, Color::GREEN}) {
        makeBoard();
        board->rotateBoard(rotation);
        const Vec2 anchor = fieldPosition(10);
        for (const auto& expected : offsets) {
            ValueVector names;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // Builds distinct names for up to six tokens: the first four take one colour each
                // with number 1, and the fifth and sixth start again at the first two colours with
                // number 2.
                names.emplace_back(piece(ViewUtils::allColors[i % 4], static_cast<int>(i / 4) + 1));
            }
            board->checkPieceResize(names, 10);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                Node* t = at("main/" + names[i].asString());
                // The same offsets go to x under red's rotation and to y under green's, because
                // they are applied in the board's own coordinates.
                const Vec2 want = rotation == Color::RED ? anchor + Vec2(expected[i], 0.f) : anchor + Vec2(0.f, expected[i]);
                EXPECT_EQ(t->getPosition(), want) << expected.size() << " tokens, #" << i;
                EXPECT_FLOAT_EQ(t->getScale(), 0.65f);
            }
        }
        board->removeFromParent();
        board.reset();
        ViewUtils::reset();
    }

    // Three on a field, one walks on: the other two take +5 and -5.
    makeBoard();
    board->toggleAllPieces(true, 4);
    place(Color::BLUE, 1, 10);
    place(Color::GREEN, 1, 10);
    place(Color::RED, 1, 10);
    // The call returns the names on field 10 and also spreads the tokens. In name order blue,
    // green and red get 0, -6 and +6, hence green's -6 below.
    const ValueVector onTen = board->checkBoxOccupancy(-1, 10);
    ASSERT_EQ(onTen.size(), 3u);
    EXPECT_EQ(onTen[0].asString(), "bluepiece1");  // name order
    EXPECT_EQ(token(Color::GREEN, 1)->getPosition(), fieldPosition(10) + Vec2(-6.f, 0.f));
    board->movePiece(Color::RED, values({11}), 1, true);
    advance(0.2f);
    // With red gone the two left are spread again as a pair, so blue moves from 0 to +5 and green
    // from -6 to -5.
    EXPECT_EQ(token(Color::BLUE, 1)->getPosition(), fieldPosition(10) + Vec2(5.f, 0.f));
    EXPECT_EQ(token(Color::GREEN, 1)->getPosition(), fieldPosition(10) + Vec2(-5.f, 0.f));
    EXPECT_FLOAT_EQ(token(Color::RED, 1)->getScale(), 1.f);
    EXPECT_EQ(token(Color::RED, 1)->getPosition(), fieldPosition(11));
}

TEST_F(GameBoardTokenTest, ACapturedTokenGoesHomeAndAGoalFiresTheBurst) {
    makeBoard();
    board->toggleAllPieces(true, 4);
    place(Color::GREEN, 4, 33);
    // The size of a token sharing a field, set so that the return to full size on the way home can
    // be seen.
    token(Color::GREEN, 4)->setScale(0.65f);
    board->movePieceToHome(Color::GREEN, 4);
    Node* spot = at("main/greenspace4");
    // The home spot's own order plus 100 lifts the token while it travels back.
    EXPECT_EQ(token(Color::GREEN, 4)->getLocalZOrder(), spot->getTag() + 100);
    EXPECT_FLOAT_EQ(token(Color::GREEN, 4)->getScale(), 1.f);
    advance(0.45f);
    EXPECT_EQ(token(Color::GREEN, 4)->getPosition(), spot->getPosition());

    board->hidePiece(Color::RED, 2);
    EXPECT_FALSE(token(Color::RED, 2)->isVisible());
    board->updatePiecesInGoal(Color::RED, 1, nullptr);
    board->playEmitterAnimation();
    EXPECT_TRUE(board->emitter->isVisible());
    EXPECT_TRUE(board->emitter->isActive());
    EXPECT_EQ(countSounds("fireworks2.mp3"), 1);
    EXPECT_TRUE(at("homeTriangles/redGoalReach")->isVisible());
}

TEST_F(GameBoardTokenTest, TheFullRedrawPutsEveryTokenWhereTheModelSays) {
    makeBoard();
    ActiveGame* game = makeGame(Mode::BOTS);
    Player* red = game->getPlayerByColor(Color::RED);
    red->initInfo(ValueMap());  // four tokens in the yard
    red->getPieceByIndex(1)->setGlobalBoxIndex(12);
    red->getPieceByIndex(1)->setState(PIECE_OUT);
    red->getPieceByIndex(2)->setGlobalBoxIndex(12);
    red->getPieceByIndex(2)->setState(PIECE_OUT);
    // Index 99 must not be looked up as a field: the goal state decides, so the token is hidden
    // and gets no entry in pieceBoxes.
    red->getPieceByIndex(3)->setGlobalBoxIndex(99);
    red->getPieceByIndex(3)->setState(PIECE_ON_GOAL);
    board->pieceBoxes["stale"] = 3;
    // A selection bounce and a walk run on token 1; only the bounce is stopped.
    Action* bounce = ScaleTo::create(5.f, 2.f);
    // The tag is how the redraw tells the selection bounce from other actions. The MoveBy below
    // has no such tag and stands for a walk in progress.
    bounce->setTag(999);
    token(Color::RED, 1)->runAction(bounce);
    token(Color::RED, 1)->runAction(MoveBy::create(5.f, Vec2(1.f, 0.f)));
    // Shown on purpose, so that finding it hidden afterwards is the work of the redraw.
    token(Color::RED, 3)->setVisible(true);

    board->updateAllPieces(game->getAllPlayers(), false);
    EXPECT_EQ(board->pieceBoxes.count("stale"), 0u);
    EXPECT_EQ(board->pieceBoxes[piece(Color::RED, 1)], 12);
    EXPECT_EQ(board->pieceBoxes[piece(Color::RED, 2)], 12);
    // The map is rebuilt from the model: the stale entry is gone, and only the two tokens on field
    // 12 are in it, not the one at home or the one in the goal.
    EXPECT_EQ(board->pieceBoxes.size(), 2u);
    EXPECT_EQ(token(Color::RED, 1)->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(token(Color::RED, 1)->getPosition(), fieldPosition(12) + Vec2(5.f, 0.f));
    EXPECT_EQ(token(Color::RED, 2)->getPosition(), fieldPosition(12) + Vec2(-5.f, 0.f));
    EXPECT_FALSE(token(Color::RED, 3)->isVisible());
    EXPECT_TRUE(token(Color::RED, 4)->isVisible());
    EXPECT_EQ(token(Color::RED, 4)->getPosition(), at("main/redspace4")->getPosition());

    // With true the redraw stops every action on the token, including the walk that survived the
    // first call.
    board->updateAllPieces(game->getAllPlayers(), true);
    EXPECT_EQ(token(Color::RED, 1)->getNumberOfRunningActions(), 0u);
}

TEST_F(GameBoardTokenTest, FieldsLowerOnTheScreenDrawTheirTokensInFront) {
    makeBoard();
    // A field's tag serves as the drawing order of tokens on it, so a larger tag means lower on
    // the screen and further in front.
    auto below = [this](int lower, int upper) {
        return board->fieldViews[lower]->getNode()->getTag() > board->fieldViews[upper]->getNode()->getTag();
    };
    EXPECT_TRUE(below(1, 5));    // red's start is under the bottom arm's top
    EXPECT_TRUE(below(45, 40));  // blue's arm runs down
    // Turning the board must renumber the tags. Fields 1 and 5 show it: field 1 was in front
    // before the turn, and field 5 is afterwards.
    board->rotateBoard(Color::YELLOW);
    EXPECT_TRUE(below(27, 31));  // yellow's start is now at the bottom
    EXPECT_TRUE(below(5, 1));
}
