/*
 * Drives a board page through its fixture and checks the nodes it lays out, the events it
 * publishes and how it copes with missing nodes. Input arrives as taps, key presses or direct
 * calls; results are read from node state, from the recorded events and from the messages sent on
 * the connection, which must stay empty. Tests advance time in chosen steps to look at animations
 * before, at and after their end. Resource folder, scene content and screen size have to be set
 * before makePage, since the page is laid out there. The page does not run a match by itself, so
 * the tests hand out turns and ask for numbers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "AbstractGamePageSupport.h"
#include "Core/Globals.h"
#include "Dormant/PWLoadingBar.h"
#include "Popups/PopupLayer.h"
#include "engine/2d/Director.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/NodePath.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

using namespace engine;
using board_test::values;
using dormant_test::RoomPageFixture;

namespace {

// INT_MIN marks a column as unchecked. The value -1 could not do that, because it is a real tag
// here: the chooser carries it after a choice has been made.
constexpr int kAny = INT_MIN;
// A dice button has the first grey before any roll and the second once a roll has ended.
const Color3B kIdleGrey(166, 166, 166);
const Color3B kRolledGrey(200, 200, 200);

struct NodeState {
    std::string path;
    bool visible;
    int enabled;  // 1, 0, or kAny for nodes that are not widgets
    int tag;
    int grey;     // kAny, or the grey the node is tinted (r = g = b)
};

std::string textOf(Node* n) {
    // A dynamic_cast of null gives null, so a missing node and a node of another type both return
    // the marker text. The comparison then fails with a readable message and nothing is
    // dereferenced.
    auto* text = dynamic_cast<ui::Text*>(n);
    return text ? text->getString() : "<no text>";
}

class RoomPageTest : public RoomPageFixture {
protected:
    void TearDown() override {
        // The seed lives in global state, so it is dropped here, also after a failed assertion;
        // otherwise the next test would draw from the same fixed sequence.
        Globals::unseedUniformRand();
        RoomPageFixture::TearDown();
    }

    // What a driver of the page does to ask for a number for the token: nothing on the page
    // itself does it.
    void showChooser(LudoColor color, int token) {
        // A question has three parts. The pending token becomes the reported index, the chooser's
        // tag becomes the reported colour, and the buttons have to be enabled because the layout
        // leaves them disabled, out of reach of a tap.
        page->pendingToken = token;
        page->tooltipNode->setTag(color);
        page->tooltipNode->setVisible(true);
        page->tooltipInverseButton->setEnabled(true);
        for (int n = 1; n <= 6; ++n) nodeAs<ui::Widget>("tooltip/base/num" + std::to_string(n))->setEnabled(true);
    }

    void showPopups() { scene->addChild(PopupController::sharedController()->getBaseLayer(), 99); }

    static std::string topPopupText(const char* name) {
        PopupController* popups = PopupController::sharedController();
        // Popups are numbered from 1 upwards, so the open count is also the number of the top one.
        // If there is no popup, or no node of that name in it, the result is an empty string; if
        // several nodes match, the last one is read.
        PopupLayer* popup = popups->getPopup(popups->getOpenCount());
        const std::vector<Node*> found = popup ? findAllNodesByPath(popup, name) : std::vector<Node*>();
        return found.empty() ? "" : textOf(found.back());
    }

    bool tapPopupButton(const std::string& name) {
        PopupController* popups = PopupController::sharedController();
        PopupLayer* popup = popups->getPopup(popups->getOpenCount());
        const std::vector<Node*> found = popup ? findAllNodesByPath(popup, name) : std::vector<Node*>();
        // False covers a missing popup, a missing button and a tap that did not land, so callers
        // learn only that the button was not pressed.
        return !found.empty() && input.tapNode(found.back()) == InputInjector::TapResult::TAPPED;
    }

    Node* token(LudoColor c, int n) const { return node("main/" + ViewUtils::getPieceName(c, n)); }
};

}  // namespace

// Layout is compared row by row with a table of expected states, and what does not fit a row, such
// as texts, timers, fields and pointers, is checked after it.
TEST_F(RoomPageTest, SetUpLeavesEveryNamedNodeInItsState) {
    makePage();
    ASSERT_NE(page->rootNode, nullptr);
    EXPECT_EQ(node("sceneImage"), nullptr);

    std::vector<NodeState> table = {
        {"main", true, kAny, kAny, kAny},
        {"tooltipInverse", true, 0, kAny, kAny},
        {"tooltip", false, kAny, kAny, kAny},
        {"killtooltip", false, kAny, kAny, kAny},
        {"loudMessage", false, kAny, kAny, kAny},
        {"emitterHolder", true, kAny, kAny, kAny},
        {"homeTriangles", true, kAny, kAny, kAny},
        {"gameWin/amount", true, kAny, kAny, kAny},
        // What only the other board pages prepare stays as the file has it.
        {"undoDiceRoll", false, kAny, kAny, kAny},
        {"floatingMessage", false, kAny, kAny, kAny},
        {"extramenu/chatOpenBtn", true, kAny, kAny, kAny},
        {"loudMessage/shareinviteBtns", true, kAny, kAny, kAny},
    };
    for (int n = 1; n <= 6; ++n) table.push_back({"tooltip/base/num" + std::to_string(n), true, 0, n, kAny});
    for (LudoColor c : ViewUtils::allColors) {
        const std::string panel = word(c) + "Player";
        table.push_back({"turn" + std::to_string(c), false, kAny, kAny, kAny});
        table.push_back({"homeTriangles/" + word(c) + "GoalReach", false, kAny, kAny, kAny});
        table.push_back({"leftNodes/" + word(c) + "Left", true, kAny, kAny, kAny});
        table.push_back({panel, true, kAny, kAny, kAny});
        // The button's tag is its seat's colour, while the dice image in the next row has tag 1
        // for every colour.
        table.push_back({panel + "/diceButton", true, 0, c, kIdleGrey.r});
        table.push_back({panel + "/dice", true, kAny, 1, kAny});
        for (const char* hidden : {"/name", "/level", "/rolledNumbers", "/resultNode"}) {
            table.push_back({panel + hidden, false, kAny, kAny, kAny});
        }
        for (const char* shown : {"/lifeline", "/speech/blockBtn", "/roundTimer"}) {
            table.push_back({panel + shown, true, kAny, kAny, kAny});
        }
        table.push_back({panel + "/giftButton", true, kAny, kAny, kAny});
        // Tokens start hidden and disabled, with their number as tag. Showing them and enabling
        // them are separate steps, done later by toggleAllPieces and togglePieces.
        for (int n = 1; n <= 4; ++n) table.push_back({"main/" + ViewUtils::getPieceName(c, n), false, 0, n, kAny});
    }
    for (const NodeState& row : table) {
        SCOPED_TRACE(row.path);
        Node* n = node(row.path);
        // A missing node ends the test, because the checks below dereference it. A wrong state is
        // only recorded, so one run can report several wrong rows.
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->isVisible(), row.visible);
        if (row.enabled != kAny) {
            auto* widget = dynamic_cast<ui::Widget*>(n);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->isEnabled(), row.enabled == 1);
        }
        if (row.tag != kAny) {
            EXPECT_EQ(n->getTag(), row.tag);
        }
        if (row.grey != kAny) {
            // The column is an int so that it can hold kAny; once that is ruled out, the value
            // fits the byte a colour channel takes.
            const auto g = static_cast<std::uint8_t>(row.grey);
            EXPECT_EQ(n->getColor(), Color3B(g, g, g));
        }
    }
    EXPECT_EQ(textOf(node("gameWin/amount")), "Win 0");
    for (LudoColor c : ViewUtils::allColors) {
        EXPECT_EQ(textOf(node("homeTriangles/" + word(c) + "GoalReach")), "0");
        // Tokens keep the file's z-order.
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(token(c, n)->getLocalZOrder(), 0);
        // The turn timer: a full bar over the panel's "timeProgress", hidden.
        Node* panel = node(word(c) + "Player");
        // Looking up an absent colour with operator[] would insert an empty entry and hand back
        // null, so presence is asserted first.
        ASSERT_EQ(page->timers.count(c), 1u);
        PWLoadingBar* bar = page->timers[c];
        EXPECT_EQ(bar->getParent(), panel);
        EXPECT_EQ(bar->getPosition(), Vec2::ZERO);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FLOAT_EQ(bar->getPercent(), 100.f);
        // The layout moves this node out of the panel and into the bar. The old path must
        // therefore find nothing, and the node turns up as the bar's child.
        EXPECT_EQ(node(word(c) + "Player/timeProgress"), nullptr);
        Node* time = bar->getChildByName("timeProgress");
        ASSERT_NE(time, nullptr);
        EXPECT_EQ(textOf(time->getChildByName("percent")), "100%");
        EXPECT_FLOAT_EQ(time->getChildByName("scale9Fill")->getContentSize().width, 60.f);
    }
    // The numbers have gaps: there are 73 entries, yet 99 is one of the keys. A field has to be
    // looked up by its number, not by counting from 1 to the size.
    EXPECT_EQ(page->fields.size(), 73u);
    for (int n : {1, 52, 72, 99}) {
        ASSERT_TRUE(page->fields.count(n));
        EXPECT_EQ(page->fields[n]->getNode(), node("main/box" + std::to_string(n)));
    }
    ASSERT_TRUE(page->emitter);
    EXPECT_EQ(page->emitter->getParent(), node("emitterHolder"));
    EXPECT_FALSE(page->emitter->isVisible());
    EXPECT_EQ(page->killTooltip, node("killtooltip"));
    EXPECT_EQ(page->pendingToken, -1);
    for (const auto& pointer : page->turnPointers) {
        ASSERT_TRUE(pointer);
        // No token is marked yet, so the pointers hang nowhere in the scene and the page's own
        // references keep them alive.
        EXPECT_EQ(pointer->getParent(), nullptr);
        EXPECT_EQ(pointer->getSpriteFrame(), frame("turnpointer.png"));
        EXPECT_FLOAT_EQ(pointer->getScale(), 0.4f);
        EXPECT_FLOAT_EQ(pointer->getGlobalZOrder(), 10.f);
        EXPECT_FLOAT_EQ(pointer->getRotation(), 90.f);
    }

    // The page's children: the light backdrop under the board, then the debug text.
    const Size visible = Director::getInstance()->getVisibleSize();
    const auto& children = page->getChildren();
    // The size is asserted before the fixed positions 0 to 2 are read. The order matters too:
    // siblings of equal z-order are drawn in child order, which puts the backdrop behind the
    // board.
    ASSERT_EQ(children.size(), 3u);
    auto* backdrop = dynamic_cast<LayerColor*>(children[0]);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getColor(), Color3B(235, 232, 220));
    EXPECT_EQ(backdrop->getOpacity(), 255);
    EXPECT_EQ(backdrop->getContentSize(), visible);
    EXPECT_EQ(children[1], page->rootNode);
    ASSERT_NE(page->debug, nullptr);
    EXPECT_EQ(children[2], page->debug);
    EXPECT_EQ(page->debug->getPosition(), Vec2(visible.width * 0.5f, 20.f));
    EXPECT_FALSE(page->gameHud);
    EXPECT_EQ(page->chatLayer, nullptr);
}

TEST_F(RoomPageTest, TheWinLineFollowsTheSeatsAndTheBoardScalesOnlyOnNarrowShapes) {
    struct Win {
        int players;
        int amount;
        const char* shown;
    };
    // Two players double the amount, so 500 shows as 1000. Three and four both triple it to 1500,
    // which means the factor is not simply the player count.
    for (const Win& w : {Win{2, 500, "Win 1000"}, Win{4, 500, "Win 1500"}, Win{3, 500, "Win 1500"}, Win{0, 0, "Win 0"}}) {
        SCOPED_TRACE(w.shown);
        makePage(w.players, w.amount);
        EXPECT_EQ(textOf(node("gameWin/amount")), w.shown);
        dropPage();
    }

    struct Shape {
        float ratio;
        float scale;
    };
    // The ratio is width to height, and the larger ratios are the ones that shrink the board: 0.7
    // gives a scale of 0.8, 0.62 gives 0.9, and 0.56 leaves it at full size.
    for (const Shape& s : {Shape{0.7f, 0.8f}, Shape{0.62f, 0.9f}, Shape{0.56f, 1.f}}) {
        SCOPED_TRACE(s.ratio);
        // With the width at 300 the height follows from the ratio: about 429 for 0.7 and about 536
        // for 0.56.
        useScreen(300.f / s.ratio);
        makePage();
        Node* root = page->rootNode;
        const bool scaled = s.scale != 1.f;
        EXPECT_FLOAT_EQ(root->getScale(), s.scale);
        // A scaled board is anchored at its bottom middle and placed at x 150, half the width of
        // 300. It then shrinks evenly from both sides and keeps its lower edge at 0. An unscaled
        // board keeps anchor and position at zero.
        EXPECT_EQ(root->getAnchorPoint(), scaled ? Vec2(0.5f, 0.f) : Vec2(0.f, 0.f));
        EXPECT_FLOAT_EQ(root->getPositionX(), scaled ? 150.f : 0.f);
        EXPECT_FLOAT_EQ(root->getPositionY(), 0.f);
        dropPage();
    }
}

TEST_F(RoomPageTest, WithoutItsSceneThePageStaysEmptyAndEveryCallIsHarmless) {
    test_support::TestFolder empty("room-empty");
    FileUtils* files = FileUtils::getInstance();
    const std::string resources = files->getResourceRoot();
    // An empty folder as resource root makes the scene file impossible to find. The root is
    // global, so the old one is put back as soon as the page has been built.
    files->setResourceRoot(empty.path().string());
    makePage(2, 500);
    files->setResourceRoot(resources);

    EXPECT_EQ(page->rootNode, nullptr);
    EXPECT_EQ(page->getChildrenCount(), 0u);
    for (LudoColor c : ViewUtils::allColors) {
        EXPECT_EQ(page->getBoardNode(), nullptr);
        EXPECT_EQ(page->getPlayerNode(c), nullptr);
        EXPECT_EQ(page->getDiceButton(c), nullptr);
        page->rollDice(c, 6);
        page->togglePieces(c, values({1, 2}), true);
        page->unhighlightPieces(c);
        page->updatePiecesInGoal(c, 3, nullptr);
    }
    for (const auto& pointer : page->turnPointers) EXPECT_FALSE(pointer);
    EXPECT_TRUE(page->timers.empty());
    EXPECT_TRUE(page->fields.empty());
    // These calls also cover null arguments, for the panel and for the sender of a click.
    page->toggleAllPieces(true, 4);
    page->setRollAndNameView(nullptr, true);
    page->onButtonClicked(nullptr, ViewUtils::kClicked);
    page->onNumberSelection(3, 2);
    page->reload();
    // A roll normally reports within a second, so two seconds would bring out any report the
    // rollDice calls above had left pending.
    advance(2.f);
    EXPECT_TRUE(events.empty());
    dropPage();
}

TEST_F(RoomPageTest, ASceneMissingNodesLaysOutTheRest) {
    // The removed nodes touch different parts of the layout: whole panels and dialogs, and a
    // single child of a panel that otherwise stays.
    useSceneWithout({"sceneImage", "debug", "greenPlayer/timeProgress", "bluePlayer", "tooltip", "gameWin"});
    makePage(2, 500);
    ASSERT_NE(page->rootNode, nullptr);
    EXPECT_EQ(page->debug, nullptr);
    EXPECT_EQ(page->getChildrenCount(), 2u);
    // Two of the four timers drop out: green has no "timeProgress" to build on and blue has no
    // panel. The green panel is still prepared in its other parts, as its dice button's tag shows.
    EXPECT_EQ(page->timers.size(), 2u);
    EXPECT_EQ(page->timers.count(Color::GREEN), 0u);
    EXPECT_EQ(nodeAs<ui::Widget>("greenPlayer/diceButton")->getTag(), Color::GREEN);
    // Without the chooser a number choice does nothing.
    page->pendingToken = 2;
    page->onNumberSelection(4, 2);
    EXPECT_TRUE(eventsNamed(Events::EVENT_PLAYER_NUM_SELECTED).empty());
    // The pending token survives, so the call gives up before it changes anything and does not
    // just skip the event.
    EXPECT_EQ(page->pendingToken, 2);
    // Without its panel a seat's roll reports nothing.
    page->rollDice(Color::BLUE, 4);
    advance(1.f);
    EXPECT_EQ(diceResults(), 0);
}

TEST_F(RoomPageTest, TokensOfTheSeatsInPlayShowAndGoalCountersShowFromOne) {
    makePage();
    struct Case {
        int players;
        std::set<LudoColor> shown;
    };
    // Two players are red and yellow, a third adds green and a fourth adds blue. Counts outside 2
    // to 4 show no token at all.
    for (const Case& c : {Case{2, {Color::RED, Color::YELLOW}}, Case{3, {Color::GREEN, Color::RED, Color::YELLOW}},
                          Case{4, {Color::RED, Color::GREEN, Color::YELLOW, Color::BLUE}}, Case{5, {}}, Case{1, {}}}) {
        SCOPED_TRACE(c.players);
        // Hiding all four colours first keeps tokens shown for the previous case from passing as
        // this one's.
        page->toggleAllPieces(false, 4);
        page->toggleAllPieces(true, c.players);
        for (LudoColor k : ViewUtils::allColors) {
            for (int n = 1; n <= 4; ++n) EXPECT_EQ(token(k, n)->isVisible(), c.shown.count(k) == 1) << k << n;
        }
    }

    for (LudoColor c : ViewUtils::allColors) {
        const std::string counter = "homeTriangles/" + word(c) + "GoalReach";
        page->updatePiecesInGoal(c, 3, nullptr);
        EXPECT_TRUE(node(counter)->isVisible());
        EXPECT_EQ(textOf(node(counter)), "3");
        // Zero hides the counter but still writes "0", so no old number is left in it. The last
        // argument is null in one call and a node in the other, and both must work.
        page->updatePiecesInGoal(c, 0, page->rootNode);
        EXPECT_FALSE(node(counter)->isVisible());
        EXPECT_EQ(textOf(node(counter)), "0");
    }

    // Names or rolled numbers; the hearts are left alone.
    Node* panel = node("redPlayer");
    // The hearts start in the state opposite to the one the names are about to get, here and again
    // before the second call. A call that moved them along with the names would be noticed.
    node("redPlayer/lifeline")->setVisible(false);
    page->setRollAndNameView(panel, true);
    EXPECT_TRUE(node("redPlayer/name")->isVisible());
    EXPECT_TRUE(node("redPlayer/level")->isVisible());
    EXPECT_FALSE(node("redPlayer/rolledNumbers")->isVisible());
    EXPECT_FALSE(node("redPlayer/lifeline")->isVisible());
    node("redPlayer/lifeline")->setVisible(true);
    page->setRollAndNameView(panel, false);
    EXPECT_FALSE(node("redPlayer/name")->isVisible());
    EXPECT_FALSE(node("redPlayer/level")->isVisible());
    EXPECT_TRUE(node("redPlayer/rolledNumbers")->isVisible());
    EXPECT_TRUE(node("redPlayer/lifeline")->isVisible());
}

TEST_F(RoomPageTest, ATappedDiceRollsSilentlyAndReportsItsFaceAfterTheAnimation) {
    makePage();
    // A live match on an open connection, so that anything sent would show.
    makeGame(Mode::ONLINE);
    connectServer();
    const std::uint32_t seed = 99;
    Globals::seedUniformRand(seed);
    // A second generator with the same seed predicts each face. It must draw exactly once per
    // roll, just as the page does, or the predictions drift apart from the rolls.
    std::mt19937 replay(seed);
    std::set<int> indices;
    // Rolling goes on until all six faces have come up, with 60 rolls as the limit. The set's size
    // is checked after the loop, so running into the limit fails the test.
    for (int roll = 0; roll < 60 && indices.size() < 6; ++roll) {
        const int index = Globals::drawUniform(replay, 0, 5);
        indices.insert(index);
        // The draw runs from 0 to 5 and the face is one higher, so a draw of 5 is the six that
        // earns another roll.
        const int face = index + 1;
        SCOPED_TRACE(face);
        // Whoever drives the page gives the seat its turn.
        ui::Button* button = page->getDiceButton(Color::GREEN);
        button->setEnabled(true);
        // Earlier results are dropped so that the counts below refer to this roll alone.
        events.clear();
        ASSERT_EQ(tapPage("greenPlayer/diceButton"), InputInjector::TapResult::TAPPED);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(diceResults(), 0);
        // The two steps bracket the end of the animation: nothing is reported at 0.9 seconds, and
        // the result is there at 0.95.
        advance(0.9f);
        EXPECT_EQ(diceResults(), 0);
        // The press look leaves the button white until the roll ends.
        EXPECT_EQ(button->getColor(), Color3B::WHITE);
        advance(0.05f);
        ASSERT_EQ(diceResults(), 1);
        const ValueMap result = eventsNamed(Events::EVENT_PLAYER_DICE_RESULT)[0].second.asValueMap();
        EXPECT_EQ(result.at("color").asInt(), Color::GREEN);
        EXPECT_EQ(result.at("number").asInt(), face);
        EXPECT_EQ(dice(Color::GREEN)->getSpriteFrame(), frame("dice/green" + std::to_string(face) + ".png"));
        // A six rolls again; any other face waits for the driver.
        EXPECT_EQ(button->isEnabled(), face == DiceNumber::SIX);
        EXPECT_EQ(button->getColor(), kRolledGrey);
        // The dice keeps its tag.
        EXPECT_EQ(dice(Color::GREEN)->getTag(), 1);
        // One more second shows that a result is not reported twice and that a six only enables
        // the button, without starting a roll by itself.
        advance(1.f);
        EXPECT_EQ(diceResults(), 1);
    }
    EXPECT_EQ(indices.size(), 6u);
    EXPECT_EQ(countSounds("diceroll.mp3"), 0);
    EXPECT_TRUE(sentMessages().empty());
}

TEST_F(RoomPageTest, MarkedTokensPulseAndCarryPointersUnmarkedOnesRestInTheHighlight) {
    makePage();
    page->toggleAllPieces(true, 4);
    // The second pass marks the same tokens for show only: their rings pulse, but they stay
    // disabled and get no pointer.
    for (bool interactive : {true, false}) {
        SCOPED_TRACE(interactive);
        page->togglePieces(Color::RED, values({2, 4}), interactive);
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            const bool marked = n == 2 || n == 4;
            auto* piece = dynamic_cast<ui::Widget*>(token(Color::RED, n));
            Node* ring = piece->getChildByName("circle");
            // Pointers are stored from 0 and tokens numbered from 1, so token 4 uses the pointer
            // at position 3.
            Sprite* pointer = page->turnPointers[static_cast<std::size_t>(n - 1)].get();
            EXPECT_EQ(piece->isEnabled(), marked && interactive);
            EXPECT_EQ(ring->getNumberOfRunningActions() > 0, marked);
            if (!marked) {
                EXPECT_EQ(ring->getColor(), ViewUtils::getPieceHighlightColor(Color::RED));
            }
            EXPECT_EQ(pointer->getParent(), marked && interactive ? piece : nullptr);
            if (marked && interactive) {
                EXPECT_EQ(pointer->getPosition(), Vec2(10.f, 25.f));
                EXPECT_FLOAT_EQ(pointer->getGlobalZOrder(), 10.f);
            }
        }
        // This has to undo both kinds of marking. The second pass relies on it, since it expects
        // every token without a pointer.
        page->unhighlightPieces(Color::RED);
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(token(Color::RED, n)->getChildByName("circle")->getNumberOfRunningActions(), 0u);
            EXPECT_EQ(page->turnPointers[static_cast<std::size_t>(n - 1)]->getParent(), nullptr);
        }
    }
    // A pointer moves to the token of its number in another colour.
    page->togglePieces(Color::RED, values({3}), true);
    // The four pointers are shared by all colours, one for each token number. Blue 3 takes the
    // pointer from red 3 although red was never unmarked, and red 3 is left with its ring as the
    // only child.
    page->togglePieces(Color::BLUE, values({3}), true);
    EXPECT_EQ(page->turnPointers[2]->getParent(), token(Color::BLUE, 3));
    EXPECT_EQ(token(Color::RED, 3)->getChildrenCount(), 1u);
}

TEST_F(RoomPageTest, ChoicesAreReportedOnTheBusAndNothingIsSent) {
    makePage();
    // A live match on an open connection, so that anything sent would show.
    makeGame(Mode::ONLINE);
    connectServer();
    page->toggleAllPieces(true, 4);
    page->togglePieces(Color::YELLOW, values({1, 3}), true);
    ASSERT_EQ(tapPage("main/yellowpiece3"), InputInjector::TapResult::TAPPED);
    auto chosen = eventsNamed(Events::EVENT_PLAYER_TOKEN_SELECTED);
    ASSERT_EQ(chosen.size(), 1u);
    // The event names the token but not its colour, unlike the number event further down, which
    // carries both.
    EXPECT_EQ(chosen[0].second.asValueMap(), (ValueMap{{"index", Value(3)}}));
    // Choosing one token ends the choice for the whole colour, so token 1, which was marked but
    // not tapped, has to come to rest as well.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(dynamic_cast<ui::Widget*>(token(Color::YELLOW, n))->isEnabled());
        EXPECT_EQ(token(Color::YELLOW, n)->getChildByName("circle")->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(page->turnPointers[static_cast<std::size_t>(n - 1)]->getParent(), nullptr);
    }

    // A number button with no token waiting does nothing.
    auto* num5 = nodeAs<ui::Widget>("tooltip/base/num5");
    // The handler is called directly because the button is still disabled and a tap would not
    // reach it. What stops the choice here is the pending token, which is still -1.
    page->onButtonClicked(num5, ViewUtils::kClicked);
    EXPECT_TRUE(eventsNamed(Events::EVENT_PLAYER_NUM_SELECTED).empty());

    showChooser(Color::YELLOW, 2);
    ASSERT_EQ(tapPage("tooltip/base/num5"), InputInjector::TapResult::TAPPED);
    auto numbers = eventsNamed(Events::EVENT_PLAYER_NUM_SELECTED);
    ASSERT_EQ(numbers.size(), 1u);
    // Each value has its own source: 5 comes from the button, 2 from the pending token and the
    // colour from the chooser's tag.
    EXPECT_EQ(numbers[0].second.asValueMap(),
              (ValueMap{{"number", Value(5)}, {"index", Value(2)}, {"color", Value(Color::YELLOW)}}));
    EXPECT_FALSE(node("tooltip")->isVisible());
    EXPECT_FALSE(page->tooltipInverseButton->isEnabled());
    EXPECT_EQ(page->tooltipNode->getTag(), -1);
    EXPECT_EQ(page->pendingToken, -1);
    // The first choice set the pending token back to -1, so a repeated click on the same button
    // adds no second event.
    page->onButtonClicked(num5, ViewUtils::kClicked);
    EXPECT_EQ(eventsNamed(Events::EVENT_PLAYER_NUM_SELECTED).size(), 1u);

    // The choice above disabled this button, so it is enabled again for the tap to land.
    page->tooltipInverseButton->setEnabled(true);
    ASSERT_EQ(tapPage("tooltipInverse"), InputInjector::TapResult::TAPPED);
    auto hidden = eventsNamed(Events::EVENT_HIDE_TOOL_TIP);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_TRUE(hidden[0].second.isNull());
    // Two frames give anything queued for sending the chance to go out before the connection is
    // checked.
    runFrames(2);
    EXPECT_TRUE(sentMessages().empty());
}

TEST_F(RoomPageTest, TheBackKeyClosesAnOrdinaryPopupAndOtherwiseAsksAboutLeaving) {
    makePage();
    showPopups();
    PopupController* popups = PopupController::sharedController();

    // No popup: the question; YES and NO both only close it.
    for (const char* answer : {Buttons::GP_LEFT_BTN, Buttons::GP_RIGHT_BTN}) {
        SCOPED_TRACE(answer);
        input.pressBack();
        ASSERT_EQ(popups->getOpenCount(), 1);
        EXPECT_FALSE(popups->isTopPopupStubborn());
        EXPECT_EQ(topPopupText("popupHeader"), "Exit?");
        EXPECT_EQ(topPopupText("normalContent"), "Are you sure you want to quit the game?");
        runFrames(1);
        ASSERT_TRUE(tapPopupButton(answer));
        EXPECT_FALSE(popups->isPopupOpen());
        // The page is still in the scene after either answer, so even YES does not leave the room.
        EXPECT_NE(page->getParent(), nullptr);
    }

    // An ordinary popup on top only closes.
    popups->openGenericPopup("Note", "x", "OK", "", [] {}, nullptr, false);
    input.pressBack();
    EXPECT_FALSE(popups->isPopupOpen());

    // A stubborn one gets the question above it.
    popups->openNewAppPopup();
    ASSERT_TRUE(popups->isTopPopupStubborn());
    input.pressBack();
    ASSERT_EQ(popups->getOpenCount(), 2);
    EXPECT_FALSE(popups->isTopPopupStubborn());
    EXPECT_EQ(topPopupText("popupHeader"), "Exit?");
    // Both popups have to be gone after this call, the question and the stubborn one below it,
    // because the last check expects none open.
    popups->closePopup(true);

    // Other keys do nothing.
    input.pressKey(EventKeyboard::KeyCode::KEY_ENTER);
    input.pressKey(EventKeyboard::KeyCode::KEY_BACKSPACE);
    EXPECT_FALSE(popups->isPopupOpen());
}

TEST_F(RoomPageTest, APageGoesAwayWithItsPointersOnTokens) {
    makePage();
    page->toggleAllPieces(true, 4);
    // All four pointers now have two holders, the page and the tokens they hang on, so taking the
    // page down has to cope with both.
    page->togglePieces(Color::GREEN, values({1, 2, 3, 4}), true);
    for (int n = 1; n <= 4; ++n) {
        ASSERT_EQ(page->turnPointers[static_cast<std::size_t>(n - 1)]->getParent(), token(Color::GREEN, n));
    }
    // A roll under way goes too.
    page->rollDice(Color::RED, 6);
    // At 0.2 seconds the roll is well short of its end. If its callback outlived the page, the two
    // seconds after the drop would run it and a result would be counted.
    advance(0.2f);
    dropPage();
    advance(2.f);
    EXPECT_EQ(diceResults(), 0);
}
