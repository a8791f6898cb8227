#pragma once

#include <string>
#include <vector>

#include "Core/Singleton.h"
#include "Match/MatchTypes.h"
#include "engine/2d/Node.h"

class ActiveGame;
class PWScrollData;

// The Snakes-and-Ladders match controller. Still a minimal stand-in: it never has a match, so
// there are no chat lines, and chat lines, gifts and exits do nothing.
class SSController : public engine::Node {
public:
    static SSController* sharedController() { return Singleton<SSController>::get(); }
    static void reset() { Singleton<SSController>::reset(); }

    ActiveGame* getActiveGame() const { return nullptr; }
    std::vector<PWScrollData*>* getAllChats() const { return nullptr; }
    void sendMyChatMessage(const std::string&) {}
    void sendGift(LudoColor, const std::string&) {}
    void gameExit() {}

private:
    friend class Singleton<SSController>;
    SSController() = default;
};
