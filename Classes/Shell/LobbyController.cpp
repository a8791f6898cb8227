/*
 * Replaces the held lobby page with a fresh one and returns it unowned.
 */
#include "Shell/LobbyController.h"

#include "Shell/LobbyPage.h"

LobbyPage* LobbyController::createLobby() {
    _lobby = engine::createAutoreleased<LobbyPage>();
    return _lobby.get();
}

LobbyController::LobbyController() = default;
LobbyController::~LobbyController() = default;
