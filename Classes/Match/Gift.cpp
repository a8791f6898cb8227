/*
 * Loads a gift's price and picture from its configuration entry, then checks and charges that
 * price against the current user's coins or potions. canUse only compares and applyCharges only
 * charges, without looking at the balance, so canUse has to be asked first.
 */
#include "Match/Gift.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Profile/User.h"
#include "Profile/UserController.h"
#include "engine/2d/SpriteFrameCache.h"

using namespace engine;

namespace {

constexpr int kCoins = 1;
constexpr int kPotions = 2;

// Cut toward zero and kept inside the target's range, whatever factor a caller passes.
std::int64_t truncated(float value, std::int64_t low, std::int64_t high) {
    // Every comparison with NaN is false, so it would pass both limits below and reach a cast that
    // is undefined for it.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<float>(low)) return low;
    // As a float the 64-bit maximum rounds up to 2^63, which the target cannot hold, so equality
    // must return the limit too.
    if (value >= static_cast<float>(high)) return high;
    return static_cast<std::int64_t>(value);
}

}  // namespace

void Gift::initialize(const std::string& id, const ValueMap& entry) {
    _id = id;
    auto it = entry.find("costType");
    if (it != entry.end()) _costType = it->second.asInt();
    it = entry.find("cost");
    if (it != entry.end()) _cost = it->second.asInt();
    it = entry.find("image");
    // Without an image the picture is not set, and a new gift stays invalid.
    if (it == entry.end()) return;
    _picture = SpriteFrameCache::getInstance()->getSpriteFrameByName(it->second.asString());
}

bool Gift::canUse(float factor) const {
    const User* user = UserController::sharedController()->getCurrentUser();
    if (!user) return false;
    // The price as the gift panel shows it: a float product (25 x 0.2 is exactly 5).
    const double price = static_cast<double>(static_cast<float>(_cost) * factor);
    // Compares with the uncut price: 25 x 0.3 is 7.5, so 7 coins are not enough.
    if (_costType == kCoins) return static_cast<double>(user->getCoins()) >= price;
    if (_costType == kPotions) return static_cast<double>(user->getPotions()) >= price;
    return false;
}

void Gift::applyCharges(float factor) const {
    User* user = UserController::sharedController()->getCurrentUser();
    if (!user) return;
    // Negative because it is a change to the balance: 25 x 0.3 becomes -7.5 and is cut to -7.
    const float charge = -static_cast<float>(_cost) * factor;
    if (_costType == kCoins) {
        user->updateCoinCount(truncated(charge, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()),
                              true);
    } else if (_costType == kPotions) {
        user->updatePotionCount(static_cast<int>(truncated(charge, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max())),
                                true);
    }
}
