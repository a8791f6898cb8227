/*
 * Keeps one grant of three amounts, filled from numbers, a list or a map and then changed by
 * further lists. The list forms check the length before they touch a field, so a refused list
 * leaves no half-written grant.
 */
#include "Profile/Reward.h"

using namespace engine;

void Reward::initialize(int potion, std::int64_t coin, int xp) {
    _potions = potion;
    _coins = coin;
    _xp = xp;
}

bool Reward::initialize(const ValueVector& grant) {
    if (grant.size() != 3) return false;
    _potions = grant[0].asInt();
    _coins = grant[1].asLong();
    _xp = grant[2].asInt();
    return true;
}

void Reward::initialize(const ValueMap& grant) {
    // A key that is absent keeps the amount already held, so a partial map changes just the
    // amounts it names.
    auto potion = grant.find("potion");
    if (potion != grant.end()) _potions = potion->second.asInt();
    auto coin = grant.find("coin");
    if (coin != grant.end()) _coins = coin->second.asLong();
    auto xp = grant.find("xp");
    if (xp != grant.end()) _xp = xp->second.asInt();
}

void Reward::updateReward(const ValueVector& grant, bool add) {
    if (grant.size() != 3) return;
    // Wrapping arithmetic: absurd server figures must not overflow.
    auto wrap32 = [](std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(v)); };
    // The 32-bit amounts are widened to 64 bits before the sum and cut back by wrap32: 2147483647
    // + 1 becomes -2147483648. Coins wrap through unsigned arithmetic instead.
    const std::int64_t potions = grant[0].asInt();
    const std::uint64_t coins = static_cast<std::uint64_t>(grant[1].asLong());
    const std::int64_t xp = grant[2].asInt();
    const std::uint64_t ownCoins = static_cast<std::uint64_t>(_coins);
    _potions = wrap32(add ? std::int64_t{_potions} + potions : std::int64_t{_potions} - potions);
    _coins = static_cast<std::int64_t>(add ? ownCoins + coins : ownCoins - coins);
    _xp = wrap32(add ? std::int64_t{_xp} + xp : std::int64_t{_xp} - xp);
}

std::string Reward::asString() const {
    std::string text;
    if (_potions > 0) {
        text = std::to_string(_potions) + (_potions == 1 ? "gem" : " gems");
    } else if (_coins > 0) {
        text = std::to_string(_coins) + (_coins == 1 ? "coin" : " coins");
    } else if (_xp > 0) {
        text = std::to_string(_xp) + (_xp == 1 ? "xp" : " xps");
    }
    return text + " ";
}
