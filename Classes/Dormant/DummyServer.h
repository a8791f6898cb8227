#pragma once

#include <string>
#include <unordered_map>

#include "Core/Singleton.h"
#include "Dormant/IslandType.h"
#include "engine/2d/Node.h"
#include "engine/base/Value.h"

class Packet;

// Answers word-game messages in the process, as the game server would, through the ordinary
// receive handlers of UserController and GameController. A node singleton that enters the node
// life cycle by itself (it is never in a scene) so its frame update can run; the update is off
// until a "jp" starts a game. UI thread only.
class DummyServer : public engine::Node {
public:
    static DummyServer* getInstance() { return Singleton<DummyServer>::get(); }
    static void reset() { Singleton<DummyServer>::reset(); }

    bool init() override;
    void initListeners() {}
    // Stops the frame update.
    void resetServer();
    // "jp" starts a game, "GG" answers a box or a word list, "ws" scores a word, "ug" serves
    // "dummyBlob" as the user record; other kinds are ignored.
    void onSocketUpdate(Packet* packet);
    // The island's words from "baseConfig" and a scramble of each; earlier scrambles stay.
    void initWords(IslandType island);
    // A shuffled copy by lrand48; "" for "".
    static std::string scrambleString(const std::string& word);
    // The words at positions from to to, both included; positions past the end are skipped.
    engine::ValueVector getWordList(int from, int to) const;
    // word -> scramble for each given word that has one.
    engine::ValueMap getWordMap(const engine::ValueVector& words) const;
    // After 6 s without a solve, one chance in twenty that the opponent solves a word.
    void checkOppSolvedAPuzzle();
    void update(float dt) override;

    // Scrambles tried per word before the last is kept: the solver passes only 4-letter words.
    static constexpr int kMaxScrambles = 50;

    float getElapsed() const { return elapsed; }
    float getOppIdleTime() const { return oppIdleTime; }
    int getGameType() const { return gameType; }
    int getGameMode() const { return gameMode; }
    const engine::ValueVector& getWords() const { return wordList; }
    const std::unordered_map<std::string, engine::Value>& getScrambledWords() const { return scrambledWords; }
    float getUserTime() const { return userTime; }
    float getOppTime() const { return oppTime; }
    int getUserPoints() const { return userPoints; }
    int getOppPoints() const { return oppPoints; }
    float getTimePerWord() const { return timePerWord; }
    float getPointsPerWord() const { return pointsPerWord; }

private:
    friend class Singleton<DummyServer>;
    DummyServer() = default;
    ~DummyServer() override;

    float elapsed = 0.f;
    float oppIdleTime = 0.f;
    int gameType = 0;
    int gameMode = 0;
    engine::ValueVector wordList;
    std::unordered_map<std::string, engine::Value> scrambledWords;
    float userTime = 0.f;
    float oppTime = 0.f;
    int userPoints = 0;
    int oppPoints = 0;
    float timePerWord = 0.f;
    float pointsPerWord = 0.f;
};
