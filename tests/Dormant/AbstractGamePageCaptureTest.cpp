/*
 * Checks how a game page decides on a capture when a token ends its walk, and how its kill view
 * lets the player choose among several victims. The tests write the standing tokens into
 * tokenFields, walk the mover with movePiece, let time pass and read the fixture's event log,
 * where a walk ends in either a movement-done or a piece-killed event. Other tests call
 * checkConflict or setKillView directly. The log keeps growing, so a test clears it before the
 * step it wants to judge.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AbstractGamePageSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;
using board_test::values;
using dormant_test::GamePageFixture;

namespace {

class GamePageCaptureTest : public GamePageFixture {
protected:
    static std::string piece(LudoColor c, int n) { return ViewUtils::getPieceName(c, n); }

    // Returns the payloads of one event in the order they were logged. They are read as maps, so
    // this suits only events that carry one.
    std::vector<ValueMap> payloads(const std::string& event) const {
        std::vector<ValueMap> out;
        for (const auto& e : eventsNamed(event)) out.push_back(e.second.asValueMap());
        return out;
    }

    // The mover walks (fast) onto the field where the others already stand.
    void land(LudoColor mover, int token, int field, const std::vector<std::pair<LudoColor, int>>& others) {
        // The others are only entered in the record; their nodes are not moved. Checks on them
        // must therefore read tokenFields rather than positions on screen.
        for (const auto& [c, n] : others) page->tokenFields[piece(c, n)] = field;
        page->movePiece(mover, values({field}), token, true);
        // One field at the fast pace ends within this quarter second, and the capture is decided
        // at the end of the walk.
        advance(0.25f);
    }
};

}  // namespace

TEST_F(GamePageCaptureTest, ALandingCapturesAtMostOneLoneOpponentOffTheSafeFields) {
    struct Case {
        const char* what;
        LudoColor mover;
        int field;
        std::vector<std::pair<LudoColor, int>> others;
        LudoColor victim;  // Color::NONE: no capture
        int victimToken;
    };
    const LudoColor R = Color::RED, G = Color::GREEN, Y = Color::YELLOW, B = Color::BLUE;
    // Two or more tokens of one colour protect each other but not a lone token beside them, so two
    // blues and a yellow lose the yellow. Of two lone opponents the colour whose name sorts later
    // is taken: yellow before red, green before blue.
    std::vector<Case> cases = {
        {"a lone red token", G, 5, {{R, 3}}, R, 3},
        {"two red tokens block", G, 5, {{R, 1}, {R, 2}}, Color::NONE, 0},
        {"three red tokens block", G, 5, {{R, 1}, {R, 2}, {R, 4}}, Color::NONE, 0},
        {"red and yellow: yellow", G, 5, {{R, 1}, {Y, 2}}, Y, 2},
        {"blue and green: green", R, 5, {{B, 1}, {G, 4}}, G, 4},
        {"two blue and a yellow: yellow", R, 5, {{B, 1}, {B, 2}, {Y, 3}}, Y, 3},
        {"only its own colour", G, 5, {{G, 1}}, Color::NONE, 0},
        {"nobody else", G, 5, {}, Color::NONE, 0},
    };
    // Each of these fields gets the lone red token that the first case captures on field 5, so the
    // field alone makes the difference.
    for (int safe : {1, 14, 27, 40, 9, 22, 35, 48, 99}) {
        cases.push_back({"a safe field", G, safe, {{R, 3}}, Color::NONE, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " on " << c.field);
        // A capture changes the record, so each case gets a page of its own. Clearing the log
        // after building the page leaves only the events of the walk.
        makePage();
        events.clear();
        land(c.mover, 2, c.field, c.others);
        const auto done = payloads(Events::EVENT_TOKEN_MOVEMENT_DONE);
        const auto kills = payloads(Events::EVENT_PIECE_KILLED);
        EXPECT_EQ(done.size() + kills.size(), 1u);  // one report per walk
        const ValueMap move{{"final", Value(c.field)}, {"index", Value(2)}, {"color", Value(c.mover)}};
        if (c.victim == Color::NONE) {
            ASSERT_EQ(done.size(), 1u);
            EXPECT_EQ(done[0], move);
            // Without a capture, no token may leave the record.
            for (const auto& [col, n] : c.others) EXPECT_EQ(page->tokenFields.count(piece(col, n)), 1u);
        } else {
            ASSERT_EQ(kills.size(), 1u);
            // A capture reports the same move map with the victim's colour and token added, so a
            // receiver needs no second event to learn of the move.
            ValueMap expected = move;
            expected["killedcolor"] = Value(c.victim);
            expected["killedindex"] = Value(c.victimToken);
            EXPECT_EQ(kills[0], expected);
            EXPECT_EQ(page->tokenFields.count(piece(c.victim, c.victimToken)), 0u);
            // Only the victim is taken from the record; tokens of the remaining colours keep their
            // field.
            for (const auto& [col, n] : c.others) {
                if (col != c.victim) {
                    EXPECT_EQ(page->tokenFields.at(piece(col, n)), c.field);
                }
            }
        }
        dropPage();
    }
}

TEST_F(GamePageCaptureTest, TheVictimsFieldIsReStackedAndAVictimNotOnRecordIsStillReported) {
    makePage();
    land(Color::GREEN, 2, 5, {{Color::RED, 3}});
    // The mover alone on the field again: full size at its centre.
    Node* mover = node("main/" + piece(Color::GREEN, 2));
    EXPECT_FLOAT_EQ(mover->getScale(), 1.f);
    EXPECT_EQ(mover->getPosition(), page->fieldViews.at(5)->getNode()->getPosition());
    // The page does not send the victim home itself.
    EXPECT_NE(node("main/redpiece3")->getPosition(), node("main/redspace3")->getPosition());

    events.clear();
    const ValueMap move{{"final", Value(30)}, {"index", Value(1)}, {"color", Value(Color::BLUE)}};
    // Called directly, without a walk and without entering these tokens in tokenFields first. The
    // result is true when a victim was found and reported.
    EXPECT_TRUE(page->checkConflict(ValueVector{Value(piece(Color::BLUE, 1)), Value(piece(Color::YELLOW, 4))},
                                    Color::BLUE, 30, move));
    const auto kills = payloads(Events::EVENT_PIECE_KILLED);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].at("killedcolor").asInt(), Color::YELLOW);
    EXPECT_EQ(kills[0].at("killedindex").asInt(), 4);
    // With only the mover on the field there is nothing to capture, and the answer is false.
    EXPECT_FALSE(page->checkConflict(ValueVector{Value(piece(Color::BLUE, 1))}, Color::BLUE, 30, move));
}

TEST_F(GamePageCaptureTest, TheVictimViewOffersEachVictimInItsColourAndATapCaptures) {
    makePage();
    Node* container = node("killtooltip");
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(container->isVisible());
    const ValueMap move{{"final", Value(5)}, {"index", Value(1)}, {"color", Value(Color::GREEN)}};

    page->setKillView(container, {{Color::RED, Value(piece(Color::RED, 3))}}, move);
    auto* first = nodeAs<ui::Button>("killtooltip/killButtonColor1");
    EXPECT_EQ(first->getNormalTextureName(), "roundbtnalizarin.9.png");
    EXPECT_EQ(nodeAs<ui::Text>("killtooltip/killButtonColor1/name")->getString(), "");

    // The record gets the red token now, so that its removal by the tap further down can be seen.
    page->tokenFields[piece(Color::RED, 3)] = 5;
    // Newest victim first: the colour whose name sorts last.
    page->setKillView(container,
                      {{Color::RED, Value(piece(Color::RED, 3))},
                       {Color::YELLOW, Value(piece(Color::YELLOW, 2))},
                       {Color::BLUE, Value(piece(Color::BLUE, 4))}},
                      move);
    // The map hands over its keys as red, yellow, blue, yet the buttons must read yellow, red,
    // blue, so the order has to come from the view and not from the map.
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"roundbtnyellow.9.png", "YELLOW"}, {"roundbtnalizarin.9.png", "RED"}, {"roundbtnblue.9.png", "BLUE"}};
    for (int a = 1; a <= 3; ++a) {
        const std::string path = "killtooltip/killButtonColor" + std::to_string(a);
        auto* button = nodeAs<ui::Button>(path);
        // The pressed and disabled states use the same picture as the normal one, so no state
        // shows another victim's colour.
        EXPECT_EQ(button->getNormalTextureName(), shown[a - 1].first) << a;
        EXPECT_EQ(button->getPressedTextureName(), shown[a - 1].first) << a;
        EXPECT_EQ(button->getDisabledTextureName(), shown[a - 1].first) << a;
        EXPECT_EQ(nodeAs<ui::Text>(path + "/name")->getString(), shown[a - 1].second) << a;
    }

    container->setVisible(true);  // the caller shows it
    // The second button belongs to red in the order above, so the tap must report red token 3,
    // with the final field taken from the move given to setKillView.
    ASSERT_EQ(tapPage("killtooltip/killButtonColor2"), InputInjector::TapResult::TAPPED);
    const auto kills = payloads(Events::EVENT_PIECE_KILLED);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].at("killedcolor").asInt(), Color::RED);
    EXPECT_EQ(kills[0].at("killedindex").asInt(), 3);
    EXPECT_EQ(kills[0].at("final").asInt(), 5);
    EXPECT_EQ(page->tokenFields.count(piece(Color::RED, 3)), 0u);

    // Red and yellow: yellow takes the first button, green and red the first two of three.
    struct Case {
        std::vector<LudoColor> victims;
        std::vector<std::string> names;
    };
    // The same container is filled again, so the buttons must drop the labels of the previous
    // victims. Blue, green and red come out as red, green, blue.
    for (const Case& c : std::vector<Case>{{{Color::RED, Color::YELLOW}, {"YELLOW", "RED"}},
                                           {{Color::BLUE, Color::GREEN, Color::RED}, {"RED", "GREEN", "BLUE"}}}) {
        std::map<LudoColor, Value> victims;
        for (LudoColor v : c.victims) victims[v] = Value(piece(v, 1));
        page->setKillView(container, victims, move);
        for (std::size_t a = 0; a < c.names.size(); ++a) {
            EXPECT_EQ(nodeAs<ui::Text>("killtooltip/killButtonColor" + std::to_string(a + 1) + "/name")->getString(),
                      c.names[a])
                << a;
        }
    }
}
