/*
 * Fills the state of a rejoined round from a ValueMap, one FID key per field.
 */
#include "Network/GameReconnectPkt.h"

#include "Core/Constants.h"

using namespace engine;

std::string GameReconnectPkt::getType() const {
    return PKT_ID::GAME_RECONNECT_PACKET;
}

// The map arrives by value, so the caller's own map stays untouched. The result is true whatever
// the map holds and says nothing about missing fields.
bool GameReconnectPkt::deserialize(ValueMap map) {
    read(map, FID::GAME_LENGTH, gameLength);
    read(map, FID::OPP_LEFT_TIME, oppLeftTime);
    read(map, FID::USER_LEFT_TIME, userLeftTime);
    read(map, FID::OPP_SCORE, oppScore);
    read(map, FID::USER_SCORE, userScore);
    // Does not end the reading: the fields below are read even when this one is true.
    read(map, FID::NOT_FOUND, notFound);
    read(map, FID::WORD_LIST, wordList);
    read(map, FID::OPP_NAME, oppName);
    read(map, FID::OPP_LEVEL, oppLevel);
    read(map, FID::GAME_TYPE, gameType);
    read(map, FID::GAME_MODE, gameMode);
    read(map, FID::GAME_STATE, gameState);
    read(map, FID::OPP_LEAD_TIME, oppLeadTime);
    read(map, FID::POINTS_PER_WORD, pointsPerWord);
    read(map, FID::BONUS_TIME, bonusTime);
    return true;
}
