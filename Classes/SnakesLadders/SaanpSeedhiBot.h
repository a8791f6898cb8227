#pragma once

#include "Match/MatchTypes.h"

class Player;
class SaanpSeedhiGame;
class SaanpSeedhiPage;

// Plays the bot seat of a Snakes-and-Ladders match. The game leaves no choices, so its only act
// is pressing its dice button after a short random delay, through the page's own button handling,
// exactly as a touch would. The seat that owns it deletes it; the links are not owned.
class SaanpSeedhiBot {
public:
    SaanpSeedhiBot() = default;
    SaanpSeedhiBot(const SaanpSeedhiBot&) = delete;
    SaanpSeedhiBot& operator=(const SaanpSeedhiBot&) = delete;
    // Cancels every callback the scheduler still holds for this bot, so a pending press of a
    // deleted seat never runs.
    virtual ~SaanpSeedhiBot();

    void init(Player* player, SaanpSeedhiGame* game, SaanpSeedhiPage* page);

    // Only read back; it changes nothing in how the bot plays.
    virtual GameBotType getType() const { return _type; }
    virtual void setType(GameBotType type) { _type = type; }

    // Presses the dice 1.0 to 2.9 s later (in 0.1 s steps): unless by then the match is stopped
    // or the turn belongs to another seat.
    void replyDiceRoll();

private:
    void pressDice();

    Player* _player = nullptr;
    SaanpSeedhiGame* _game = nullptr;
    SaanpSeedhiPage* _page = nullptr;
    GameBotType _type = BOT_RANDOM;
};
