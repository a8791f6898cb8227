#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/NodeRects.h"
#include "BoardTestSupport.h"
#include "Match/Player.h"
#include "Views/GameHud.h"
#include "engine/2d/Sprite.h"

using namespace engine;
using test_support::worldRect;
using test_support::overlap;
using board_test::BoardFixture;

// The board page as a player sees it on every screen shape: the panels, their buttons and texts,
// the chat button and the turn pointer all on the screen, under the top bar and clear of one
// another; a finished seat's result clear of its name.
namespace {

std::string word(LudoColor c) { return ViewUtils::getLudoColorAsString(c); }

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.getMinX()) + ", " + std::to_string(r.getMinY()) + ") - (" +
           std::to_string(r.getMaxX()) + ", " + std::to_string(r.getMaxY()) + ")";
}

struct Item {
    std::string path;
    Rect rect;
};

class GameBoardScreenFitTest : public BoardFixture {
protected:
    // A four-seat match with names as long as a panel shows whole, every other seat's gift
    // button shown, as a match against others shows them.
    void makeMatch(float height) {
        useScreen(height);
        makeBoard(Mode::ONLINE);
        ActiveGame* game = makeGame(Mode::ONLINE);
        for (LudoColor c : ViewUtils::allColors) {
            Player* player = game->getPlayerByColor(c);
            player->setName("Anjali Rao");
            player->setLevel(99);
            if (c == Color::RED) player->setPlayerType(PLAYER_USER);
            board->setPlayerInfo(player);
        }
        if (Node* chat = at("extramenu/chatOpenBtn")) chat->setVisible(true);
    }

    // The lowest edge of what the top bar shows: the page must stay below it.
    float barBottom() const {
        float bottom = Director::getInstance()->getVisibleSize().height;
        Node* hud = board->gameHud ? board->gameHud->getChildByName(NodeNames::ROOT_NODE) : nullptr;
        Node* bar = hud ? hud->getChildByName(GameHud::kOnlineGroup) : nullptr;
        EXPECT_NE(bar, nullptr);
        if (!bar) return bottom;
        for (Node* item : bar->getChildren()) {
            if (item->isVisible() && item->getName() != "dropdown" && item->getName() != "floatingMessage") {
                bottom = std::min(bottom, worldRect(item).getMinY());
            }
        }
        return bottom;
    }

    // What a panel shows a player: its buttons, picture, dice as drawn and texts (each heart on
    // its own). The dice's frame is larger than the button it sits on, so it is measured itself.
    std::vector<Item> panelItems(LudoColor c) const {
        const std::string panel = word(c) + "Player/";
        std::vector<Item> items;
        for (const char* part : {"diceButton", "dice", "imageBase", "name", "level", "giftButton"}) {
            Node* node = at(panel + part);
            if (node && node->isVisible()) items.push_back({panel + part, worldRect(node)});
        }
        for (int k = 1; k <= 3; ++k) {
            const std::string heart = panel + "lifeline/heart" + std::to_string(k);
            if (Node* node = at(heart); node && at(panel + "lifeline")->isVisible()) items.push_back({heart, worldRect(node)});
        }
        return items;
    }
};

}  // namespace

constexpr float kScreens[] = {400.f, 450.f, 533.f, 300.f * 16.f / 9.f};

TEST_F(GameBoardScreenFitTest, PanelsButtonsAndTextsLieOnTheScreenClearOfTheBoardAndOfOneAnother) {
    for (float height : kScreens) {
        SCOPED_TRACE(height);
        makeMatch(height);
        const float top = barBottom();
        const float width = Director::getInstance()->getVisibleSize().width;
        const Rect boardRect = worldRect(at("main"));

        std::vector<Item> items;
        for (LudoColor c : ViewUtils::allColors) {
            SCOPED_TRACE(word(c));
            const Rect panel = worldRect(at(word(c) + "Player"));
            const bool below = panel.getMidY() < boardRect.getMidY();
            EXPECT_TRUE(below ? panel.getMaxY() <= boardRect.getMinY() + 0.01f
                              : panel.getMinY() >= boardRect.getMaxY() - 0.01f)
                << describe(panel) << " board " << describe(boardRect);
            for (const Item& item : panelItems(c)) items.push_back(item);
        }
        EXPECT_GE(items.size(), 4u * 9u - 1u);  // the user's own gift button is hidden
        items.push_back({"extramenu/chatOpenBtn", worldRect(at("extramenu/chatOpenBtn"))});

        for (const Item& item : items) {
            SCOPED_TRACE(item.path + " " + describe(item.rect));
            EXPECT_GE(item.rect.getMinX(), -0.01f);
            EXPECT_LE(item.rect.getMaxX(), width + 0.01f);
            EXPECT_GE(item.rect.getMinY(), -0.01f);
            EXPECT_LE(item.rect.getMaxY(), top + 0.01f);
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const Item& a = items[i];
                const Item& b = items[j];
                // The gift button is a badge on the picture of its own panel, the dice a face on
                // its own button.
                const auto onOwn = [](const Item& x, const Item& y, const char* top, const char* under) {
                    return x.path.find(top) != std::string::npos &&
                           y.path == x.path.substr(0, x.path.find('/')) + "/" + under;
                };
                const auto sits = [&](const Item& x, const Item& y) {
                    return onOwn(x, y, "giftButton", "imageBase") || onOwn(x, y, "/dice", "diceButton");
                };
                if (sits(a, b) || sits(b, a)) continue;
                EXPECT_FALSE(overlap(a.rect, b.rect))
                    << a.path << " " << describe(a.rect) << " and " << b.path << " " << describe(b.rect);
            }
        }

        // A chat line's bubble by each panel lies on the screen, under the top bar.
        for (LudoColor c : ViewUtils::allColors) {
            const Rect bubble = worldRect(at(word(c) + "Player/speech/bubble"));
            SCOPED_TRACE(word(c) + " bubble " + describe(bubble));
            EXPECT_GE(bubble.getMinY(), -0.01f);
            EXPECT_LE(bubble.getMaxY(), top + 0.01f);
            EXPECT_GE(bubble.getMinX(), -0.01f);
            EXPECT_LE(bubble.getMaxX(), width + 0.01f);
        }

        // A rolling dice swells and settles again: at every frame of the roll it is whole on the
        // screen.
        for (LudoColor c : ViewUtils::allColors) {
            SCOPED_TRACE(word(c) + " rolling");
            board->rollDice(c, DiceNumber::SIX);
            Rect widest = worldRect(at(word(c) + "Player/dice"));
            for (int frame = 0; frame < 90; ++frame) {
                runFrames(1);
                const Rect r = worldRect(at(word(c) + "Player/dice"));
                if (r.size.width > widest.size.width) widest = r;
                EXPECT_GE(r.getMinX(), -0.01f) << "frame " << frame << " " << describe(r);
                EXPECT_LE(r.getMaxX(), width + 0.01f) << "frame " << frame << " " << describe(r);
            }
            // The roll did swell it: the frames above measured the drawn dice.
            EXPECT_GT(widest.size.width, worldRect(at(word(c) + "Player/diceButton")).size.width * 1.2f);
        }

        // The chat button lies on the board only where no token ever stands.
        const Rect chat = worldRect(at("extramenu/chatOpenBtn"));
        for (Node* child : at("main")->getChildren()) {
            const std::string& name = child->getName();
            if (name.rfind("box", 0) != 0 && name.find("space") == std::string::npos &&
                name.find("piece") == std::string::npos) {
                continue;
            }
            EXPECT_FALSE(overlap(chat, worldRect(child))) << name;
        }
        board->removeFromParent();
        board.reset();
        BoardController::reset();
    }
}

// The pointer bounces along the middle of the screen beside the seat whose turn it is: through
// a whole bounce it covers no dice button and no picture, and points at the right panel.
TEST_F(GameBoardScreenFitTest, TheBouncingTurnPointerCoversNoDiceAndNoPicture) {
    for (float height : {400.f, 300.f * 16.f / 9.f}) {
        SCOPED_TRACE(height);
        makeMatch(height);
        std::vector<Item> covered;
        for (LudoColor c : ViewUtils::allColors) {
            for (const char* part : {"diceButton", "imageBase", "giftButton", "name", "level"}) {
                const std::string path = word(c) + "Player/" + part;
                if (at(path)->isVisible()) covered.push_back({path, worldRect(at(path))});
            }
        }
        for (LudoColor c : ViewUtils::allColors) {
            SCOPED_TRACE(word(c));
            board->showTurnPointer(c);
            Node* pointer = at("turn" + std::to_string(c));
            ASSERT_TRUE(pointer->isVisible());
            const Rect panel = worldRect(at(word(c) + "Player"));
            for (int frame = 0; frame < 30; ++frame) {  // a bounce takes 0.5 s
                runFrames(1);
                const Rect r = worldRect(pointer);
                EXPECT_GT(r.getMidY(), panel.getMinY());
                EXPECT_LT(r.getMidY(), panel.getMaxY());
                for (const Item& item : covered) {
                    EXPECT_FALSE(overlap(r, item.rect)) << "frame " << frame << ": " << describe(r) << " covers "
                                                        << item.path << " " << describe(item.rect);
                }
            }
            // It points from the middle towards its panel.
            const float towards = panel.getMidX() < worldRect(pointer).getMidX() ? 90.f : -90.f;
            EXPECT_FLOAT_EQ(pointer->getRotation(), towards);
        }
        board->removeFromParent();
        board.reset();
        BoardController::reset();
    }
}

// A finished seat shows its rank and prize where its dice was, never over its name, level or
// picture.
TEST_F(GameBoardScreenFitTest, AFinishedSeatsResultLeavesItsNameLevelAndPictureClear) {
    for (float height : {400.f, 533.f}) {
        SCOPED_TRACE(height);
        makeMatch(height);
        const float width = Director::getInstance()->getVisibleSize().width;
        int rank = 1;
        for (LudoColor c : ViewUtils::allColors) {
            SCOPED_TRACE(word(c));
            board->setResult(c, rank, rank == 1 ? 12500 : 0, rank == 2 ? 3 : 0);
            ++rank;
            const std::string panel = word(c) + "Player/";
            ASSERT_TRUE(at(panel + "resultNode")->isVisible());
            for (const char* text : {"rank", "amount"}) {
                Node* node = at(panel + "resultNode/" + text);
                if (!node->isVisible()) continue;
                const Rect r = worldRect(node);
                EXPECT_GE(r.getMinX(), -0.01f) << text;
                EXPECT_LE(r.getMaxX(), width + 0.01f) << text;
                for (const char* part : {"name", "level", "imageBase"}) {
                    EXPECT_FALSE(overlap(r, worldRect(at(panel + part))))
                        << text << " " << describe(r) << " over " << part << " " << describe(worldRect(at(panel + part)));
                }
            }
        }
        board->removeFromParent();
        board.reset();
        BoardController::reset();
    }
}
