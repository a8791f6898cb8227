/*
 * Converts a round's outcome to and from a ValueMap. Each side's points, time left and word count
 * travel under literal keys spelled out in both methods.
 */
#include "Network/GameResultPkt.h"

#include "Core/Constants.h"

using namespace engine;

std::string GameResultPkt::getType() const {
    return PKT_ID::GAME_RESULT_PACKET;
}

ValueMap GameResultPkt::serialize() const {
    ValueMap map;
    map["oppPoint"] = oppPoint;
    map["userPoint"] = userPoint;
    map["userTimeLeft"] = userTimeLeft;
    map["oppTimeLeft"] = oppTimeLeft;
    map["oppWordCount"] = oppWordCount;
    map["userWordCount"] = userWordCount;
    return map;
}

// Must use the spellings of serialize: a score of 12 stored under "oppPoint" is looked up here
// under "oppPoint".
bool GameResultPkt::deserialize(ValueMap map) {
    read(map, "oppPoint", oppPoint);
    read(map, "userPoint", userPoint);
    read(map, "userTimeLeft", userTimeLeft);
    read(map, "oppTimeLeft", oppTimeLeft);
    read(map, "oppWordCount", oppWordCount);
    read(map, "userWordCount", userWordCount);
    return true;
}
