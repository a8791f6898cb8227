/*
 * Carries a snapshot of a round in progress: clocks, scores, words, opponent and scoring settings.
 * deserialize fills the members from a map and the getters hand them out. The setters change only
 * this object and check nothing, so keeping the values consistent with each other is up to the
 * caller.
 */
#pragma once

#include <string>

#include "Network/Packet.h"

// The state of a word round rejoined; read only.
class GameReconnectPkt : public Packet {
public:
    static GameReconnectPkt* createPacket(const engine::ValueMap& map) { return build<GameReconnectPkt>(map); }

    std::string getType() const override;
    bool deserialize(engine::ValueMap map) override;

    int getGameLength() const { return gameLength; }
    void setGameLength(int value) { gameLength = value; }
    int getOppLeftTime() const { return oppLeftTime; }
    void setOppLeftTime(int value) { oppLeftTime = value; }
    int getUserLeftTime() const { return userLeftTime; }
    void setUserLeftTime(int value) { userLeftTime = value; }
    int getOppScore() const { return oppScore; }
    void setOppScore(int value) { oppScore = value; }
    int getUserScore() const { return userScore; }
    void setUserScore(int value) { userScore = value; }
    // False until deserialize or setNotFound changes it, so a packet that was never filled looks
    // like a round that was found.
    bool isNotFound() const { return notFound; }
    void setNotFound(bool value) { notFound = value; }
    // Refers to the packet's own list: copy it to keep the words after the packet is gone or the
    // list is replaced.
    const engine::ValueVector& getWordList() const { return wordList; }
    void setWordList(const engine::ValueVector& value) { wordList = value; }
    const std::string& getOppName() const { return oppName; }
    void setOppName(const std::string& value) { oppName = value; }
    // Kept as text, unlike the scores and times, so a caller that wants to compare levels as
    // numbers must convert it first.
    const std::string& getOppLevel() const { return oppLevel; }
    void setOppLevel(const std::string& value) { oppLevel = value; }
    int getGameType() const { return gameType; }
    void setGameType(int value) { gameType = value; }
    int getGameMode() const { return gameMode; }
    void setGameMode(int value) { gameMode = value; }
    int getGameState() const { return gameState; }
    void setGameState(int value) { gameState = value; }
    int getOppLeadTime() const { return oppLeadTime; }
    void setOppLeadTime(int value) { oppLeadTime = value; }
    int getPointsPerWord() const { return pointsPerWord; }
    void setPointsPerWord(int value) { pointsPerWord = value; }
    int getBonusTime() const { return bonusTime; }
    void setBonusTime(int value) { bonusTime = value; }

private:
    int gameLength = 0;
    int oppLeftTime = 0;
    int userLeftTime = 0;
    int oppScore = 0;
    int userScore = 0;
    bool notFound = false;
    engine::ValueVector wordList;
    std::string oppName;
    std::string oppLevel;
    int gameType = 0;
    int gameMode = 0;
    // The one number here that does not start at 0, so a fresh packet reports state 1 until
    // something sets it.
    int gameState = 1;
    int oppLeadTime = 0;
    int pointsPerWord = 0;
    int bonusTime = 0;
};
