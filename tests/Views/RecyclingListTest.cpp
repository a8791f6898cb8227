/*
 * Checks a scroll list that shows long chats with a small window of cards: when scrolling passes a
 * mark, a card leaves one end and returns at the other with the next line. makeList puts the list
 * in place of a placeholder, addLines fills the chat with numbered lines, and initCards joins the
 * two. The tests then read text and position back from the cards and compare them. Cards come from
 * a shared pool, which has to outlive the list.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Core/ViewUtils.h"
#include "Match/ActiveChat.h"
#include "Match/Chat.h"
#include "Views/Custom/PWScrollCard.h"
#include "Views/Custom/PWScrollCardPool.h"
#include "Views/Custom/PWScrollView.h"
#include "Views/Custom/SpeechBubble.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

constexpr float kView = 300.f;
constexpr int kCard = 44;  // the bubble scene's height
constexpr int kWindow = 9;  // ceil(300 / 44) + 2

class RecyclingListTest : public ludo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS);
        chat = RefPtr<ActiveChat>::adopt(new ActiveChat());
        chat->setMyChat(Color::RED);
    }
    void TearDown() override {
        // A list hands its cards back when it goes, so it must go before the pool is reset. It
        // also keeps the chat's pointer to the lines, so chat is released after it.
        if (list) list->removeFromParent();
        list.reset();
        chat.reset();
        PWScrollCardPool::reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        UiFixture::TearDown();
    }

    // A list in the place of a 300 x 300 scroll view at the bottom of the screen.
    PWScrollView* makeList(const std::string& type = "speechBubble") {
        auto* placeholder = ui::ScrollView::create();
        placeholder->setContentSize(Size(300.f, kView));
        placeholder->setAnchorPoint(Vec2::ZERO);
        placeholder->setPosition(0.f, 50.f);
        scene->addChild(placeholder);
        list = PWScrollView::create();
        scene->addChild(list.get());
        list->initChildren(placeholder, type, 0);
        EXPECT_EQ(placeholder->getParent(), nullptr);
        return list.get();
    }

    void addLines(int n) {
        for (int i = 0; i < n; ++i) {
            chat->newChatMessage("actor", "line " + std::to_string(next), 0, next % 2 ? Color::GREEN : Color::RED);
            ++next;
        }
    }

    // The bubble is the card's first child. A card without a bubble or label gives an empty
    // string, which matches no line.
    static std::string shown(PWScrollCard* card) {
        if (!card || card->getChildren().empty()) return "";
        Node* speech = card->getChildren().front()->getChildByName("speech");
        auto* text = speech ? dynamic_cast<ui::Text*>(speech->getChildByName("message")) : nullptr;
        return text ? text->getString() : "";
    }

    // Every card shows the line its place in the content belongs to (reverse layout: the
    // newest line at y 0).
    void expectCardsMatchPlaces(int n) {
        for (const auto& card : list->getCards()) {
            const int index = n - 1 - static_cast<int>(card->getPositionY()) / kCard;
            EXPECT_EQ(shown(card.get()), "line " + std::to_string(index)) << "card at y " << card->getPositionY();
        }
    }

    // The lines that show in the view at the container's current place.
    std::set<std::string> visibleLines() const {
        std::set<std::string> out;
        const float y = list->getInnerContainerPosition().y;
        for (const auto& card : list->getCards()) {
            // Adding the container's y turns a place in the content into one in the view. With the
            // container at -88, a card at 352 starts at 264 and shows, while one at 396 starts at
            // 308, above the view.
            const float bottom = card->getPositionY() + y;
            if (bottom + kCard > 0.f && bottom < kView) out.insert(shown(card.get()));
        }
        return out;
    }

    RefPtr<PWScrollView> list;
    RefPtr<ActiveChat> chat;
    int next = 0;
};

TEST_F(RecyclingListTest, OnlyTheCardsThatFitExistAndScrollingReusesThemWithTheRightLines) {
    // The counts lie around the window of 9: far below, one less, equal and far above.
    for (int n : {1, 8, 9, 500}) {
        SCOPED_TRACE("lines " + std::to_string(n));
        chat = RefPtr<ActiveChat>::adopt(new ActiveChat());
        next = 0;
        addLines(n);
        // The same list serves the later rounds, so initCards has to release the old cards. Going
        // from 1 line to 8, the pool must count 9 in use, with none left over.
        if (!list) makeList();
        list->initCards(chat->getAllChats(), true);
        const int window = std::min(n, kWindow);
        ASSERT_EQ(static_cast<int>(list->getCards().size()), window);
        // The window plus the measuring card; the rest of the batches stay free.
        EXPECT_EQ(PWScrollCardPool::getInstance()->inUseCount("speechBubble"), static_cast<std::size_t>(window + 1));
        EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), static_cast<std::size_t>(window));
        runFrames(1);
        EXPECT_EQ(shown(list->getCards().back().get()), "line " + std::to_string(n - 1));
        EXPECT_FLOAT_EQ(list->getCards().back()->getPositionY(), 0.f);
        expectCardsMatchPlaces(n);
        // Keeps the card addresses to show later that scrolling made no new cards. A set ignores
        // their order, which recycling changes.
        std::set<const PWScrollCard*> cards;
        for (const auto& card : list->getCards()) cards.insert(card.get());

        // To the oldest line in steps of less than a card, as a drag would go, and back.
        const float top = kView - list->getInnerContainerSize().height;
        for (float y = 0.f; y > top; y -= 30.f) {
            list->setInnerContainerPosition(Vec2(0.f, y));
            runFrames(1);
        }
        // For 500 lines top is 300 - 22000 = -21700. Steps of 30 stop at -21690, so the last place
        // is set outright.
        list->setInnerContainerPosition(Vec2(0.f, top));
        runFrames(1);
        expectCardsMatchPlaces(n);
        EXPECT_TRUE(visibleLines().count("line 0"));
        for (float y = top; y < 0.f; y += 30.f) {
            list->setInnerContainerPosition(Vec2(0.f, y));
            runFrames(1);
        }
        list->setInnerContainerPosition(Vec2::ZERO);
        runFrames(1);
        expectCardsMatchPlaces(n);
        EXPECT_TRUE(visibleLines().count("line " + std::to_string(n - 1)));
        std::set<const PWScrollCard*> after;
        for (const auto& card : list->getCards()) after.insert(card.get());
        EXPECT_EQ(after, cards);
        EXPECT_EQ(static_cast<int>(list->getInnerContainer()->getChildrenCount()), window);
    }
}

TEST_F(RecyclingListTest, MarksFollowTheWorkedExampleInBothDirections) {
    addLines(20);
    makeList();
    // Reverse: lines 11 to 19 from y 352 down to 0; the marks two cards apart.
    list->initCards(chat->getAllChats(), true);
    EXPECT_EQ(list->getWindowSize(), kWindow);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 20.f * kCard);
    EXPECT_FLOAT_EQ(list->getLowerMark(), -2.f * kCard);
    EXPECT_FLOAT_EQ(list->getUpperMark(), 0.f);
    EXPECT_EQ(list->getNextIndex(), 20);
    EXPECT_EQ(shown(list->getCards().front().get()), "line 11");
    EXPECT_FLOAT_EQ(list->getCards().front()->getPositionY(), 8.f * kCard);
    list->setInnerContainerPosition(Vec2(0.f, -2.f * kCard - 1.f));
    runFrames(1);
    EXPECT_EQ(shown(list->getCards().front().get()), "line 10");
    EXPECT_FLOAT_EQ(list->getCards().front()->getPositionY(), 9.f * kCard);
    EXPECT_FLOAT_EQ(list->getUpperMark(), -2.f * kCard);
    EXPECT_FLOAT_EQ(list->getLowerMark(), -3.f * kCard);
    EXPECT_EQ(list->getNextIndex(), 19);

    // Forward: lines 0 to 8 from the top; the top card moves down once the container passes the
    // upper mark.
    list->initCards(chat->getAllChats(), false);
    // The content is 880 high, so its top shows at 300 - 880 = -580, with the upper mark at -492.
    const float start = kView - 20.f * kCard;
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, start);
    EXPECT_FLOAT_EQ(list->getLowerMark(), start);
    EXPECT_FLOAT_EQ(list->getUpperMark(), start + 2.f * kCard);
    EXPECT_EQ(list->getNextIndex(), kWindow);
    EXPECT_EQ(shown(list->getCards().front().get()), "line 0");
    EXPECT_FLOAT_EQ(list->getCards().front()->getPositionY(), 19.f * kCard);
    list->setInnerContainerPosition(Vec2(0.f, start + 2.f * kCard + 1.f));
    runFrames(1);
    EXPECT_EQ(shown(list->getCards().back().get()), "line 9");
    EXPECT_FLOAT_EQ(list->getCards().back()->getPositionY(), 10.f * kCard);
    EXPECT_FLOAT_EQ(list->getLowerMark(), start + 2.f * kCard);
    EXPECT_FLOAT_EQ(list->getUpperMark(), start + 3.f * kCard);
    EXPECT_EQ(list->getNextIndex(), 10);
}

TEST_F(RecyclingListTest, DraggingTowardsOlderLinesByTouchRecyclesTheBottomCard) {
    addLines(30);
    makeList();
    list->initCards(chat->getAllChats(), true);
    runFrames(1);
    // Finger down in the view, down by 200 points: the content follows it, older lines come in.
    input.drag(Vec2(150.f, 300.f), Vec2(150.f, 100.f), 8);
    runFrames(1);
    // The finger moves 200 points, well past the 88 to the lower mark, so at least one card must
    // have changed ends. The next index starts at 30 and falls with that move.
    EXPECT_LT(list->getInnerContainerPosition().y, -2.f * kCard);
    EXPECT_LT(list->getNextIndex(), 30);
    expectCardsMatchPlaces(30);
    EXPECT_EQ(static_cast<int>(list->getCards().size()), kWindow);
}

TEST_F(RecyclingListTest, BubblesSitByAlignmentAndTakeTheSpeakersColour) {
    chat->newChatMessage("me", "mine", 0, Color::RED);
    chat->newChatMessage("them", "theirs", 0, Color::BLUE);
    chat->newChatMessage("?", "nobody", 0, 9);
    makeList();
    list->initCards(chat->getAllChats(), true);
    ASSERT_EQ(list->getCards().size(), 3u);
    auto speech = [](PWScrollCard* card) { return card->getChildren().front()->getChildByName("speech"); };
    auto background = [&](PWScrollCard* card) { return speech(card)->getChildByName("background"); };
    PWScrollCard* mine = list->getCards()[0].get();
    PWScrollCard* theirs = list->getCards()[1].get();
    PWScrollCard* nobody = list->getCards()[2].get();
    EXPECT_FLOAT_EQ(speech(mine)->getPositionX(), 0.f);
    // Other speakers sit to the right, at x 300 - 220 = 80, while the player's own red bubble
    // starts at 0.
    EXPECT_FLOAT_EQ(speech(theirs)->getPositionX(), 300.f - (200.f + 20.f));
    const Color3B blue = ViewUtils::getFlatColor(Color::BLUE);
    EXPECT_EQ(background(theirs)->getColor().b, blue.b);
    EXPECT_EQ(background(theirs)->getColor().r, blue.r);
    EXPECT_EQ(background(nobody)->getColor().r, 255);
    EXPECT_EQ(background(nobody)->getColor().g, 255);
}

TEST_F(RecyclingListTest, EmptyOrMissingItemsAndUnknownCardTypesChangeNothing) {
    EXPECT_EQ(PWScrollCard::getScrollCard("news"), nullptr);
    EXPECT_EQ(PWScrollCard::getScrollCard("friendSelect"), nullptr);
    EXPECT_EQ(PWScrollCardPool::getInstance()->getCardForUse("news"), nullptr);
    PWScrollCardPool::getInstance()->restoreCardForLater(nullptr, "speechBubble");

    addLines(3);
    makeList();
    list->initCards(chat->getAllChats(), true);
    std::vector<PWScrollData*> empty;
    // Neither an empty vector nor null replaces what the list shows. It must not keep the address
    // of empty either, a local that ends with this test.
    list->initCards(&empty, true);
    list->initCards(nullptr, false);
    EXPECT_EQ(list->getCards().size(), 3u);
    EXPECT_EQ(list->getItems(), chat->getAllChats());

    RefPtr<PWScrollView> unknown(PWScrollView::create());
    scene->addChild(unknown.get());
    // The null placeholder must be survived, and the unknown type leaves the list without cards or
    // items.
    unknown->initChildren(nullptr, "news", 0);
    unknown->initCards(chat->getAllChats(), true);
    runFrames(2);
    EXPECT_TRUE(unknown->getCards().empty());
    EXPECT_EQ(unknown->getItems(), nullptr);
    unknown->removeFromParent();

    // A list going away gives its cards back.
    list->removeFromParent();
    list.reset();
    EXPECT_EQ(PWScrollCardPool::getInstance()->inUseCount("speechBubble"), 0u);
    // Three cards and the measuring one were in use. The pool's 8 also include cards it made in
    // advance and the list never needed.
    EXPECT_EQ(PWScrollCardPool::getInstance()->freeCount("speechBubble"), 8u);
}

TEST_F(RecyclingListTest, WithoutTheBubbleSceneCardsAreEmptyAndTheWindowCountsThemOnePointHigh) {
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> paths = files->getSearchPaths();
    const std::string root = files->getResourceRoot();
    // Cards or scene data kept from earlier would hide the missing file, so both are dropped
    // first.
    PWScrollCardPool::reset();
    SpeechBubble::clearData();
    files->setSearchPaths({});
    files->setResourceRoot(LUDO_TESTDATA_DIR "/no-such-folder");
    {
        LogCapture log;
        RefPtr<SpeechBubble> bubble(SpeechBubble::create());
        bubble->initChildren();
        EXPECT_TRUE(log.contains("getData"));
        EXPECT_EQ(bubble->getHeight(), 0);
        bubble->setInfo(nullptr);
    }
    addLines(500);
    makeList();
    list->initCards(chat->getAllChats(), true);
    // A height of 0 is counted as 1, so the window is 300 / 1 + 2 = 302. The 500 lines are enough
    // not to limit it.
    EXPECT_EQ(list->getWindowSize(), static_cast<int>(kView) + 2);
    list->setInnerContainerPosition(Vec2(0.f, -10.f));
    runFrames(2);
    files->setResourceRoot(root);
    files->setSearchPaths(paths);
    // What was loaded without the scene must not reach later tests, so the data and then the pool
    // are cleared once the paths are back.
    SpeechBubble::clearData();
    list->removeFromParent();
    list.reset();
    PWScrollCardPool::reset();
}

}  // namespace
