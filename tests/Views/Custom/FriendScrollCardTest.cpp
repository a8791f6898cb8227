#include <gtest/gtest.h>

#include "Views/Custom/FriendScrollCard.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

namespace {

class FriendScrollCardTest : public ludo_test::UiFixture {
protected:
    void TearDown() override {
        FriendScrollCard::clearCache();
        UiFixture::TearDown();
    }
};

TEST_F(FriendScrollCardTest, CardsShowTheFileTextsAndATruncatedHeight) {
    FriendScrollCard::clearCache();
    engine::RefPtr<FriendScrollCard> first(FriendScrollCard::create());
    ASSERT_TRUE(first);
    ASSERT_NE(first->getNameText(), nullptr);
    ASSERT_NE(first->getLevelText(), nullptr);
    EXPECT_EQ(first->getNameText()->getString(), "Friend");
    EXPECT_EQ(first->getLevelText()->getString(), "1");
    EXPECT_EQ(first->getHeight(), 64);
    EXPECT_EQ(first->getMinCardHeight(), 64);
    EXPECT_TRUE(first->isFixedHeight());
    first->setInfo(nullptr);
    EXPECT_EQ(first->getNameText()->getString(), "Friend");
    engine::RefPtr<FriendScrollCard> second(FriendScrollCard::create());
    EXPECT_EQ(second->getHeight(), 64);
    EXPECT_EQ(PWScrollCard::getScrollCard("friendSelectCard"), nullptr);
}

}  // namespace
