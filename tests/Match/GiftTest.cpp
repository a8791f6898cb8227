/*
 * Checks gifts on their own and as the configuration store builds them. A gift reads its currency,
 * cost and picture from a map; the picture is looked up in the shared sprite frame cache, and
 * finding it is what makes the gift valid. The price tests scale the cost by a match factor and
 * charge the current user's coins or potions. The catalogue tests go through the store, from a
 * written configuration or the shipped one, and need the frames cached before the gifts are built.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Match/Gift.h"
#include "MatchTestSupport.h"
#include "Profile/ConfigController.h"
#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "support/ConfigFolder.h"

using namespace engine;

namespace {

// A null image leaves the key out altogether, which gives a gift without a picture.
ValueMap entry(int costType, int cost, const char* image) {
    ValueMap m;
    m["costType"] = costType;
    m["cost"] = cost;
    if (image) m["image"] = image;
    return m;
}

class GiftTest : public match_test::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // The sheet defines a single frame, so any other picture name a test uses finds nothing.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFileContent(
            R"({"texture": "missing-gifts.png", "size": [64, 64],
                "frames": {"gift/rose.png": {"rect": [0, 0, 32, 32]}}})"));
        // From here on the cache holds the only reference to its frames.
        AutoreleasePool::getInstance()->clear();
        user = UserController::sharedController()->getCurrentUser();
        ASSERT_NE(user, nullptr);
    }
    void TearDown() override {
        // The cache is shared by the whole process; left filled, it would hand this frame to later
        // tests.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        MatchFixture::TearDown();
    }
    User* user = nullptr;
};

}  // namespace

TEST_F(GiftTest, APictureMakesAGiftValidAndLivesAsLongAsTheGift) {
    Gift plain;
    EXPECT_EQ(plain.getCostType(), 1);
    EXPECT_EQ(plain.getCost(), 0);
    plain.initialize("kiss", entry(2, 10, nullptr));
    EXPECT_EQ(plain.getId(), "kiss");
    EXPECT_EQ(plain.getCostType(), 2);
    EXPECT_EQ(plain.getCost(), 10);
    EXPECT_FALSE(plain.isValid());

    Gift unknown;
    unknown.initialize("beer", entry(1, 5, "gift/beer.png"));
    EXPECT_FALSE(unknown.isValid());

    // Created on the heap with a reference of its own, which the release at the end of the test
    // gives back.
    auto* rose = new Gift();
    rose->initialize("rose", entry(1, 100, "gift/rose.png"));
    ASSERT_TRUE(rose->isValid());
    SpriteFrame* frame = rose->getSpriteFrame();
    // The cache lets its frames go; the gift's picture stays usable.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    EXPECT_EQ(rose->getSpriteFrame(), frame);
    // The one remaining reference is the gift's own. This count relies on SetUp having emptied the
    // autorelease pool.
    EXPECT_EQ(frame->getReferenceCount(), 1u);
    EXPECT_FLOAT_EQ(frame->getRect().size.width, 32.f);
    rose->release();
}

TEST_F(GiftTest, PriceAtTheMatchFactorInTheGiftsCurrency) {
    // Currency 1 is paid in coins and 2 in potions. A cost of 7 at 0.5 is 3.5: canUse compares the
    // fraction, so 3 coins are too few and 4 enough, but the charge drops it and 4 - 3 leaves 1.
    // For 25 at 0.2 the float product rounds to exactly 5, so 5 coins suffice.
    struct Case {
        const char* name;
        int costType;
        int cost;
        float factor;
        std::int64_t coins;
        int potions;
        bool usable;
        std::int64_t coinsAfter;
        int potionsAfter;
    } cases[] = {
        {"gems at half price", 2, 10, 0.5f, 0, 5, true, 0, 0},
        {"3.5 coins is more than 3", 1, 7, 0.5f, 3, 0, false, 0, 0},  // charged anyway: clamps at 0
        {"3.5 coins needs 4, charges 3", 1, 7, 0.5f, 4, 0, true, 1, 0},
        {"25 at 0.2 is exactly 5", 1, 25, 0.2f, 5, 0, true, 0, 0},
        {"gems short", 2, 10, 2.5f, 0, 24, false, 0, -1},
        {"an unknown currency costs nothing", 3, 10, 1.f, 50, 50, false, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both balances are set for each case, since the user is shared and the previous case has
        // charged it.
        user->setCoins(c.coins);
        user->setPotions(c.potions);
        Gift gift;
        // No picture is given: the price does not depend on the gift being valid.
        gift.initialize("g", entry(c.costType, c.cost, nullptr));
        EXPECT_EQ(gift.canUse(c.factor), c.usable);
        // Charged whatever canUse answered, as the charge makes no check of its own: 10 at 2.5 is
        // 25, which takes 24 potions to -1.
        gift.applyCharges(c.factor);
        EXPECT_EQ(user->getCoins(), c.coinsAfter);
        EXPECT_EQ(user->getPotions(), c.potionsAfter);
    }
}

TEST_F(GiftTest, TheConfigurationStoreBuildsTheCatalogueOneGiftPerEntry) {
    test_support::ConfigFolder config;
    // Written before the store is asked for, so that the catalogue is built from this file.
    config.write("giftConfig", R"({"gifts": {
        "rose": {"costType": 1, "cost": 100, "image": "gift/rose.png"},
        "kiss": {"costType": 2, "cost": 2},
        "odd": 5}})");
    ConfigController* store = ConfigController::sharedController();
    ASSERT_NE(store, nullptr);
    // The entry that is not a map counts too; it becomes a gift with the default currency and
    // cost.
    EXPECT_EQ(store->getAllGifts().size(), 3u);

    const Gift* rose = store->getGiftById("rose");
    ASSERT_NE(rose, nullptr);
    EXPECT_EQ(rose->getId(), "rose");
    EXPECT_EQ(rose->getCost(), 100);
    EXPECT_TRUE(rose->isValid());

    const Gift* kiss = store->getGiftById("kiss");
    ASSERT_NE(kiss, nullptr);
    EXPECT_EQ(kiss->getCostType(), 2);
    EXPECT_FALSE(kiss->isValid());

    const Gift* odd = store->getGiftById("odd");  // not a map: an empty entry
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getCostType(), 1);
    EXPECT_EQ(odd->getCost(), 0);
    EXPECT_FALSE(odd->isValid());

    // An unknown id gives null, not an empty gift, so callers have to check.
    EXPECT_EQ(store->getGiftById("beer"), nullptr);
}

// Start-up builds the catalogue a second time: a gift looked up before stays usable.
TEST_F(GiftTest, AGiftOfAReplacedCatalogueStaysValidWhileTheStoreLives) {
    test_support::ConfigFolder config;
    config.write("giftConfig", R"({"gifts": {"rose": {"costType": 1, "cost": 100, "image": "gift/rose.png"}}})");
    ConfigController* store = ConfigController::sharedController();
    Gift* before = store->getGiftById("rose");
    ASSERT_NE(before, nullptr);
    store->initObjectFactory();
    ASSERT_NE(store->getGiftById("rose"), nullptr);
    // The old gift is still alive, so the new one cannot have its address: a different pointer
    // shows that the catalogue was really rebuilt.
    EXPECT_NE(store->getGiftById("rose"), before);
    // The rebuilt catalogue replaces the old one and does not add to it.
    EXPECT_EQ(store->getAllGifts().size(), 1u);
    EXPECT_EQ(before->getCost(), 100);
    EXPECT_TRUE(before->isValid());
}

// The catalogue the game ships and the sheets it ships agree: every gift has its picture.
TEST_F(GiftTest, EveryGiftOfTheShippedCatalogueHasItsPicture) {
    // The sheets come first because a gift looks up its picture while the store builds it.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(SpriteFrameCache::ALL_SHEETS));
    test_support::ConfigFolder config;  // no files of its own: the shipped giftConfig is read
    ConfigController* store = ConfigController::sharedController();
    ASSERT_NE(store, nullptr);
    // An empty catalogue would let the loop below pass without checking anything.
    ASSERT_FALSE(store->getAllGifts().empty());
    for (const auto& [id, gift] : store->getAllGifts()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(gift->isValid());
    }
}
