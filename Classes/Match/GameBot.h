#pragma once

#include "Match/MatchTypes.h"

// Plays one bot seat of a Ludo match. The seat that owns it deletes it.
class GameBot {
public:
    GameBot() = default;
    GameBot(const GameBot&) = delete;
    GameBot& operator=(const GameBot&) = delete;
    // Cancels every callback the scheduler still holds for this bot.
    virtual ~GameBot();

    virtual GameBotType getType() const { return _type; }
    virtual void setType(GameBotType type) { _type = type; }

    // Asks for the dice press 1.0 to 2.9 s later.
    void replyDiceRoll();

private:
    GameBotType _type = BOT_RANDOM;
};
