#include "Shell/HudLayer.h"

#include "Profile/Reward.h"
#include "Profile/User.h"
#include "Profile/UserController.h"

void HudLayer::dispenseHudChange(Reward* reward) {
    if (!reward) return;
    // The caller's reference comes with the reward; the bar gives it back when done.
    const engine::RefPtr<Reward> held = engine::RefPtr<Reward>::adopt(reward);
    User* user = UserController::sharedController()->getCurrentUser();
    if (!user) return;
    if (reward->getCoin() > 0) user->updateCoinCount(reward->getCoin(), false);
    if (reward->getPotion() > 0) user->updatePotionCount(reward->getPotion(), false);
}
