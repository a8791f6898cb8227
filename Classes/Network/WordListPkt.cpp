/*
 * Writes and reads the word list under the same key, so a map made by serialize() can be read
 * back.
 */
#include "Network/WordListPkt.h"

#include "Core/Constants.h"

using namespace engine;

std::string WordListPkt::getType() const {
    return PKT_ID::WORD_LIST_PACKET;
}

ValueMap WordListPkt::serialize() const {
    ValueMap map;
    map[FID::WORD_LIST] = wordList;
    return map;
}

bool WordListPkt::deserialize(ValueMap map) {
    read(map, FID::WORD_LIST, wordList);
    return true;
}
