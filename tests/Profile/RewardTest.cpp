/*
 * Checks the arithmetic and wording of a reward made of potions, coins and experience. The tests
 * set it from a list, a map or three plain numbers, add and subtract further lists, and read the
 * result back through the getters and the text. Every test builds its own rewards on the stack, so
 * no state passes between them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Profile/Reward.h"

using namespace engine;

namespace {

TEST(Reward, InitializeFromAListNeedsExactlyThreeEntries) {
    Reward reward;
    EXPECT_TRUE(reward.initialize(ValueVector{Value(20), Value(5000000000LL), Value(3)}));
    EXPECT_EQ(reward.getPotion(), 20);
    EXPECT_EQ(reward.getXp(), 3);
    // The coins keep 64 bits inside; the getter gives the low 32 bits.
    EXPECT_EQ(reward.getCoin(), static_cast<int>(static_cast<std::uint32_t>(5000000000ULL)));
    // A list of the wrong length is refused as a whole: the 20 potions from the earlier success
    // stay.
    for (const ValueVector& bad : {ValueVector{Value(1), Value(2)}, ValueVector{}, ValueVector(4, Value(1))}) {
        EXPECT_FALSE(reward.initialize(bad));
        EXPECT_EQ(reward.getPotion(), 20);
    }
}

TEST(Reward, UpdateAddsOrSubtractsThreeEntryLists) {
    Reward reward;
    reward.updateReward(ValueVector{Value(5), Value(0), Value(0)}, true);
    reward.updateReward(ValueVector{Value(5), Value(0), Value(0)}, true);
    // Two entries instead of three, so this update is ignored and the potions stay at 5 + 5 = 10.
    reward.updateReward(ValueVector{Value(1), Value(1)}, true);
    EXPECT_EQ(reward.getPotion(), 10);
    reward.updateReward(ValueVector{Value(0), Value(100), Value(3)}, false);
    EXPECT_EQ(reward.getPotion(), 10);
    EXPECT_EQ(reward.getCoin(), -100);
    EXPECT_EQ(reward.getXp(), -3);
    EXPECT_TRUE(reward.hasSomething());

    Reward onlyDebt;
    // Debt alone counts as nothing, while the reward above still counted because of its 10
    // potions.
    onlyDebt.initialize(0, -50, 0);
    EXPECT_FALSE(onlyDebt.hasSomething());
}

TEST(Reward, TextNamesTheFirstCurrencyAboveZero) {
    struct Row {
        int potions;
        std::int64_t coins;
        int xp;
        const char* text;
    };
    // Potions come before coins and coins before xp, and amounts of zero or less are passed over:
    // -5/-1/2 gives "2 xps ".
    const Row rows[] = {
        {10, 500, 0, "10 gems "}, {1, 0, 0, "1gem "},     {0, 1, 0, "1coin "},  {0, 250, 7, "250 coins "},
        {0, 0, 1, "1xp "},        {0, 0, 40, "40 xps "},  {0, 0, 0, " "},       {-5, -1, 2, "2 xps "},
    };
    for (const Row& row : rows) {
        Reward reward;
        reward.initialize(row.potions, row.coins, row.xp);
        EXPECT_EQ(reward.asString(), row.text) << row.potions << "/" << row.coins << "/" << row.xp;
    }
}

TEST(Reward, InitializeFromAMapTakesOnlyPresentKeys) {
    Reward reward;
    reward.initialize(3, 4, 5);
    reward.initialize(ValueMap{{"coin", Value(6000000000LL)}});
    EXPECT_EQ(reward.getPotion(), 3);
    EXPECT_EQ(reward.getXp(), 5);
    EXPECT_EQ(reward.asString(), "3 gems ");
}

}  // namespace
