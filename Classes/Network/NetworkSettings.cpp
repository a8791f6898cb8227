/*
 * Keeps the game server address in one string shared by the whole process.
 */
#include "Network/NetworkSettings.h"

const char* const NetworkSettings::kDefaultGameServerUrl = "wss://game.ludomarsh.com:443/ws";

namespace {
// Built on first use, so no other static has to be initialised before it.
std::string& gameServerUrl() {
    static std::string url = NetworkSettings::kDefaultGameServerUrl;
    return url;
}
}  // namespace

const std::string& NetworkSettings::getGameServerUrl() { return gameServerUrl(); }
void NetworkSettings::setGameServerUrl(const std::string& url) { gameServerUrl() = url; }
void NetworkSettings::restoreDefaults() { gameServerUrl() = kDefaultGameServerUrl; }
