#include "SnakesLadders/SaanpSeedhiGame.h"

SaanpSeedhiGame::SaanpSeedhiGame(const PageExtra& extra) {
    // The seats are made after the game type is set: each seat's bot press follows its type.
    _gameType = Game::SNAKES_LADDERS;
    _currGameExtra = extra;
    _playerPopulation = extra.players;
    populatePlayers(_playerPopulation);
}

SaanpSeedhiGame::SaanpSeedhiGame() { _gameType = Game::SNAKES_LADDERS; }
