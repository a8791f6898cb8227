/*
 * Converts the start of a round to and from a ValueMap. The two directions are not mirror images:
 * serialize writes nine entries under literal names, while deserialize reads eleven under FID
 * keys. A new field therefore needs a line in each method, with the key that belongs to that side.
 */
#include "Network/GameStartPkt.h"

#include "Core/Constants.h"

using namespace engine;

std::string GameStartPkt::getType() const {
    return PKT_ID::GAME_START_PACKET;
}

ValueMap GameStartPkt::serialize() const {
    ValueMap map;
    map["gameLength"] = gameLength;
    map["oppLeftTime"] = oppLeftTime;
    map["userLeftTime"] = userLeftTime;
    map["wordList"] = wordList;
    map["oppName"] = oppName;
    map["oppLevel"] = oppLevel;
    map["bonusTime"] = bonusTime;
    map["pointsPerWord"] = pointsPerWord;
    map["isRematch"] = rematch;
    return map;
}

bool GameStartPkt::deserialize(ValueMap map) {
    read(map, FID::GAME_LENGTH, gameLength);
    read(map, FID::OPP_LEFT_TIME, oppLeftTime);
    read(map, FID::USER_LEFT_TIME, userLeftTime);
    read(map, FID::WORD_LIST, wordList);
    read(map, FID::OPP_NAME, oppName);
    read(map, FID::OPP_LEVEL, oppLevel);
    // Lands in a 64-bit member, unlike the other times here, which are int.
    read(map, FID::START_TIME, startTime);
    read(map, FID::OPP_LEAD_TIME, oppLeadTime);
    read(map, FID::BONUS_TIME, bonusTime);
    read(map, FID::POINTS_PER_WORD, pointsPerWord);
    read(map, FID::IS_REMATCH, rematch);
    return true;
}
