#pragma once

#include <string>

#include "Network/Packet.h"

// The words of a word round.
class WordListPkt : public Packet {
public:
    static WordListPkt* createPacket(const ValueMap& map) { return build<WordListPkt>(map); }

    std::string getType() const override;
    ValueMap serialize() const override;
    bool deserialize(ValueMap map) override;

    const ValueVector& getWordList() const { return wordList; }
    void setWordList(const ValueVector& value) { wordList = value; }

private:
    ValueVector wordList;
};
