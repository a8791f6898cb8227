#pragma once

#include "Match/MatchTypes.h"

// Still a minimal stand-in: lacks its seat, match and page links, its type and the dice press.
// Plays the bot seat of a Snakes-and-Ladders match. The seat that owns it deletes it.
class SaanpSeedhiBot {
public:
    SaanpSeedhiBot() = default;
    SaanpSeedhiBot(const SaanpSeedhiBot&) = delete;
    SaanpSeedhiBot& operator=(const SaanpSeedhiBot&) = delete;
    // Cancels every callback the scheduler still holds for this bot.
    virtual ~SaanpSeedhiBot();

    // Asks for the dice press 1.0 to 2.9 s later.
    void replyDiceRoll();
};
