#pragma once

#include "Match/ActiveGame.h"
#include "Match/PageExtra.h"

// The model of one Snakes-and-Ladders match: game type 1, two seats, red and blue, each with one
// token in play (token 1). Every rule of the match itself is the shared model's.
class SaanpSeedhiGame : public ActiveGame {
public:
    explicit SaanpSeedhiGame(const PageExtra& extra);
    // An empty model: no seats, an empty opening.
    SaanpSeedhiGame();
    ~SaanpSeedhiGame() override = default;
};
