/*
 * Carries a word list in both directions: set it and serialize to send, or deserialize a received
 * map and read it. Until then the list is empty.
 */
#pragma once

#include <string>

#include "Network/Packet.h"

// The words of a word round.
class WordListPkt : public Packet {
public:
    static WordListPkt* createPacket(const engine::ValueMap& map) { return build<WordListPkt>(map); }

    std::string getType() const override;
    engine::ValueMap serialize() const override;
    bool deserialize(engine::ValueMap map) override;

    const engine::ValueVector& getWordList() const { return wordList; }
    void setWordList(const engine::ValueVector& value) { wordList = value; }

private:
    engine::ValueVector wordList;
};
