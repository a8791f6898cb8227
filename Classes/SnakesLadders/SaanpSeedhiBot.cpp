/*
 * Plays a bot's turn by pressing its dice button on the page after a short random wait, on the
 * same click path as a button press.
 */
#include "SnakesLadders/SaanpSeedhiBot.h"

#include "Core/Globals.h"
#include "Core/ViewUtils.h"
#include "Match/Player.h"
#include "SnakesLadders/SaanpSeedhiGame.h"
#include "SnakesLadders/SaanpSeedhiPage.h"
#include "engine/2d/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/Button.h"

using namespace engine;

SaanpSeedhiBot::~SaanpSeedhiBot() {
    // The pending callback holds a plain this, so it must not outlive the bot.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void SaanpSeedhiBot::init(Player* player, SaanpSeedhiGame* game, SaanpSeedhiPage* page) {
    _player = player;
    _game = game;
    _page = page;
}

void SaanpSeedhiBot::replyDiceRoll() {
    const long r = Globals::getRand(0, 20);
    // One second plus a tenth for each r: 7 gives 1.7 seconds.
    const float delay = 1.0f + 0.1f * static_cast<float>(r);
    Director::getInstance()->getScheduler()->scheduleOnce([this](float) { pressDice(); }, this, delay,
                                                          "replyDiceRoll");
}

void SaanpSeedhiBot::pressDice() {
    if (!_player || !_game || !_page) return;
    if (_game->getState() == GAME_STOPPED) return;
    // Checked after the wait, since the turn may have passed on meanwhile.
    if (_game->getActivePlayerIndex() != _player->getPlayerColor()) return;
    if (ui::Button* dice = _page->getDiceButton(_player->getPlayerColor())) {
        _page->onButtonClicked(dice, ViewUtils::kClicked);
    }
}
