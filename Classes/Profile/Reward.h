#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// One grant of the three currencies: potions (shown as gems), coins and xp (shown as crowns).
// On the wire a grant is the list [potions, coins, xp].
class Reward : public engine::Ref {
public:
    Reward() = default;

    void initialize(int potion, std::int64_t coin, int xp);
    // Takes a list of exactly three numbers; any other length changes nothing and gives false.
    bool initialize(const engine::ValueVector& grant);
    // "potion", "coin" and "xp", each only when present.
    void initialize(const engine::ValueMap& grant);
    // Adds (or, with add false, subtracts) a list of exactly three numbers; other lengths are
    // ignored.
    void updateReward(const engine::ValueVector& grant, bool add);

    int getPotion() const { return _potions; }
    // The low 32 bits of the coins.
    int getCoin() const { return static_cast<int>(static_cast<std::uint32_t>(_coins)); }
    int getXp() const { return _xp; }
    bool hasSomething() const { return _potions > 0 || _coins > 0 || _xp > 0; }
    // Names only the first currency above 0 (potions, coins, xp) and always ends with a space:
    // "10 gems ", "1coin ", " ".
    std::string asString() const;

private:
    int _potions = 0;
    std::int64_t _coins = 0;
    int _xp = 0;
};
