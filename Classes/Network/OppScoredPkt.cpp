/*
 * Fills the opponent's score and its time stamp from a received map; absent keys change nothing.
 */
#include "Network/OppScoredPkt.h"

#include "Core/Constants.h"

using namespace engine;

std::string OppScoredPkt::getType() const {
    return PKT_ID::OPP_SCORED_PACKET;
}

bool OppScoredPkt::deserialize(ValueMap map) {
    read(map, FID::OPP_SCORE, oppScore);
    read(map, FID::TIME_STAMP, timeStamp);
    return true;
}
