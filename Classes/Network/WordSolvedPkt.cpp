/*
 * Maps four fields to and from a map. Both directions use the same keys, so a field added to one
 * belongs in the other too; deserialize() returns true whatever the map holds.
 */
#include "Network/WordSolvedPkt.h"

#include "Core/Constants.h"

using namespace engine;

std::string WordSolvedPkt::getType() const {
    return PKT_ID::WORD_SOLVED_PACKET;
}

ValueMap WordSolvedPkt::serialize() const {
    ValueMap map;
    map[FID::POTION_USED] = potionUsed;
    map[FID::ATTEMPTS] = attempts;
    map[FID::USER_SCORE] = userScore;
    map[FID::TIME_STAMP] = timeStamp;
    return map;
}

bool WordSolvedPkt::deserialize(ValueMap map) {
    read(map, FID::POTION_USED, potionUsed);
    read(map, FID::ATTEMPTS, attempts);
    read(map, FID::USER_SCORE, userScore);
    read(map, FID::TIME_STAMP, timeStamp);
    return true;
}
