/*
 * Maps the error text and the reward list to their keys in both directions; on reading, a reward
 * that is not a vector is ignored.
 */
#include "Network/RedeemRefCodeResult.h"

#include "Core/Constants.h"

using namespace engine;

std::string RedeemRefCodeResult::getType() const {
    return PKT_ID::REDEEM_REF_CODE_RESULT_PACKET;
}

ValueMap RedeemRefCodeResult::serialize() const {
    ValueMap map;
    map[FID::ERROR] = error;
    map[FID::REWARD] = reward;
    return map;
}

bool RedeemRefCodeResult::deserialize(ValueMap map) {
    read(map, FID::ERROR, error);
    read(map, FID::REWARD, reward);
    return true;
}
