#pragma once

#include <map>
#include <string>

#include "HostLog.h"
#include "Match/MatchTypes.h"

class ActiveGame;

namespace host {

// Tells a match in the run's log from the game's event bus, while it lives: the rolls, and for
// Ludo the moves, captures and goals; for Snakes-and-Ladders the walks, climbs and slides.
// UI thread only (the bus delivers there).
class MatchLog {
public:
    MatchLog(HostLog& log, GameType game);
    ~MatchLog();
    MatchLog(const MatchLog&) = delete;
    MatchLog& operator=(const MatchLog&) = delete;

    // One line per seat, best rank first: "rank 1: red "Guest", 200 coins, 4 crowns".
    static void logResult(HostLog& log, const ActiveGame& game);

private:
    void listenLudo();
    void listenSnakesLadders();

    HostLog& _log;
    // Snakes-and-Ladders: the box each colour's token stood on after its last walk.
    std::map<LudoColor, int> _boxes;
};

}  // namespace host
