/*
 * Exercises the chat history of ActiveChat: lines go in through newChatMessage and are read back
 * through the list that getAllChats hands out. The user's colour, set by setMyChat, decides the
 * side a line is shown on, so the order of those calls matters. The second test covers the
 * reference counting of the lines.
 */
#include <gtest/gtest.h>

#include "Match/ActiveChat.h"
#include "Match/Chat.h"

TEST(ActiveChatHistory, LinesKeepTheirFieldsInOrderAndAlignByTheUsersColour) {
    ActiveChat chat;
    std::vector<PWScrollData*>* lines = chat.getAllChats();
    ASSERT_NE(lines, nullptr);

    chat.newChatMessage("Asha", "before", 100, 3);  // the user's colour is not known yet
    chat.newChatMessage("Nobody", "colourless", 101, 0);
    chat.setMyChat(2);
    chat.newChatMessage("Me", "mine", 102, 2);
    // The time exceeds 2147483647, so a stamp narrowed to a signed 32-bit integer would fail the
    // comparison below.
    chat.newChatMessage("Ravi", "theirs", 4102444800LL, 4);

    // The history itself is handed out: the same list, grown.
    ASSERT_EQ(chat.getAllChats(), lines);
    ASSERT_EQ(lines->size(), 4u);

    struct Expected {
        const char* actor;
        const char* message;
        std::int64_t time;
        LudoColor color;
        bool left;
    } expected[] = {
        {"Asha", "before", 100, 3, false},
        {"Nobody", "colourless", 101, 0, true},  // equals the user's colour 0 at the time
        {"Me", "mine", 102, 2, true},
        {"Ravi", "theirs", 4102444800LL, 4, false},
    };
    for (std::size_t i = 0; i < lines->size(); ++i) {
        const Chat* line = static_cast<const Chat*>((*lines)[i]);
        SCOPED_TRACE(i);
        EXPECT_EQ(line->getActorName(), expected[i].actor);
        EXPECT_EQ(line->getMessage(), expected[i].message);
        EXPECT_EQ(line->getTimeStamp(), expected[i].time);
        EXPECT_EQ(line->getColor(), expected[i].color);
        EXPECT_EQ(line->isLeftAligned(), expected[i].left);
    }
    // The alignment is decided when a line is added, not re-read later.
    chat.setMyChat(3);
    EXPECT_FALSE(static_cast<const Chat*>((*lines)[0])->isLeftAligned());
    EXPECT_TRUE(chat.getAlignment(static_cast<const Chat*>((*lines)[0])));
    EXPECT_FALSE(chat.getAlignment(nullptr));
}

TEST(ActiveChatHistory, ALineHeldElsewhereOutlivesTheHistory) {
    PWScrollData* kept = nullptr;
    {
        ActiveChat chat;
        chat.newChatMessage("A", "hello", 1, 1);
        kept = (*chat.getAllChats())[0];
        // Must come before the block ends, as the history drops its own reference when destroyed.
        kept->retain();
    }
    EXPECT_EQ(static_cast<Chat*>(kept)->getMessage(), "hello");
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    // Gives up the last reference; kept must not be used afterwards.
    kept->release();
}
