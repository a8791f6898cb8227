#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BoardTestSupport.h"
#include "Core/Globals.h"
#include "Match/BoardHelper.h"
#include "Match/Player.h"
#include "Shell/CrashlyticsContext.h"
#include "Views/ChatLayer.h"
#include "Views/GameHud.h"
#include "engine/2d/Layer.h"
#include "engine/2d/ParticleSystem.h"
#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Sprite.h"
#include "engine/image/Image.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "support/FrameDriver.h"
#include "support/HttpTestServer.h"
#include "support/TestFiles.h"

using namespace engine;
using board_test::BoardFixture;

namespace {

constexpr int kAny = INT_MIN;

struct NodeState {
    std::string path;
    bool visible;
    int enabled;  // 1, 0, or kAny for nodes that are not widgets
    int tag;
};

std::string word(LudoColor c) { return ViewUtils::getLudoColorAsString(c); }

class GameBoardLayoutTest : public BoardFixture {};

}  // namespace

TEST_F(GameBoardLayoutTest, SetUpLeavesEveryNamedNodeInItsState) {
    makeBoard();
    ASSERT_NE(board->rootNode, nullptr);
    EXPECT_EQ(at("sceneImage"), nullptr);

    std::vector<NodeState> table = {
        {"main", true, kAny, kAny},
        {"tooltipInverse", true, 0, kAny},
        {"tooltip", false, kAny, kAny},
        {"undoDiceRoll", false, kAny, kAny},
        {"diceSpinnerNode", false, kAny, kAny},
        {"floatingMessage", false, kAny, kAny},
        {"reconnectingLayer", false, kAny, kAny},
        {"reconnectingLayer/spinnerNode/message", true, kAny, kAny},
        {"extramenu/chatOpenBtn", false, kAny, kAny},
        {"loudMessage", false, kAny, kAny},
        {"loudMessage/shareinviteBtns", false, kAny, kAny},
        {"loudMessage/loudOkBtn", true, kAny, kAny},
        {"emitterHolder", true, kAny, kAny},
        {"homeTriangles", true, kAny, kAny},
        {"undoDiceRoll/base/view1/yesBtn/cost", true, kAny, kAny},
        {"undoDiceRoll/base/view1/noBtn", true, kAny, kAny},
        {"undoDiceRoll/base/view1/message", true, kAny, kAny},
        {"diceSpinnerNode/spinnerLarge", true, kAny, kAny},
        {"tooltip/marke", true, kAny, kAny},
    };
    for (int n = 1; n <= 6; ++n) {
        table.push_back({"tooltip/base/num" + std::to_string(n) + "Btn", true, kAny, n});
        table.push_back({"tooltip/base/num" + std::to_string(n), true, kAny, kAny});
    }
    for (LudoColor c : ViewUtils::allColors) {
        const std::string panel = word(c) + "Player";
        table.push_back({"turn" + std::to_string(c), false, kAny, kAny});
        table.push_back({"color" + std::to_string(c) + "Base", true, kAny, kAny});
        table.push_back({"leftNodes/" + word(c) + "Left", false, kAny, kAny});
        table.push_back({"homeTriangles/" + word(c) + "GoalReach", false, kAny, kAny});
        table.push_back({panel, true, kAny, kAny});
        table.push_back({panel + "/diceButton", true, 0, c});
        table.push_back({panel + "/dice", true, kAny, kAny});
        table.push_back({panel + "/name", true, kAny, kAny});
        table.push_back({panel + "/level", true, kAny, kAny});
        table.push_back({panel + "/lifeline", true, kAny, kAny});
        table.push_back({panel + "/rolledNumbers", false, kAny, kAny});
        table.push_back({panel + "/resultNode", false, kAny, kAny});
        table.push_back({panel + "/resultNode/rank", true, kAny, kAny});
        table.push_back({panel + "/resultNode/amount", true, kAny, kAny});
        table.push_back({panel + "/speech", false, kAny, kAny});
        table.push_back({panel + "/speech/message", true, kAny, kAny});
        table.push_back({panel + "/speech/blockBtn", true, kAny, c});
        table.push_back({panel + "/giftButton", false, kAny, c});
        table.push_back({panel + "/giftButton/icon", true, kAny, kAny});
        table.push_back({panel + "/imageBase", true, kAny, kAny});
        table.push_back({panel + "/imageshadow", true, kAny, kAny});
        table.push_back({panel + "/defaultPic", true, kAny, kAny});
        table.push_back({panel + "/gift", true, kAny, kAny});
        for (int k = 1; k <= 3; ++k) table.push_back({panel + "/lifeline/heart" + std::to_string(k), true, kAny, kAny});
        for (int j = 1; j <= 5; ++j) table.push_back({panel + "/rolledNumbers/roll" + std::to_string(j), true, kAny, kAny});
        for (int n = 1; n <= 4; ++n) {
            table.push_back({"main/" + ViewUtils::getPieceName(c, n), false, 0, n});
            table.push_back({"main/" + ViewUtils::getPieceName(c, n) + "/circle", true, kAny, kAny});
            table.push_back({"main/" + word(c) + "space" + std::to_string(n), true, kAny, kAny});
        }
    }
    for (const NodeState& row : table) {
        SCOPED_TRACE(row.path);
        Node* node = at(row.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->isVisible(), row.visible);
        if (row.enabled != kAny) {
            auto* widget = dynamic_cast<ui::Widget*>(node);
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->isEnabled(), row.enabled == 1);
        }
        if (row.tag != kAny) {
            EXPECT_EQ(node->getTag(), row.tag);
        }
    }

    // Fields 1 to 72 and the goal, each a box of the board.
    EXPECT_EQ(board->fieldViews.size(), 73u);
    for (int n : {1, 52, 53, 72, 99}) {
        ASSERT_TRUE(board->fieldViews.count(n));
        EXPECT_EQ(board->fieldViews[n]->getNode(), at("main/box" + std::to_string(n)));
    }
    // Dice look dimmed; each panel's ring replaced its sprite.
    for (LudoColor c : ViewUtils::allColors) {
        EXPECT_EQ(at(word(c) + "Player/diceButton/base")->getOpacity(), 100);
        EXPECT_EQ(at(word(c) + "Player/roundTimer"), nullptr);
        ProgressTimer* ring = board->roundTimers[c];
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->getParent(), at(word(c) + "Player"));
        EXPECT_FALSE(ring->isVisible());
        EXPECT_EQ(ring->getLocalZOrder(), 99);
        EXPECT_TRUE(ring->isReverseDirection());
        EXPECT_FLOAT_EQ(ring->getPercentage(), 100.f);
        EXPECT_EQ(at(word(c) + "Player/giftButton")->getLocalZOrder(), 100);
        EXPECT_EQ(board->speechNodes[c], at(word(c) + "Player/speech"));
    }
    // The fireworks wait hidden in their holder.
    ASSERT_TRUE(board->emitter);
    EXPECT_EQ(board->emitter->getParent(), at("emitterHolder"));
    EXPECT_FALSE(board->emitter->isVisible());
    // Arrows are made but placed nowhere yet.
    for (const auto& arrow : board->pieceArrows) {
        ASSERT_TRUE(arrow);
        EXPECT_EQ(arrow->getParent(), nullptr);
        EXPECT_FLOAT_EQ(arrow->getScale(), 0.4f);
        EXPECT_EQ(arrow->getLocalZOrder(), 999);
        EXPECT_FLOAT_EQ(arrow->getRotation(), 90.f);
    }
    // The page's children: background, board, chat panel and top bar over it, debug text.
    const auto& children = board->getChildren();
    ASSERT_EQ(children.size(), 5u);
    EXPECT_NE(dynamic_cast<LayerGradient*>(children[0]), nullptr);
    EXPECT_EQ(children[1], board->rootNode);
    ASSERT_NE(board->chatLayer, nullptr);
    EXPECT_EQ(board->chatLayer->getParent(), board.get());
    EXPECT_EQ(board->chatLayer->getLocalZOrder(), 100);
    EXPECT_FALSE(board->chatLayer->isOpen());
    ASSERT_TRUE(board->gameHud);
    EXPECT_EQ(board->gameHud->getParent(), board.get());
    EXPECT_EQ(board->gameHud->getLocalZOrder(), 100);
    Node* debug = board->getChildByName("debug");
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->getPosition(), Vec2(150.f, 20.f));
    EXPECT_EQ(at("debug"), nullptr);
    EXPECT_EQ(board->boardRotation, Color::RED);
    EXPECT_EQ(board->tooltipToken, -1);
}

TEST_F(GameBoardLayoutTest, PassAndPlayHasNoChatPanelAndNoGiftButtons) {
    makeBoard(Mode::PASS_AND_PLAY);
    EXPECT_EQ(board->chatLayer, nullptr);
    makeGame(Mode::PASS_AND_PLAY);
    board->onGameBegin();
    EXPECT_FALSE(at("extramenu/chatOpenBtn")->isVisible());
    Player* green = BoardController::sharedController()->getActiveGame()->getPlayerByColor(Color::GREEN);
    green->setPlayerType(PLAYER_LOCAL_HUMAN);
    board->setPlayerInfo(green);
    EXPECT_FALSE(at("greenPlayer/giftButton")->isVisible());
}

TEST_F(GameBoardLayoutTest, ShortScreensScaleTheBoardFromItsBottomCentre) {
    struct Case {
        float height;
        float scale;
        bool anchored;
    };
    for (const Case& c : {Case{533.f, 1.f, false}, Case{450.f, 0.825f, true}, Case{520.f, 1.f, true}}) {
        SCOPED_TRACE(c.height);
        useScreen(c.height);
        makeBoard();
        Node* root = board->rootNode;
        EXPECT_NEAR(root->getScale(), c.scale, 1e-4);
        EXPECT_EQ(root->getAnchorPoint(), c.anchored ? Vec2(0.5f, 0.f) : Vec2(0.f, 0.f));
        EXPECT_FLOAT_EQ(root->getPositionX(), c.anchored ? 150.f : 0.f);
        EXPECT_FLOAT_EQ(root->getPositionY(), -22.f);
        board->removeFromParent();
        board.reset();
    }
}

TEST_F(GameBoardLayoutTest, WithoutItsSceneThePageIsEmptyAndEveryOperationHarmless) {
    test_support::TestFolder empty("views");
    FileUtils* files = FileUtils::getInstance();
    const std::string resources = files->getResourceRoot();
    files->setResourceRoot(empty.path().string());
    makeBoard();
    files->setResourceRoot(resources);

    EXPECT_EQ(board->rootNode, nullptr);
    EXPECT_EQ(board->getChildrenCount(), 0u);
    EXPECT_EQ(board->getBoardNode(), nullptr);
    EXPECT_EQ(board->getPlayerNode(Color::RED), nullptr);
    EXPECT_EQ(board->getDiceButton(Color::RED), nullptr);

    ActiveGame* game = makeGame(Mode::BOTS);
    Player* red = game->getPlayerByColor(Color::RED);
    board->rotateBoard(Color::YELLOW);
    board->setPlayerInfo(red);
    board->updateAllPieces(game->getAllPlayers(), true);
    board->setToDefaultSearching("Searching", "...");
    board->hidePlayer(Color::RED);
    board->toggleBoard(false);
    board->setPlayerViewState(Color::RED, true, true);
    board->chatSettingToggle(Value());
    board->showLoudMessage("a", "b", true, [] {});
    board->closeLoudMessage();
    board->onGameBegin();
    board->updateUI(game);
    board->hideAllTimer();
    board->showTurnPointer(Color::RED);
    board->updateTurns(Color::RED, 2);
    board->showFloatingMessage(Value("hi"), true);
    board->showReconnectingLayer("...");
    board->hideReconnectingLayer();
    board->showChat(Color::RED, "hi");
    board->setChatLayerDirty();
    board->giftSendAnimation(Color::RED, Color::BLUE, "1");
    board->onPlayerLeft(Color::GREEN);
    board->setResult(Color::RED, 1, 10, 0);
    board->rollDice(Color::RED, 3);
    board->rollDiceInfinite(Color::RED);
    board->showDiceResult(Color::RED, 3, true);
    board->makeAllDiceToNormal();
    board->playerDiceRoll(Color::RED, true);
    board->playerDiceRollAgain(Color::RED, true);
    board->hideDiceSpinnerNode();
    board->wobbleImage(Color::RED);
    board->updateRolledNumber(red);
    board->showUndoDiceRoll(Color::RED, 6, 10, "undo?");
    board->hideUndoDiceRoll();
    board->highlightPieces(Color::RED, board_test::values({1, 2}), true);
    board->toggleAllPieces(true, 4);
    board->onTokenSelected(1, Color::RED);
    board->showToolTip(Color::RED, board_test::values({1, 2}), 1, true);
    board->onNumberSelection(2, 1);
    board->movePiece(Color::RED, board_test::values({1, 2}), 1, true);
    board->movePieceToHome(Color::RED, 1);
    board->hidePiece(Color::RED, 1);
    board->playEmitterAnimation();
    board->updatePiecesInGoal(Color::RED, 2, nullptr);
    runFrames(60);
    EXPECT_EQ(board->getChildrenCount(), 0u);
    // Only the token event reaches the bus: it needs no node.
    EXPECT_EQ(eventsNamed(Events::EVENT_PLAYER_TOKEN_SELECTED).size(), 1u);
    EXPECT_TRUE(eventsNamed(Events::EVENT_TOKEN_MOVEMENT_DONE).empty());
    EXPECT_TRUE(eventsNamed(Events::EVENT_PLAYER_DICE_RESULT).empty());
}

TEST_F(GameBoardLayoutTest, RotationPutsTheColourInTheFirstSlotAndTheOthersInTurnOrder) {
    for (LudoColor colour : ViewUtils::allColors) {
        SCOPED_TRACE(colour);
        makeBoard();
        // The scene's slots, by the names they are drawn with.
        Node* slots[5] = {nullptr, at("redPlayer"), at("greenPlayer"), at("yellowPlayer"), at("bluePlayer")};
        Node* turns[5] = {nullptr, at("turn1"), at("turn2"), at("turn3"), at("turn4")};
        ProgressTimer* rings[5] = {nullptr, board->roundTimers[1], board->roundTimers[2], board->roundTimers[3],
                                   board->roundTimers[4]};
        board->rotateBoard(colour);
        const float angle = static_cast<float>(1 - colour) * 90.f;
        EXPECT_EQ(board->boardRotation, colour);
        EXPECT_FLOAT_EQ(board->getBoardNode()->getRotation(), angle);
        EXPECT_FLOAT_EQ(at("homeTriangles")->getRotation(), angle);
        LudoColor shown = colour;
        for (int slot = 1; slot <= 4; ++slot, shown = shown % 4 + 1) {
            SCOPED_TRACE(slot);
            Node* panel = slots[slot];
            EXPECT_EQ(panel->getName(), word(shown) + "Player");
            EXPECT_EQ(board->getPlayerNode(shown), panel);
            EXPECT_EQ(panel->getChildByName("diceButton")->getTag(), shown);
            EXPECT_EQ(panel->getChildByName("speech")->getChildByName("blockBtn")->getTag(), shown);
            EXPECT_EQ(board->speechNodes[shown], panel->getChildByName("speech"));
            EXPECT_EQ(board->roundTimers[shown], rings[slot]);
            EXPECT_EQ(turns[slot]->getName(), "turn" + std::to_string(shown));
            Node* gift = panel->getChildByName("giftButton");
            EXPECT_EQ(gift->getTag(), shown);
            // The first rotation (to red on a new page) changes nothing, so gifts stay hidden.
            EXPECT_EQ(gift->isVisible(), colour != Color::RED && slot != 1);
            if (colour != Color::RED) {
                EXPECT_EQ(at("color" + std::to_string(slot) + "Base")->getColor(), ViewUtils::getFlatColor(shown));
            }
            EXPECT_NE(at("leftNodes/" + word(shown) + "Left"), nullptr);
        }
        for (LudoColor k : ViewUtils::allColors) {
            EXPECT_FLOAT_EQ(at("homeTriangles/" + word(k) + "GoalReach")->getRotation(), colour == 1 ? 0.f : -angle);
            for (int n = 1; n <= 4; ++n) {
                Node* token = at("main/" + ViewUtils::getPieceName(k, n));
                EXPECT_FLOAT_EQ(token->getRotation(), colour == 1 ? 0.f : -angle);
                EXPECT_EQ(token->getPosition(), at("main/" + word(k) + "space" + std::to_string(n))->getPosition());
            }
        }
        // The colour's yard is now in the bottom-left corner of the board on screen.
        Node* main = board->getBoardNode();
        const Vec2 centre = main->convertToWorldSpace(Vec2(150.f, 150.f));
        for (int n = 1; n <= 4; ++n) {
            const Vec2 spot = main->convertToWorldSpace(at("main/" + word(colour) + "space" + std::to_string(n))->getPosition());
            EXPECT_LT(spot.x, centre.x);
            EXPECT_LT(spot.y, centre.y);
        }
        board->removeFromParent();
        board.reset();
        ViewUtils::reset();
    }
}

TEST_F(GameBoardLayoutTest, ALaterRotationRelabelsEachPanelFromTheColourItShows) {
    makeBoard();
    Node* slot1 = at("redPlayer");
    Node* slot3 = at("yellowPlayer");
    board->rotateBoard(Color::YELLOW);
    ASSERT_EQ(slot1->getName(), "yellowPlayer");
    ASSERT_EQ(slot3->getName(), "redPlayer");
    board->rotateBoard(Color::YELLOW);  // the same colour again: nothing
    EXPECT_EQ(slot1->getName(), "yellowPlayer");

    board->rotateBoard(Color::GREEN);
    // The panel showing colour i takes the colour slot i takes: red's panel (slot 3) gets green.
    EXPECT_EQ(slot3->getName(), "greenPlayer");
    EXPECT_EQ(slot1->getName(), "bluePlayer");
    EXPECT_FLOAT_EQ(board->getBoardNode()->getRotation(), -90.f);
    std::set<std::string> names;
    for (const char* n : {"redPlayer", "greenPlayer", "yellowPlayer", "bluePlayer"}) {
        ASSERT_NE(at(n), nullptr) << n;
        names.insert(n);
    }
    EXPECT_EQ(names.size(), 4u);
}

TEST_F(GameBoardLayoutTest, ColoursOutsideTheSeatsChangeNothing) {
    makeBoard();
    for (LudoColor bad : {0, 5, 7, -1}) {
        board->rotateBoard(bad);
        EXPECT_EQ(board->boardRotation, Color::RED);
        EXPECT_NE(at("redPlayer"), nullptr);
        board->showTurnPointer(bad);
        board->playerDiceRoll(bad, true);
        board->onPlayerLeft(bad);
        board->setResult(bad, 1, 1, 1);
        board->movePiece(bad, board_test::values({1}), 1, false);
        board->onTokenSelected(1, bad);
        board->showUndoDiceRoll(bad, 6, 1, "x");
    }
    runFrames(30);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(at("turn" + std::to_string(k))->isVisible());
    EXPECT_FALSE(at("undoDiceRoll")->isVisible());
    EXPECT_TRUE(events.empty());
    Player stray(9, Game::LUDO);
    board->setPlayerInfo(&stray);
    EXPECT_EQ(board->getPlayerNode(9), nullptr);
}

TEST_F(GameBoardLayoutTest, FieldsLieOnTheGridWhereAPlayerExpectsThem) {
    makeBoard();
    auto cell = [this](int field) {
        const Vec2 p = board->fieldViews.at(field)->getNode()->getPosition();
        return std::make_pair(static_cast<int>(std::lround((p.x - 10.f) / 20.f)),
                              static_cast<int>(std::lround((p.y - 10.f) / 20.f)));
    };
    std::set<std::pair<int, int>> used;
    for (const auto& [field, view] : board->fieldViews) {
        const auto c = cell(field);
        EXPECT_TRUE(c.first >= 0 && c.first < 15 && c.second >= 0 && c.second < 15) << field;
        EXPECT_TRUE(used.insert(c).second) << "two fields on one square: " << field;
    }
    EXPECT_EQ(cell(BoardHelper::GOAL_INDEX), std::make_pair(7, 7));
    // Yard corners as drawn: red bottom-left, green top-left, yellow top-right, blue bottom-right.
    const int yardColumn[5] = {0, 0, 0, 9, 9};
    const int yardRow[5] = {0, 0, 9, 9, 0};
    auto nextToYard = [&](LudoColor c, std::pair<int, int> square) {
        const int dc = std::max({yardColumn[c] - square.first, 0, square.first - (yardColumn[c] + 5)});
        const int dr = std::max({yardRow[c] - square.second, 0, square.second - (yardRow[c] + 5)});
        return std::max(dc, dr) == 1;
    };
    const std::set<int> innerCorners = {5, 18, 31, 44};
    for (LudoColor colour : ViewUtils::allColors) {
        SCOPED_TRACE(colour);
        std::vector<int> walk;
        for (int f = BoardHelper::getOriginPoint(colour);; f = f % 52 + 1) {
            walk.push_back(f);
            if (f == BoardHelper::preGoalPathPoint(colour)) break;
        }
        for (int f = BoardHelper::getGoalPathOrigin(colour); f <= BoardHelper::getPieceEndPoint(colour); ++f) {
            walk.push_back(f);
        }
        ASSERT_EQ(walk.size(), 56u);
        for (std::size_t i = 1; i < walk.size(); ++i) {
            const auto a = cell(walk[i - 1]);
            const auto b = cell(walk[i]);
            const int dc = std::abs(a.first - b.first);
            const int dr = std::abs(a.second - b.second);
            const bool diagonal = dc == 1 && dr == 1;
            EXPECT_TRUE(dc + dr == 1 || (diagonal && innerCorners.count(walk[i - 1])))
                << walk[i - 1] << " -> " << walk[i];
        }
        // The start square (a globe) and the home column's first square touch the colour's yard;
        // the column ends beside the goal.
        EXPECT_TRUE(BoardHelper::isOnGlobe(walk.front()));
        EXPECT_TRUE(nextToYard(colour, cell(walk.front())));
        const auto last = cell(BoardHelper::getPieceEndPoint(colour));
        EXPECT_EQ(std::abs(last.first - 7) + std::abs(last.second - 7), 2);
        for (int n = 1; n <= 4; ++n) {
            const Vec2 p = at("main/" + word(colour) + "space" + std::to_string(n))->getPosition();
            EXPECT_GT(p.x, yardColumn[colour] * 20.f);
            EXPECT_LT(p.x, (yardColumn[colour] + 6) * 20.f);
            EXPECT_GT(p.y, yardRow[colour] * 20.f);
            EXPECT_LT(p.y, (yardRow[colour] + 6) * 20.f);
        }
    }
    // The stars lie eight squares past each start.
    for (int star : {9, 22, 35, 48}) EXPECT_TRUE(BoardHelper::isOnStar(star));
}

TEST_F(GameBoardLayoutTest, PlayerInfoFillsThePanelAndKeepsTheAddressQueryOutOfTheCrashLog) {
    static std::vector<std::string> lines;
    lines.clear();
    CrashlyticsContext context{};
    context.log = [](CrashlyticsContext*, const char* line) { lines.emplace_back(line); };
    Globals::crashlytics_global_context = &context;
    // The log goes back to none however the test ends.
    struct Unhook {
        ~Unhook() { Globals::crashlytics_global_context = nullptr; }
    } unhook;

    makeBoard();
    ActiveGame* game = makeGame(Mode::ONLINE);
    Player* blue = game->getPlayerByColor(Color::BLUE);
    blue->setName("Asha");
    blue->setLevel(12);
    blue->setProfilePicPath("https://pics.example.com/u/7.png?token=secret#frag");
    board->hidePlayer(Color::BLUE);
    board->setPlayerInfo(blue);
    EXPECT_TRUE(at("bluePlayer")->isVisible());
    EXPECT_EQ(dynamic_cast<ui::Text*>(at("bluePlayer/name"))->getString(), "Asha");
    EXPECT_EQ(dynamic_cast<ui::Text*>(at("bluePlayer/level"))->getString(), "Lvl 12");
    EXPECT_TRUE(at("bluePlayer/giftButton")->isVisible());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Game Loading profile: https://pics.example.com/u/7.png");
    // Only scheme, host and path reach the log: no user-info either.
    const struct {
        const char* address;
        const char* logged;
    } addresses[] = {
        {"https://u:s3cret@127.0.0.1:9/u/7.png?token=x#f", "https://127.0.0.1:9/u/7.png"},
        {"http://token@127.0.0.1:9/a@b.png", "http://127.0.0.1:9/a@b.png"},
        {"https://127.0.0.1:9/u/8.png", "https://127.0.0.1:9/u/8.png"},
    };
    for (const auto& a : addresses) {
        lines.clear();
        blue->setProfilePicPath(a.address);
        board->setPlayerInfo(blue);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string("Game Loading profile: ") + a.logged);
    }
    lines.clear();

    // The user's own panel offers no gifts; no picture path, no download and no breadcrumb.
    Player* red = game->getPlayerByColor(Color::RED);
    red->setPlayerType(PLAYER_USER);
    board->setPlayerInfo(red);
    EXPECT_FALSE(at("redPlayer/giftButton")->isVisible());
    EXPECT_TRUE(lines.empty());
    Globals::crashlytics_global_context = nullptr;
}

TEST_F(GameBoardLayoutTest, SearchingHidesEveryPanelAndShowsTheCentreMessage) {
    makeBoard();
    board->setToDefaultSearching("Searching", "Just few secs");
    for (const char* n : {"redPlayer", "greenPlayer", "yellowPlayer", "bluePlayer"}) EXPECT_FALSE(at(n)->isVisible());
    EXPECT_TRUE(at("loudMessage")->isVisible());
    EXPECT_EQ(dynamic_cast<ui::Text*>(at("loudMessage/title"))->getString(), "Searching");
    EXPECT_FALSE(at("loudMessage/shareinviteBtns")->isVisible());
    EXPECT_FALSE(at("loudMessage/loudOkBtn")->isVisible());
    board->toggleBoard(false);
    EXPECT_FALSE(board->rootNode->isVisible());
}

namespace {

// A PNG of noise, well over the 2000 bytes a picture must have.
std::string noisePng(int side) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(side * side * 4));
    unsigned int seed = 7;
    for (unsigned char& b : rgba) b = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
    const std::vector<unsigned char> png = Image::encodePNG(rgba.data(), side, side, true);
    return std::string(png.begin(), png.end());
}

class GameBoardPictureTest : public GameBoardLayoutTest {
protected:
    void SetUp() override {
        GameBoardLayoutTest::SetUp();
        test_support::HttpTestServer::Answer picture;
        picture.body = noisePng(80);
        picture.contentType = "image/png";
        server.setAnswer("/p.png", picture);
    }
    void TearDown() override {
        GameBoardLayoutTest::TearDown();
        HttpClient::destroyInstance();
    }
    static bool settled() {
        return test_support::driveFramesUntil([] { return HttpClient::getInstance()->pendingCount() == 0; });
    }
    // The picture arrives 0.3 s after it is asked for.
    void answerSlowly() {
        test_support::HttpTestServer::Answer slow;
        slow.body = noisePng(80);
        slow.contentType = "image/png";
        slow.delayMs = 300;
        server.setAnswer("/p.png", slow);
    }
    test_support::HttpTestServer server;
};

}  // namespace

TEST_F(GameBoardPictureTest, ADownloadedPictureIsFortyUnitsHigh) {
    makeBoard();
    Player* green = makeGame(Mode::ONLINE)->getPlayerByColor(Color::GREEN);
    green->setProfilePicPath(server.url("/p.png"));
    board->setPlayerInfo(green);
    auto* picture = dynamic_cast<Sprite*>(at("greenPlayer/defaultPic"));
    ASSERT_TRUE(test_support::driveFramesUntil([&] { return picture->getTexture() && picture->getScale() == 0.5f; }));
    EXPECT_EQ(picture->getTexture()->getPixelsHigh(), 80);
}

TEST_F(GameBoardPictureTest, APageGoneBeforeItsPictureIsNeverCalledBack) {
    answerSlowly();
    makeBoard();
    Player* green = makeGame(Mode::ONLINE)->getPlayerByColor(Color::GREEN);
    green->setProfilePicPath(server.url("/p.png"));
    board->setPlayerInfo(green);
    ASSERT_TRUE(server.waitForRequests(1));
    board->removeFromParent();
    board.reset();  // the page and its picture sprite are gone
    EXPECT_TRUE(settled());
    runFrames(3);
}

TEST_F(GameBoardPictureTest, APictureSpriteTakenOffItsPanelBeforeThePictureIsSafe) {
    answerSlowly();
    makeBoard();
    Player* green = makeGame(Mode::ONLINE)->getPlayerByColor(Color::GREEN);
    green->setProfilePicPath(server.url("/p.png"));
    board->setPlayerInfo(green);
    ASSERT_TRUE(server.waitForRequests(1));
    Node* picture = at("greenPlayer/defaultPic");
    ASSERT_NE(picture, nullptr);
    picture->removeFromParent();  // the panel's only reference goes; the waiting callback keeps its own
    EXPECT_TRUE(settled());
    runFrames(3);
    EXPECT_EQ(at("greenPlayer/defaultPic"), nullptr);
}
