/*
 * Writes and reads the referral code under one key; serialize() writes the entry even when the
 * code is empty.
 */
#include "Network/RedeemRefCode.h"

#include "Core/Constants.h"

using namespace engine;

std::string RedeemRefCode::getType() const {
    return PKT_ID::REDEEM_REF_CODE_PACKET;
}

ValueMap RedeemRefCode::serialize() const {
    ValueMap map;
    map[FID::FRIEND_CODE] = code;
    return map;
}

bool RedeemRefCode::deserialize(ValueMap map) {
    read(map, FID::FRIEND_CODE, code);
    return true;
}
